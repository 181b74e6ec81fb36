#pragma once

#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/forms/Form.h"
#include "platform/report/Band.h"
#include "platform/report/Report.h"

// The payslip report form: never shown itself; its report QuickRep1 is previewed, its one band
// QRBand3 printing the current row of ADOQuery1.
class TRepost1 : public platform::forms::Form {
    Q_OBJECT
    Q_PROPERTY(platform::data::Query* ADOQuery1 MEMBER ADOQuery1)
    Q_PROPERTY(platform::report::Report* QuickRep1 MEMBER QuickRep1)
    Q_PROPERTY(platform::report::Band* QRBand3 MEMBER QRBand3)
    Q_PROPERTY(platform::data::DataSource* DataSource1 MEMBER DataSource1)

public:
    using Form::Form;

    platform::data::Query* ADOQuery1 = nullptr;
    platform::report::Report* QuickRep1 = nullptr;
    platform::report::Band* QRBand3 = nullptr;
    platform::data::DataSource* DataSource1 = nullptr;

public slots:
    void ADOQuery1CalcFields(QObject* DataSet);
};

extern TRepost1* Repost1;
