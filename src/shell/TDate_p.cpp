/*
 * Defines the calendar form's global pointer, null until creation.
 */
#include "shell/TDate_p.h"

TTDate* TDate = nullptr;
