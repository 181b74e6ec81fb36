#pragma once

#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/forms/Form.h"

// The payslip report form: never shown itself; its report is previewed.
class TRepost1 : public platform::forms::Form {
    Q_OBJECT
    Q_PROPERTY(platform::data::Query* ADOQuery1 MEMBER ADOQuery1)
    Q_PROPERTY(platform::data::DataSource* DataSource1 MEMBER DataSource1)

public:
    using Form::Form;

    platform::data::Query* ADOQuery1 = nullptr;
    platform::data::DataSource* DataSource1 = nullptr;

public slots:
    void ADOQuery1CalcFields(QObject* DataSet);
};

extern TRepost1* Repost1;
