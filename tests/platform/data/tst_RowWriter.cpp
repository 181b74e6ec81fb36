// Writing one row back: once the database has taken a write, the snapshot must hold it even
// when reading the row back fails, or the next post would write it again or be refused; a
// write that would change more than the one row is undone.

#include "platform/data/Connection.h"
#include "platform/data/RowWriter.h"
#include "platform/data/Snapshot.h"
#include "support/DataFixture.h"

#include <QtTest>
#include <sqlite3.h>

using namespace platform::data;

class TestRowWriter : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::Database> db;
    Connection connection;
    Snapshot snapshot;
    // "u_gone" is not a column of t_user, so every read-back of the row fails.
    const QStringList columns { QStringLiteral("u_name"), QStringLiteral("u_gone") };

private slots:
    void init()
    {
        db = std::make_unique<fixture::Database>();
        db->exec(QStringLiteral("INSERT INTO t_user (u_sn, u_name) VALUES (7, 'Old')"));
        connection.open(QString::fromLatin1(fixture::connectionString()));
        snapshot.reset({ Snapshot::Type::Text, Snapshot::Type::Text });
    }
    void cleanup()
    {
        connection.close();
        db.reset();
    }

    void updateKeepsWrittenValuesWhenReadBackFails()
    {
        const uint32_t row = snapshot.appendRow(7);
        snapshot.setValue(row, 0, QStringLiteral("Old"));
        RowWriter writer(connection, QStringLiteral("t_user"), columns, "rowid", snapshot, false);
        const std::vector<RowWriter::Cell> cells { { 0, QStringLiteral("New") } };

        writer.update(row, cells);
        writer.storeWritten(row, cells);

        QCOMPARE(snapshot.value(row, 0).toString(), QStringLiteral("New"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT u_name FROM t_user WHERE u_sn = 7")).toString(),
            QStringLiteral("New"));
        // The written value is now the original a later write is checked against.
        writer.update(row, { { 0, QStringLiteral("Newer") } });
        QCOMPARE(db->scalar(QStringLiteral("SELECT u_name FROM t_user WHERE u_sn = 7")).toString(),
            QStringLiteral("Newer"));
    }

    void insertIsWrittenOnceWhenReadBackFails()
    {
        RowWriter writer(connection, QStringLiteral("t_user"), columns, "rowid", snapshot, false);
        const uint32_t row = writer.insert({ { 0, QStringLiteral("Added") } });

        QCOMPARE(snapshot.value(row, 0).toString(), QStringLiteral("Added"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM t_user WHERE u_name = 'Added'"))
                     .toInt(),
            1);
    }

    // Rows addressed by a name two of them share, as a foreign table's own "rowid" column can
    // be: neither write may land on both.
    void aWriteMatchingTwoRowsIsUndoneAndRefused_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::newRow("update") << false;
        QTest::newRow("delete") << true;
    }
    void aWriteMatchingTwoRowsIsUndoneAndRefused()
    {
        QFETCH(bool, deleting);
        db->exec(QStringLiteral("CREATE TABLE f (k INTEGER, name TEXT); "
                                "INSERT INTO f VALUES (1, 'a'), (1, 'a'), (2, 'a')"));
        snapshot.reset({ Snapshot::Type::Text });
        const uint32_t row = snapshot.appendRow(1);
        snapshot.setValue(row, 0, QStringLiteral("a"));
        RowWriter writer(
            connection, QStringLiteral("f"), { QStringLiteral("name") }, "k", snapshot, true);

        const QString message = fixture::failure([&] {
            if (deleting)
                writer.remove(row);
            else
                writer.update(row, { { 0, QStringLiteral("b") } });
        });
        QVERIFY2(message.startsWith(deleting ? QLatin1String("Row cannot be located for deleting")
                                             : QLatin1String("Row cannot be located for updating")),
            qPrintable(message));
        QCOMPARE(db->rows(QStringLiteral("SELECT k, name FROM f ORDER BY rowid")),
            (QList<QVariantList> { { 1LL, QStringLiteral("a") }, { 1LL, QStringLiteral("a") },
                { 2LL, QStringLiteral("a") } }));
        // Nothing of the write is left open: the connection holds no transaction, and the
        // next write to the one row addressed goes through.
        QVERIFY(sqlite3_get_autocommit(connection.handle()));
        snapshot.appendRow(2);
        snapshot.setValue(1, 0, QStringLiteral("a"));
        writer.update(1, { { 0, QStringLiteral("c") } });
        QCOMPARE(db->scalar(QStringLiteral("SELECT name FROM f WHERE k = 2")).toString(),
            QStringLiteral("c"));
    }
};

QTEST_GUILESS_MAIN(TestRowWriter)
#include "tst_RowWriter.moc"
