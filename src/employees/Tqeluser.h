#pragma once

#include "platform/forms/Form.h"

// The employee list dialog: created at start-up, never shown.
class Tqeluser1 : public platform::forms::Form {
    Q_OBJECT

public:
    using Form::Form;
};

extern Tqeluser1* qeluser1;
