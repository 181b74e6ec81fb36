#pragma once

#include "platform/forms/MessageBox.h"

#include <exception>
#include <utility>

namespace platform::forms {

// Runs an event handler (or any call that Qt's event loop makes into our code) and shows an
// exception that escapes it in the error box, so no exception ever crosses the event loop.
// Returns false when the call failed.
template <class F> bool runGuarded(F&& call)
{
    try {
        std::forward<F>(call)();
        return true;
    } catch (const std::exception& error) {
        showException(error);
    } catch (...) {
        showErrorBox(QStringLiteral("Unknown exception"));
    }
    return false;
}

} // namespace platform::forms
