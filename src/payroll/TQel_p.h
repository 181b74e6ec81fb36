#pragma once

#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/forms/Form.h"

// The payroll form: an employee (ADOTable2, the master) and that employee's salary records
// (ADOTable1, the detail).
class TTQel : public platform::forms::Form {
    Q_OBJECT
    Q_PROPERTY(platform::data::Table* ADOTable1 MEMBER ADOTable1)
    Q_PROPERTY(platform::data::DataSource* DataSource1 MEMBER DataSource1)
    Q_PROPERTY(platform::data::Table* ADOTable2 MEMBER ADOTable2)
    Q_PROPERTY(platform::data::DataSource* DataSource2 MEMBER DataSource2)

public:
    using Form::Form;

    platform::data::Table* ADOTable1 = nullptr;
    platform::data::DataSource* DataSource1 = nullptr;
    platform::data::Table* ADOTable2 = nullptr;
    platform::data::DataSource* DataSource2 = nullptr;

public slots:
    void ADOTable1CalcFields(QObject* DataSet);
    void Button15Click(QObject* Sender);
};

extern TTQel* TQel;
