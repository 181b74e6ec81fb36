/*
 * Runs a search callback on a dataset, or on a master with its detail, and shows the not-found
 * message when the callback finds nothing. If the callback throws while the dataset is still
 * active, the exception is swallowed, the earlier records are restored and the message is shown.
 * If the dataset is inactive, the exception passes on.
 */
#include "common/NotFound.h"

#include "common/Records.h"
#include "platform/data/Dataset.h"
#include "platform/forms/MessageBox.h"

#include <exception>

void showNotFoundMessage()
{
    platform::forms::showMessageBox(QString::fromUtf8(NotFoundMessage));
}

namespace {

void search(platform::data::Dataset& table, platform::data::Dataset* detail,
    const std::function<bool()>& look)
{
    // The positions are read after settle, so the rows restored are the settled ones.
    table.settle();
    const int row = table.recNo();
    // -1 marks that there is no detail, so nothing is restored for it.
    const int detailRow = detail ? detail->recNo() : -1;
    bool found = false;
    try {
        found = look();
    } catch (const std::exception&) {
        if (!table.isActive())
            throw;
        // The master first: moving it back brings the detail to its first record again.
        if (row >= 0 && table.recNo() != row)
            table.moveTo(row);
        if (detail && detail->isActive() && detailRow >= 0 && detail->recNo() != detailRow)
            detail->moveTo(detailRow);
    }
    if (!found)
        showNotFoundMessage();
}

} // namespace

void searchOrNotFound(platform::data::Dataset& table, const std::function<bool()>& look)
{
    search(table, nullptr, look);
}

void searchOrNotFound(platform::data::Dataset& master, platform::data::Dataset& detail,
    const std::function<bool()>& look)
{
    search(master, &detail, look);
}
