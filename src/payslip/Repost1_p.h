#pragma once

#include "platform/forms/Form.h"

// The payslip report form: never shown itself; its report is previewed.
class TRepost1 : public platform::forms::Form {
    Q_OBJECT

public:
    using Form::Form;
};

extern TRepost1* Repost1;
