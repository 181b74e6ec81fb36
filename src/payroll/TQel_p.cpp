#include "payroll/TQel_p.h"

TTQel* TQel = nullptr;
