#pragma once

#include <QString>

#include <functional>

namespace platform::report {

// How the report's windows tell the clerk that a command failed (no printer, a file that
// cannot be written). The form layer installs its error box; without one a plain critical
// message box is shown.
using FailureHandler = std::function<void(const QString& message)>;
void setFailureHandler(FailureHandler handler);
void reportFailure(const QString& message);

} // namespace platform::report
