#include "platform/forms/MonthCalendar.h"

namespace platform::forms {

MonthCalendar::MonthCalendar(QWidget* parent)
    : QCalendarWidget(parent)
{
}

void MonthCalendar::setDate(const QDate& date)
{
    if (!date.isValid())
        return;
    setSelectedDate(date);
    // The selection alone does not turn the page when the date lies outside the shown month.
    setCurrentPage(date.year(), date.month());
}

} // namespace platform::forms
