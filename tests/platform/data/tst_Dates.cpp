// Dates are wall-clock values with no time zone: a midnight that a daylight-saving change skips
// in the machine's zone is still a date the clerk can read, type and store.

#include "platform/data/Dataset.h"
#include "platform/data/DateTime.h"
#include "platform/data/Table.h"
#include "platform/data/ValueText.h"
#include "support/DataFixture.h"

#include <QTest>

using namespace platform::data;

class TestDates : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<fixture::Database> db;
    std::unique_ptr<Table> table;

    Field& indate() { return table->fieldByName(QStringLiteral("u_indate")); }
    QString stored()
    {
        return db->scalar(QStringLiteral("SELECT u_indate FROM t_user")).toString();
    }

private slots:
    void init()
    {
        db = std::make_unique<fixture::Database>();
        table = fixture::employeeTable();
    }
    void cleanup()
    {
        table.reset();
        db.reset();
    }

    // Midnights that the zone skips: Taipei went from 1979-07-01 00:00 to 01:00, São Paulo
    // from 2018-11-04 00:00 to 01:00.
    void midnightInADaylightSavingGap_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Taipei") << QByteArray("Asia/Taipei") << QDate(1979, 7, 1) << "7/1/1979"
                                << "7/1/1979";
        QTest::newRow("Sao Paulo")
            << QByteArray("America/Sao_Paulo") << QDate(2018, 11, 4) << "11/4/2018"
            << "11/4/2018";
    }
    void midnightInADaylightSavingGap()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, date);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        if (!fixture::ZoneGuard::available(zone))
            QSKIP("time zone data not installed");
        const fixture::ZoneGuard guard(zone);
        const QString iso = date.toString(Qt::ISODate);
        db->exec(
            QStringLiteral("INSERT INTO t_user (u_number, u_indate) VALUES ('A', ?)"), { iso });
        table->open();

        // Read: the stored midnight shows, as a date without a time.
        QCOMPARE(indate().value().toDateTime().date(), date);
        QCOMPARE(indate().value().toDateTime().time(), QTime(0, 0));
        QCOMPARE(indate().displayText(), shown);

        // Typed: taken as that midnight, and stored so.
        table->edit();
        indate().setText(typed);
        table->post();
        QCOMPARE(stored(), iso + QStringLiteral(" 00:00:00"));
        QCOMPARE(indate().value().toDateTime().time(), QTime(0, 0));

        // Set as a date: midnight, not the first hour after the gap.
        db->exec(QStringLiteral("UPDATE t_user SET u_indate = NULL"));
        table->close();
        table->open();
        table->edit();
        indate().setValue(date);
        table->post();
        QCOMPARE(stored(), iso + QStringLiteral(" 00:00:00"));

        // A time inside the gap is a wall-clock time like any other.
        table->edit();
        indate().setText(typed + QStringLiteral(" 12:30:00 AM"));
        table->post();
        QCOMPARE(stored(), iso + QStringLiteral(" 00:30:00"));
        QCOMPARE(indate().value().toDateTime().time(), QTime(0, 30));
    }

    // A two-digit year would read back within the window of the typed form, a century off.
    void shownYearsHaveFourDigits_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("shown");
        const QDateTime old = datetime::wallClock(QDate(1914, 6, 17));
        QTest::newRow("en_US") << "en_US" << old << "6/17/1914";
        QTest::newRow("de_DE") << "de_DE" << old << "17.06.1914";
        QTest::newRow("zh_TW") << "zh_TW" << old << "1914/6/17";
        QTest::newRow("with a time")
            << "en_US" << datetime::wallClock(QDate(2087, 1, 2), QTime(13, 5))
            << "1/2/2087 1:05:00 PM";
        QTest::newRow("before year 1000")
            << "en_US" << datetime::wallClock(QDate(987, 1, 2)) << "1/2/0987";
    }
    void shownYearsHaveFourDigits()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, value);
        QFETCH(QString, shown);
        const QLocale loc(locale);
        QCOMPARE(formatValue(FieldKind::DateTime, value, loc), shown);
        QCOMPARE(
            parseText(FieldKind::DateTime, shown, QStringLiteral("d"), loc).toDateTime(), value);
        // What the clerk types keeps the two-digit window.
        const QDate typed = parseText(FieldKind::DateTime,
            loc.toString(QDate(2003, 3, 28), QLocale::ShortFormat), QStringLiteral("d"), loc)
                                .toDateTime()
                                .date();
        QCOMPARE(typed, QDate(2003, 3, 28));
    }

    void typedDateInTheGapUnderTheClerksLocale()
    {
        if (!fixture::ZoneGuard::available("Asia/Taipei"))
            QSKIP("time zone data not installed");
        const fixture::ZoneGuard guard("Asia/Taipei");
        QVariant v;
        QCOMPARE(fixture::failure([&] {
            v = parseText(FieldKind::DateTime, QStringLiteral("1979/7/1"),
                QStringLiteral("u_indate"), QLocale(QLocale::Chinese, QLocale::Taiwan));
        }),
            QString());
        QCOMPARE(v.toDateTime().date(), QDate(1979, 7, 1));
        QCOMPARE(v.toDateTime().time(), QTime(0, 0));
    }
};

QTEST_GUILESS_MAIN(TestDates)
#include "tst_Dates.moc"
