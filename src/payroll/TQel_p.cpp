#include "payroll/TQel_p.h"

#include "common/TotalsRule.h"

TTQel* TQel = nullptr;

void TTQel::ADOTable1CalcFields(QObject* /*DataSet*/)
{
    applyTotalsRule(*ADOTable1);
}
