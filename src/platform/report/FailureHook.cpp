/*
 * Holds one replaceable failure hook, which reportFailure calls, or logs with qCritical when none
 * is set.
 */
#include "platform/report/FailureHook.h"

#include <QDebug>

#include <utility>

namespace platform::report {

namespace {
FailureHandler& handler()
{
    // Made on first use; an empty function means no hook.
    static FailureHandler instance;
    return instance;
}
}

// Swaps the hook in and hands back the one it replaced.
FailureHandler setFailureHandler(FailureHandler newHandler)
{
    return std::exchange(handler(), std::move(newHandler));
}

void reportFailure(const QString& message)
{
    if (handler()) {
        handler()(message);
        return;
    }
    qCritical().noquote() << message;
}

} // namespace platform::report
