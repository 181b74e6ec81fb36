#include "employees/Tqeluser.h"

Tqeluser1* qeluser1 = nullptr;

void Tqeluser1::FormCreate(QObject* /*Sender*/)
{
    // Already open after loading: nothing happens. Failed then: a second try, and a second
    // error box when it fails again.
    ADOQuery1->setActive(true);
}
