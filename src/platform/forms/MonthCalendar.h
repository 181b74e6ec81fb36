#pragma once

#include <QCalendarWidget>
#include <QDate>

namespace platform::forms {

// The month calendar control: shows the month of its date with that date selected.
class MonthCalendar : public QCalendarWidget {
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate)

public:
    explicit MonthCalendar(QWidget* parent = nullptr);

    QDate date() const { return selectedDate(); }
    void setDate(const QDate& date);
};

} // namespace platform::forms
