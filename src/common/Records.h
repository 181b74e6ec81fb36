#pragma once

#include "platform/data/FieldDef.h"

#include <QString>
#include <QStringList>
#include <vector>

// Connection string shared by every table and query of the program.
extern const char* const ConnectionSetting;

// Shown (in a plain message box captioned with the application title) when a search finds no row.
extern const char* const NotFoundMessage;

// The program's record definitions: column, kind, size, read-only, calculated. Each is given
// once; a layout names the record it declares and adds only its own display settings.
//   "Employee": the ten columns of t_user.
//   "Salary":   the 39 stored columns of m_money and the seven calculated totals, in the order
//               of the payroll form's salary table.
//   "Payslip":  the joined employee and salary row of the payslip query: the seven totals, the
//               employee columns, then the salary columns (the same definitions, reordered).
// Throws platform::Error for an unknown record name.
const std::vector<platform::data::FieldDef>& recordDefinition(const QString& recordName);

const std::vector<platform::data::FieldDef>& employeeRecord();
const std::vector<platform::data::FieldDef>& salaryRecord();
const std::vector<platform::data::FieldDef>& payslipRecord();

// The field of a record by column name; nullptr when the record has no such column.
const platform::data::FieldDef* findField(
    const std::vector<platform::data::FieldDef>& record, const QString& column);

// The field of a named record by column name; throws platform::Error("Field '%1' not found")
// when the record has no such column.
const platform::data::FieldDef& recordField(const QString& recordName, const QString& column);
