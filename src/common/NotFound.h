#pragma once

#include <functional>

// "找不到編號" in the plain message box captioned with the application title: what a search
// of the employee or payroll form shows when it finds no row.
void showNotFoundMessage();

namespace platform::data {
class Dataset;
}

// A search of the employee or payroll form: the table settles first (a save that fails there,
// or a closed table, is an error for the error box); then `look` finds and moves, and whatever
// goes wrong while it looks or moves counts as not found, as a miss does: the Not-found message.
// A look that failed after it moved first takes the table, and the detail that follows a
// master, back to the records they stood on, so the message is given where the clerk stood.
void searchOrNotFound(platform::data::Dataset& table, const std::function<bool()>& look);
void searchOrNotFound(platform::data::Dataset& master, platform::data::Dataset& detail,
    const std::function<bool()>& look);
