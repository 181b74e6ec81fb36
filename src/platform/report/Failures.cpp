/*
 * Holds one replaceable failure hook, which reportFailure calls, or shows a critical box with none
 * set.
 */
#include "platform/report/Failures.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace platform::report {

namespace {
FailureHandler& handler()
{
    static FailureHandler instance;
    return instance;
}
}

void setFailureHandler(FailureHandler newHandler)
{
    handler() = std::move(newHandler);
}

void reportFailure(const QString& message)
{
    if (handler()) {
        handler()(message);
        return;
    }
    // Without a hook: an unparented box titled with the application's display name.
    QMessageBox::critical(nullptr, QGuiApplication::applicationDisplayName(), message);
}

} // namespace platform::report
