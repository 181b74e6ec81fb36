/*
 * Declares a dialog holding a query, a data source, a grid and two bit buttons, each exposed as a
 * Q_PROPERTY of the same name. Its only behaviour is opening the query when the form is created.
 */
#pragma once

#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/forms/BitButton.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/Form.h"

// The employee list dialog: created at start-up, never shown.
class Tqeluser1 : public platform::forms::Form {
    Q_OBJECT
    Q_PROPERTY(platform::data::Query* ADOQuery1 MEMBER ADOQuery1)
    Q_PROPERTY(platform::data::DataSource* DataSource1 MEMBER DataSource1)
    Q_PROPERTY(platform::forms::DbGrid* DBGrid1 MEMBER DBGrid1)
    Q_PROPERTY(platform::forms::BitButton* BitBtn1 MEMBER BitBtn1)
    Q_PROPERTY(platform::forms::BitButton* BitBtn2 MEMBER BitBtn2)

public:
    using Form::Form;

    // Activated in FormCreate; activating a query that is already open does nothing.
    platform::data::Query* ADOQuery1 = nullptr;
    platform::data::DataSource* DataSource1 = nullptr;
    platform::forms::DbGrid* DBGrid1 = nullptr;
    platform::forms::BitButton* BitBtn1 = nullptr;
    platform::forms::BitButton* BitBtn2 = nullptr;

public slots:
    void FormCreate(QObject* Sender);
};

extern Tqeluser1* qeluser1;
