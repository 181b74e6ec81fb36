#pragma once

#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/forms/Form.h"

// The employee list dialog: created at start-up, never shown.
class Tqeluser1 : public platform::forms::Form {
    Q_OBJECT
    Q_PROPERTY(platform::data::Query* ADOQuery1 MEMBER ADOQuery1)
    Q_PROPERTY(platform::data::DataSource* DataSource1 MEMBER DataSource1)

public:
    using Form::Form;

    platform::data::Query* ADOQuery1 = nullptr;
    platform::data::DataSource* DataSource1 = nullptr;

public slots:
    void FormCreate(QObject* Sender);
};

extern Tqeluser1* qeluser1;
