#pragma once

#include <QString>

#include <functional>

namespace platform::report {

// How the report's windows tell the clerk that a command failed (no printer, a file that
// cannot be written): through the hook the layer above installs. The form layer installs its
// error box before it makes any report component, so every failure reaches the program's one
// box seam; the report layer shows no box of its own. Without a hook (a report made by hand,
// outside any form) the failure is only logged.
using FailureHandler = std::function<void(const QString& message)>;
// Returns the hook it replaces, for a caller that puts it back.
FailureHandler setFailureHandler(FailureHandler handler);
void reportFailure(const QString& message);

} // namespace platform::report
