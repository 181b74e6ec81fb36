#pragma once

#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/forms/Form.h"

// The employee form.
class TTUser : public platform::forms::Form {
    Q_OBJECT
    Q_PROPERTY(platform::data::Table* ADOTable1 MEMBER ADOTable1)
    Q_PROPERTY(platform::data::DataSource* DataSource1 MEMBER DataSource1)

public:
    using Form::Form;

    platform::data::Table* ADOTable1 = nullptr;
    platform::data::DataSource* DataSource1 = nullptr;
};

extern TTUser* TUser;
