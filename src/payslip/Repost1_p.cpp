/*
 * Computes ADOQuery1's calculated fields by passing the query to applyTotalsRule.
 */
#include "payslip/Repost1_p.h"

#include "common/TotalsRule.h"

TRepost1* Repost1 = nullptr;

void TRepost1::ADOQuery1CalcFields(QObject* /*DataSet*/)
{
    applyTotalsRule(*ADOQuery1);
}
