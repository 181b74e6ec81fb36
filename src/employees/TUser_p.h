#pragma once

#include "platform/forms/Form.h"

// The employee form.
class TTUser : public platform::forms::Form {
    Q_OBJECT

public:
    using Form::Form;
};

extern TTUser* TUser;
