#include "employees/TUser_p.h"

TTUser* TUser = nullptr;
