#include "payslip/Repost1_p.h"

TRepost1* Repost1 = nullptr;
