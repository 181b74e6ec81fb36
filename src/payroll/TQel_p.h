#pragma once

#include "platform/forms/Form.h"

// The payroll form.
class TTQel : public platform::forms::Form {
    Q_OBJECT

public:
    using Form::Form;
};

extern TTQel* TQel;
