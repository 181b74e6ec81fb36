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
const std::vector<platform::data::FieldDef>& employeeRecord();
const std::vector<platform::data::FieldDef>& salaryRecord();
const std::vector<platform::data::FieldDef>& payslipRecord();

// Puts the three records, under the names above, into the platform's record catalog: the one
// place where a layout's table or query, or anything else, finds a record by its name.
void registerRecords();

// The field of a record by column name; nullptr when the record has no such column.
const platform::data::FieldDef* findField(
    const std::vector<platform::data::FieldDef>& record, const QString& column);
