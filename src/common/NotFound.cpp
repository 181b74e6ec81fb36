#include "common/NotFound.h"

#include "common/Records.h"
#include "platform/forms/MessageBox.h"

void showNotFoundMessage()
{
    platform::forms::showMessageBox(QString::fromUtf8(NotFoundMessage));
}
