#pragma once

#include "platform/forms/Form.h"
#include "platform/forms/MonthCalendar.h"

// The calendar form: created with the others, never shown.
class TTDate : public platform::forms::Form {
    Q_OBJECT
    Q_PROPERTY(platform::forms::MonthCalendar* MonthCalendar1 MEMBER MonthCalendar1)

public:
    using Form::Form;

    platform::forms::MonthCalendar* MonthCalendar1 = nullptr;
};

extern TTDate* TDate;
