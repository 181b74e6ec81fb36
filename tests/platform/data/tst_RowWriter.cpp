// Writing one row back: once the database has taken a write, the snapshot must hold it even
// when reading the row back fails, or the next post would write it again or be refused.

#include "platform/data/Connection.h"
#include "platform/data/RowWriter.h"
#include "platform/data/Snapshot.h"
#include "support/DataFixture.h"

#include <QtTest>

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
        RowWriter writer(connection, QStringLiteral("t_user"), columns, snapshot, false);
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
        RowWriter writer(connection, QStringLiteral("t_user"), columns, snapshot, false);
        const uint32_t row = writer.insert({ { 0, QStringLiteral("Added") } });

        QCOMPARE(snapshot.value(row, 0).toString(), QStringLiteral("Added"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM t_user WHERE u_name = 'Added'"))
                     .toInt(),
            1);
    }
};

QTEST_GUILESS_MAIN(TestRowWriter)
#include "tst_RowWriter.moc"
