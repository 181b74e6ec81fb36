// Values the database holds in a form the field's kind cannot take as it is: a date with a time
// zone, a fraction in an integer column, a text in a number column, a blob, text whose bytes are
// not UTF-8, a date SQLite reads otherwise than the field can hold. They show as near to what is
// stored as the kind allows, and writes compare with what is stored, so such a row can be edited
// and deleted like any other.

#include "platform/data/Dataset.h"
#include "platform/data/Table.h"
#include "support/DataFixture.h"

#include <QTest>

using namespace platform::data;
using fixture::def;
using fixture::failure;

class TestStoredValues : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<fixture::Database> db;
    std::unique_ptr<Table> table;
    std::unique_ptr<fixture::ZoneGuard> zone;

private slots:
    void initTestCase()
    {
        // Dates with a zone show in local time: a zone of its own makes that visible.
        if (!fixture::ZoneGuard::available("Asia/Taipei"))
            QSKIP("time zone data not installed");
        zone = std::make_unique<fixture::ZoneGuard>("Asia/Taipei");
    }
    void cleanupTestCase() { zone.reset(); }
    void init()
    {
        db = std::make_unique<fixture::Database>();
        table = std::make_unique<Table>();
        table->setObjectName(QStringLiteral("ADOTable1"));
        table->setConnectionString(QString::fromLatin1(fixture::connectionString()));
        table->setTableName(QStringLiteral("m_money"));
        table->setIndexFieldNames(QStringLiteral("m_sn"));
        table->setFieldDefs({ def("m_sn", FieldKind::WideText, 9),
            def("m_date", FieldKind::DateTime), def("m_day", FieldKind::Integer),
            def("m_u1", FieldKind::Float), def("m_note", FieldKind::WideText, 50) });
    }
    void cleanup()
    {
        table.reset();
        db.reset();
    }

    void unusualValuesShowAndWrite_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored"); // an SQL literal
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed"); // a new value for the column
        QTest::addColumn<QVariant>("written"); // what the database then holds
        QTest::newRow("date in UTC")
            << "m_date"
            << "'2024-01-31T10:00:00Z'"
            << "1/31/2024 6:00:00 PM"
            << "2/1/2024" << QVariant(QStringLiteral("2024-02-01 00:00:00"));
        QTest::newRow("date with an offset")
            << "m_date"
            << "'2024-01-31T10:00:00+02:00'"
            << "1/31/2024 4:00:00 PM"
            << "2/1/2024" << QVariant(QStringLiteral("2024-02-01 00:00:00"));
        QTest::newRow("date as a Julian day number")
            << "m_date"
            << "2460341.25"
            << "1/31/2024 6:00:00 PM"
            << "2/1/2024" << QVariant(QStringLiteral("2024-02-01 00:00:00"));
        QTest::newRow("text that is no date")
            << "m_date"
            << "'next week'"
            << "next week"
            << "2/1/2024" << QVariant(QStringLiteral("2024-02-01 00:00:00"));
        QTest::newRow("fraction in an integer column") << "m_day"
                                                       << "8.5"
                                                       << "8.5"
                                                       << "9" << QVariant(qlonglong(9));
        QTest::newRow("text in an integer column") << "m_day"
                                                   << "'eight'"
                                                   << "eight"
                                                   << "9" << QVariant(qlonglong(9));
        QTest::newRow("text in a number column") << "m_u1"
                                                 << "'abc'"
                                                 << "abc"
                                                 << "1.5" << QVariant(1.5);
        QTest::newRow("blob in a text column") << "m_note"
                                               << "x'4142'"
                                               << "AB"
                                               << "note" << QVariant(QStringLiteral("note"));
        // Big5 bytes a data conversion left as text: shown as UTF-8 reads them.
        const QString notUtf8 = QString::fromUtf8("\xA5\xD2\xA4\xFD");
        QTest::newRow("text that is not UTF-8")
            << "m_note"
            << "CAST(x'A5D2A4FD' AS TEXT)" << notUtf8 << "note" << QVariant(QStringLiteral("note"));
        QTest::newRow("text that is not UTF-8 in a number column")
            << "m_u1"
            << "CAST(x'A5D2A4FD' AS TEXT)" << notUtf8 << "1.5" << QVariant(1.5);
        QTest::newRow("date in year 0")
            << "m_date"
            << "'0000-01-01 00:00:00'"
            << "0000-01-01 00:00:00"
            << "2/1/2024" << QVariant(QStringLiteral("2024-02-01 00:00:00"));
        // SQLite rounds the fraction to the next second; the field shows the second written.
        QTest::newRow("date with digits past the millisecond")
            << "m_date"
            << "'2024-01-01 10:00:00.9999'"
            << "1/1/2024 10:00:00 AM"
            << "2/1/2024" << QVariant(QStringLiteral("2024-02-01 00:00:00"));
    }
    void unusualValuesShowAndWrite()
    {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QVariant, written);
        for (const char* sn : { "S1", "S2", "S3" })
            db->exec(QStringLiteral("INSERT INTO m_money (m_sn, %1) VALUES ('%2', %3)")
                         .arg(column, QLatin1String(sn), stored));
        const QString of = QStringLiteral("SELECT %1 FROM m_money WHERE m_sn = ?").arg(column);
        // The stored form to the byte: storage class and bytes.
        const QString exactly
            = QStringLiteral("SELECT typeof(%1) || ' ' || hex(%1) FROM m_money WHERE m_sn = ?")
                  .arg(column);
        const QVariant before = db->scalar(exactly, { QStringLiteral("S1") });
        table->open();
        Field& field = table->fieldByName(column);
        QCOMPARE(field.displayText(), shown);
        QCOMPARE(field.textOf(table->storedRowInView(1)[size_t(field.index())]), shown);

        // S1: the column itself takes a new value.
        table->edit();
        field.setText(typed);
        QCOMPARE(failure([&] { table->post(); }), QString());
        QCOMPARE(db->scalar(of, { QStringLiteral("S1") }), written);

        // S2: another column changes; the unusual value stays as stored.
        table->next();
        table->edit();
        table->fieldByName(QStringLiteral("m_sn")).setText(QStringLiteral("S2b"));
        QCOMPARE(failure([&] { table->post(); }), QString());
        QCOMPARE(db->scalar(exactly, { QStringLiteral("S2b") }), before);
        QCOMPARE(field.displayText(), shown);

        // S3: deleted.
        table->last();
        QCOMPARE(failure([&] { table->deleteRecord(); }), QString());
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM m_money")).toInt(), 2);

        // Another window changing the stored value is still a conflict.
        table->first();
        db->exec(QStringLiteral("UPDATE m_money SET %1 = NULL WHERE m_sn = 'S2b'").arg(column));
        table->next();
        QVERIFY(!failure([&] { table->deleteRecord(); }).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStoredValues)
#include "tst_StoredValues.moc"
