#include "employees/Tqeluser.h"

Tqeluser1* qeluser1 = nullptr;
