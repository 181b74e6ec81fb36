#include "common/NotFound.h"

#include "common/Records.h"
#include "platform/data/Dataset.h"
#include "platform/forms/MessageBox.h"

#include <exception>

void showNotFoundMessage()
{
    platform::forms::showMessageBox(QString::fromUtf8(NotFoundMessage));
}

void searchOrNotFound(platform::data::Dataset& table, const std::function<bool()>& look)
{
    table.settle();
    bool found = false;
    try {
        found = look();
    } catch (const std::exception&) {
        if (!table.isActive())
            throw;
    }
    if (!found)
        showNotFoundMessage();
}
