/*
 * Tests that MonthCalendar's date property, set by name as the loader sets settings, selects that
 * date and turns the shown page to its year and month, and that a later date moves the page.
 */
#include "platform/forms/MonthCalendar.h"

#include <QTest>

using platform::forms::MonthCalendar;

class TestMonthCalendar : public QObject {
    Q_OBJECT

private slots:
    void showsTheStoredDate_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::newRow("stored date of the calendar form") << QDate(2003, 3, 28);
        // The leap day checks that the day is kept as given, and 1950 that the shown page moves
        // far from the current month.
        QTest::newRow("leap day") << QDate(2004, 2, 29);
        QTest::newRow("far from today") << QDate(1950, 12, 1);
    }

    // The loader sets it by property name, as it does every stored setting.
    void showsTheStoredDate()
    {
        QFETCH(QDate, date);
        MonthCalendar calendar;
        // setProperty returns true only for a declared property whose write succeeds; a name that
        // is not declared would become a dynamic property and return false.
        QVERIFY(calendar.setProperty("date", date));
        QCOMPARE(calendar.property("date").toDate(), date);
        QCOMPARE(calendar.selectedDate(), date);
        QCOMPARE(calendar.yearShown(), date.year());
        QCOMPARE(calendar.monthShown(), date.month());
    }

    void aLaterDateTurnsThePage()
    {
        MonthCalendar calendar;
        calendar.setDate(QDate(2003, 3, 28));
        // Moving from March to July must turn the shown page as well as change the selection.
        calendar.setDate(QDate(2003, 7, 4));
        QCOMPARE(calendar.monthShown(), 7);
        QCOMPARE(calendar.selectedDate(), QDate(2003, 7, 4));
    }
};

QTEST_MAIN(TestMonthCalendar)
#include "tst_MonthCalendar.moc"
