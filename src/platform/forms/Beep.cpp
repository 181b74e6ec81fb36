/*
 * Counts each refusal before sounding it, so beepCount reports every beep.
 */
#include "platform/forms/Beep.h"

#include <QApplication>

namespace platform::forms {

namespace {
int g_beeps = 0;
}

void beep()
{
    ++g_beeps;
    QApplication::beep();
}

int beepCount()
{
    return g_beeps;
}

} // namespace platform::forms
