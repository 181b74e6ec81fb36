// Opening against the database file (missing file, table, column, kind; a locked file; a table
// whose rows nothing finds), writes that meet another window's writes, and queries with
// parameters.

#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "support/DataFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace platform::data;
using fixture::def;
using fixture::failure;

// Checks how tables and queries open against the fixture's database file, and how their writes
// behave when the file or its rows change underneath them. Each test gets a new fixture::Database
// from init. Tables come from fixture::employeeTable and queries from the query helper.
// fixture::failure turns a thrown failure into its message text, so tests compare exact wording.
// Many tests write through db between a dataset's read and its post, playing another window. They
// then check that a refused post or delete leaves the dataset's state, values and record count as
// they were. The _data methods supply table-driven rows for the test of the same name.
class TestOpenAndWrite : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<fixture::Database> db;

    // Builds an unopened query named ADOQuery1 on the fixture's connection string. That name is
    // the prefix expected in messages such as the missing-parameter one.
    std::unique_ptr<Query> query(const QStringList& sql)
    {
        auto q = std::make_unique<Query>();
        q->setObjectName(QStringLiteral("ADOQuery1"));
        q->setConnectionString(QString::fromLatin1(fixture::connectionString()));
        q->setSql(sql);
        return q;
    }

private slots:
    // Each test starts from a newly made fixture database, and cleanup resets it, so rows one test
    // inserts never reach another.
    void init() { db = std::make_unique<fixture::Database>(); }
    void cleanup() { db.reset(); }

    void aMissingFileIsAnErrorAndIsNotCreated()
    {
        // The working directory moves to an empty subfolder, so the table's relative file name
        // points where no file exists.
        QDir(db->folder()).mkdir(QStringLiteral("elsewhere"));
        QDir::setCurrent(db->folder() + QStringLiteral("/elsewhere"));
        auto table = fixture::employeeTable();
        const QString message = failure([&] { table->open(); });
        QVERIFY2(message.contains(QStringLiteral("borvoqel.mdb")), qPrintable(message));
        QVERIFY(!table->isActive());
        // The failed open must not create the file.
        QVERIFY(!QFileInfo::exists(QStringLiteral("borvoqel.mdb")));
        // Found once it is in the working directory: the path is relative to it.
        QDir::setCurrent(db->folder());
        table->open();
        QVERIFY(table->isActive());
    }

    void openChecksTheDeclaredFields_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("label");
        // An empty column selects the missing-table case; otherwise the column is declared with
        // this kind and label on top of the employee fields.
        QTest::addColumn<QString>("message"); // empty: opens
        QTest::newRow("missing table") << "" << 0 << ""
                                       << "no such table: t_nope";
        // When a display label is set, the message names the field by its label rather than its
        // column.
        QTest::newRow("missing column by label") << "u_bogus" << int(FieldKind::Float) << "加班一級"
                                                 << "ADOTable1: Field '加班一級' not found";
        QTest::newRow("missing column by name") << "u_add9" << int(FieldKind::Float) << ""
                                                << "ADOTable1: Field 'u_add9' not found";
        QTest::newRow("text declared as number")
            << "u_name" << int(FieldKind::Float) << ""
            << "ADOTable1: Type mismatch for field 'u_name', expecting: Float actual: WideString";
        QTest::newRow("date declared as integer")
            << "u_indate" << int(FieldKind::Integer) << "到職日期"
            << "ADOTable1: Type mismatch for field '到職日期', expecting: Integer actual: DateTime";
        QTest::newRow("number declared as text")
            << "u_add1" << int(FieldKind::WideText) << ""
            << "ADOTable1: Type mismatch for field 'u_add1', expecting: WideString actual: Float";
        // Declaring u_sn as either AutoInc or Integer opens without error.
        QTest::newRow("auto-increment counts as integer") << "u_sn" << int(FieldKind::AutoInc) << ""
                                                          << "";
        QTest::newRow("integer over the auto-increment column")
            << "u_sn" << int(FieldKind::Integer) << ""
            << "";
    }
    void openChecksTheDeclaredFields()
    {
        QFETCH(QString, column);
        QFETCH(int, kind);
        QFETCH(QString, label);
        QFETCH(QString, message);
        auto table = fixture::employeeTable();
        if (column.isEmpty()) {
            table->setTableName(QStringLiteral("t_nope"));
        } else {
            auto defs = fixture::employeeFields();
            // def gets an empty name, which is then replaced by the column. An empty label from
            // the row leaves the field without one.
            FieldDef d = def("", FieldKind(kind));
            d.name = column;
            d.displayLabel = label;
            defs.push_back(d);
            // For the u_sn rows, the fixture's first definition is erased before the set is
            // applied.
            if (column == QLatin1String("u_sn"))
                defs.erase(defs.begin());
            table->setFieldDefs(defs);
        }
        QCOMPARE(failure([&] { table->open(); }), message);
        // A failed open leaves the table inactive, and a clean one leaves it active.
        QCOMPARE(table->isActive(), message.isEmpty());
    }

    void aLockedDatabaseFailsWithinTheBusyTimeout()
    {
        db->exec(QStringLiteral("INSERT INTO t_user (u_number) VALUES ('1')"));
        auto table = fixture::employeeTable();
        table->open();
        // The edit is made before the lock is taken, so the post is the first write to meet it.
        table->edit();
        table->fieldByName(QStringLiteral("u_name")).setValue(QStringLiteral("x"));
        // The fixture connection's exclusive transaction blocks both writes and reads from other
        // connections until COMMIT.
        db->exec(QStringLiteral("BEGIN EXCLUSIVE"));
        QCOMPARE(failure([&] { table->post(); }), QStringLiteral("database is locked"));
        // The refused post keeps the edit pending, so the same post succeeds once the lock is
        // released.
        QCOMPARE(table->state(), DatasetState::Edit);
        auto other = fixture::employeeTable();
        // Even an open, which only reads, fails while the lock is held.
        QCOMPARE(failure([&] { other->open(); }), QStringLiteral("database is locked"));
        db->exec(QStringLiteral("COMMIT"));
        table->post();
        QCOMPARE(db->scalar(QStringLiteral("SELECT u_name FROM t_user")).toString(),
            QStringLiteral("x"));

        // Each connection waits for a lock, but only a few seconds: the window never hangs.
        platform::data::Connection connection;
        connection.open(QString::fromLatin1(fixture::connectionString()));
        // Reads the busy timeout that a newly opened Connection carries. The test accepts 500 to
        // 5000 ms.
        platform::data::Statement pragma(connection, QStringLiteral("PRAGMA busy_timeout"));
        QVERIFY(pragma.step());
        const int waitMs = pragma.value(0).toInt();
        QVERIFY2(waitMs >= 500 && waitMs <= 5000, qPrintable(QString::number(waitMs)));
    }

    void aSecondSaveOfTheSameRowIsRefused()
    {
        db->exec(QStringLiteral("INSERT INTO t_user (u_number, u_name, u_indate) VALUES ('1', "
                                "'old', '2020-05-01T00:00:00')"));
        auto first = fixture::employeeTable(QString(), "ADOTable1");
        auto second = fixture::employeeTable(QString(), "ADOTable2");
        first->open();
        // Both tables open before either edits, so each holds the row with u_name 'old'.
        second->open();
        first->edit();
        first->fieldByName(QStringLiteral("u_name")).setValue(QStringLiteral("first"));
        first->fieldByName(QStringLiteral("u_indate"))
            .setValue(QDateTime(QDate(2021, 1, 1), QTime()));
        second->edit();
        second->fieldByName(QStringLiteral("u_name")).setValue(QStringLiteral("second"));
        first->post();
        // second's post meets a u_name that first has already changed from the 'old' it read, so
        // the post is refused.
        QVERIFY(!failure([&] { second->post(); }).isEmpty());
        QCOMPARE(second->state(), DatasetState::Edit);
        QCOMPARE(
            second->fieldByName(QStringLiteral("u_name")).displayText(), QStringLiteral("second"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT u_name FROM t_user")).toString(),
            QStringLiteral("first"));
        // A column nobody else changed saves; the date written in another spelling still matches.
        second->cancel();
        second->edit();
        // Only u_number is set this time. second still holds 'old' for u_name, yet the post goes
        // through, so only columns the edit sets are checked.
        second->fieldByName(QStringLiteral("u_number")).setValue(QStringLiteral("2"));
        second->post();
        // The row now has second's number and first's name.
        QCOMPARE(db->rows(QStringLiteral("SELECT u_number, u_name FROM t_user"))[0],
            (QVariantList { QStringLiteral("2"), QStringLiteral("first") }));
        first->edit();
        first->fieldByName(QStringLiteral("u_indate"))
            .setValue(QDateTime(QDate(2022, 2, 2), QTime()));
        // first still holds number 1, which second has changed, and its post of u_indate alone
        // still succeeds.
        first->post();
    }

    // Without AUTOINCREMENT a deleted row's rowid goes to the next new row: a stale snapshot
    // must not take that row for the one it read, even where the columns it set agree.
    void aReusedRowidIsNeverTakenForTheRowRead_data()
    {
        QTest::addColumn<bool>("autoincrement");
        QTest::newRow("rowid given again") << false;
        QTest::newRow("own schema, AUTOINCREMENT") << true;
    }
    void aReusedRowidIsNeverTakenForTheRowRead()
    {
        QFETCH(bool, autoincrement);
        // Only the rowid-reuse case rebuilds t_user with a plain INTEGER PRIMARY KEY. Here
        // AUTOINCREMENT appears only inside a comment and a default value, and the checks below
        // expect this table to be treated as having no AUTOINCREMENT.
        if (!autoincrement)
            db->exec(QStringLiteral(
                "DROP TABLE t_user; CREATE TABLE t_user (u_sn INTEGER PRIMARY KEY, u_name "
                "TEXT(10), "
                "u_number TEXT(10), u_title TEXT(14), u_indate DATETIME, u_add1 REAL, "
                "u_add2 REAL, u_note TEXT /* AUTOINCREMENT in a comment */ DEFAULT "
                "'AUTOINCREMENT')"));
        // A gets rowid 1 and B gets rowid 2.
        db->exec(QStringLiteral("INSERT INTO t_user (u_number) VALUES ('A'), ('B')"));
        auto stale = fixture::employeeTable();
        stale->open();
        // The stale snapshot sits on B, rowid 2.
        stale->last();
        // Another window deletes B and adds C.
        db->exec(QStringLiteral("DELETE FROM t_user WHERE u_number = 'B'"));
        db->exec(QStringLiteral("INSERT INTO t_user (u_number) VALUES ('C')"));
        const qlonglong rowidOfC
            = db->scalar(QStringLiteral("SELECT rowid FROM t_user WHERE u_number = 'C'"))
                  .toLongLong();
        // Without AUTOINCREMENT, SQLite gives C the freed rowid 2. With AUTOINCREMENT it gets 3.
        QCOMPARE(rowidOfC == 2, !autoincrement);

        stale->edit();
        stale->fieldByName(QStringLiteral("u_title")).setValue(QStringLiteral("boss"));
        // Rowid 2 may now be C, but the post must be refused and C's u_title left null.
        QVERIFY(!failure([&] { stale->post(); }).isEmpty());
        QCOMPARE(stale->state(), DatasetState::Edit);
        QVERIFY(
            db->scalar(QStringLiteral("SELECT u_title FROM t_user WHERE u_number = 'C'")).isNull());
        stale->cancel();
        // The delete is refused too, so A and C both remain.
        QVERIFY(!failure([&] { stale->deleteRecord(); }).isEmpty());
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM t_user")).toInt(), 2);

        // A row that is still the one read saves; with our own schema another window's change
        // to a column this edit did not set does not stand in the way.
        stale->first();
        db->exec(QStringLiteral("UPDATE t_user SET u_add1 = 1 WHERE u_number = 'A'"));
        stale->edit();
        stale->fieldByName(QStringLiteral("u_title")).setValue(QStringLiteral("clerk"));
        // With the fixture schema only the column being set is compared, so the change to u_add1
        // is ignored. The rebuilt table also compares u_add1 and refuses the post.
        QCOMPARE(failure([&] { stale->post(); }).isEmpty(), autoincrement);
        // Putting u_add1 back to NULL makes row A match the snapshot again, so the edit still
        // pending from the refused post now saves.
        db->exec(QStringLiteral("UPDATE t_user SET u_add1 = NULL WHERE u_number = 'A'"));
        if (!autoincrement)
            stale->post();
        QCOMPARE(db->scalar(QStringLiteral("SELECT u_title FROM t_user WHERE u_number = 'A'"))
                     .toString(),
            QStringLiteral("clerk"));
    }

    void deletingARowThatChangedOrWentIsRefused()
    {
        db->exec(QStringLiteral("INSERT INTO t_user (u_number) VALUES ('1'), ('2')"));
        auto table = fixture::employeeTable();
        table->open();
        db->exec(QStringLiteral("UPDATE t_user SET u_name = 'changed' WHERE u_number = '1'"));
        // The table sits on row 1, whose name changed underneath it, so the delete is refused.
        // Both rows stay in the database and in the table.
        QVERIFY(!failure([&] { table->deleteRecord(); }).isEmpty());
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM t_user")).toInt(), 2);
        QCOMPARE(table->recordCount(), 2);
        table->next();
        db->exec(QStringLiteral("DELETE FROM t_user WHERE u_number = '2'"));
        QVERIFY(!failure([&] { table->deleteRecord(); }).isEmpty());
        // Row 2 is already gone from the database, yet the refused delete leaves the table still
        // counting it.
        QCOMPARE(table->recordCount(), 2);
    }

    void aWriteTheDatabaseRefusesKeepsTheRecord()
    {
        // The trigger aborts any insert that has no u_number, and its text becomes the error
        // message.
        db->exec(
            QStringLiteral("CREATE TRIGGER no BEFORE INSERT ON t_user WHEN NEW.u_number IS NULL "
                           "BEGIN SELECT RAISE(ABORT, 'number required'); END"));
        auto table = fixture::employeeTable();
        table->open();
        table->append();
        table->fieldByName(QStringLiteral("u_name")).setValue(QStringLiteral("Lee"));
        // The message is the database's text alone, with no prefix.
        QCOMPARE(failure([&] { table->post(); }), QStringLiteral("number required"));
        QCOMPARE(table->state(), DatasetState::Insert);
        QCOMPARE(table->fieldByName(QStringLiteral("u_name")).displayText(), QStringLiteral("Lee"));
        // Leaving an unsaved insert first tries to post it. When that post fails, the cursor stays
        // on the insert.
        QCOMPARE(failure([&] { table->first(); }),
            QStringLiteral("number required")); // the move does not happen
        table->fieldByName(QStringLiteral("u_number")).setValue(QStringLiteral("9"));
        // Once the number is set, the same pending insert posts.
        table->post();
        QCOMPARE(db->rows(QStringLiteral("SELECT u_name, u_number FROM t_user"))[0],
            (QVariantList { QStringLiteral("Lee"), QStringLiteral("9") }));
    }

    // An insert the database quietly drops must not be taken as written: the last-insert rowid
    // would then be an earlier row's, and the next edit of the new row would change that one.
    void anInsertTheDatabaseIgnoresIsNotTakenAsWritten_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::newRow("trigger") << "CREATE TRIGGER ig BEFORE INSERT ON t_user WHEN NEW.u_number = "
                                    "'A' BEGIN SELECT RAISE(IGNORE); END";
        QTest::newRow("unique, on conflict ignore")
            << "CREATE TABLE t2 (u_sn INTEGER PRIMARY KEY AUTOINCREMENT, u_name TEXT(10), "
               "u_number TEXT(10) UNIQUE ON CONFLICT IGNORE, u_title TEXT(14), u_indate DATETIME, "
               "u_add1 REAL, u_add2 REAL); DROP TABLE t_user; ALTER TABLE t2 RENAME TO t_user";
    }
    void anInsertTheDatabaseIgnoresIsNotTakenAsWritten()
    {
        QFETCH(QString, rule);
        db->exec(rule);
        auto table = fixture::employeeTable();
        table->open();
        table->append();
        table->fieldByName(QStringLiteral("u_number")).setValue(QStringLiteral("B"));
        // After this post, the connection's last-insert rowid is B's.
        table->post(); // this connection's last insert
        // In the unique case an 'A' row exists beforehand, so the table's A insert conflicts and
        // is ignored. In the trigger case the trigger drops any row numbered A.
        if (rule.contains(QLatin1String("UNIQUE")))
            db->exec(QStringLiteral("INSERT INTO t_user (u_number) VALUES ('A')"));

        table->append();
        table->fieldByName(QStringLiteral("u_number")).setValue(QStringLiteral("A"));
        table->fieldByName(QStringLiteral("u_name")).setValue(QStringLiteral("new"));
        // The post notices no row was added and refuses, rather than treating B's rowid as the new
        // row's.
        QCOMPARE(failure([&] { table->post(); }),
            QStringLiteral("Row was not added. The database ignored the insert"));
        QCOMPARE(table->state(), DatasetState::Insert);
        // Only B is counted. The refused insert is still pending, not a record.
        QCOMPARE(table->recordCount(), 1);
        QCOMPARE(table->fieldByName(QStringLiteral("u_name")).displayText(), QStringLiteral("new"));
        table->cancel();
        // Cancelling returns the cursor to B.
        QCOMPARE(table->fieldByName(QStringLiteral("u_number")).displayText(), QStringLiteral("B"));
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT count(*) FROM t_user WHERE u_name = 'new'")).toInt(),
            0);
    }

    // A foreign table may have a column named rowid, hiding SQLite's own: rows are then found
    // by a name the table leaves free (where none is left, the table does not open: below).
    void rowsAreFoundByARowidNameTheTableLeavesFree_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::newRow("a rowid column") << "rowid TEXT, name TEXT";
        QTest::newRow("rowid and _rowid_ columns") << "rowid TEXT, _rowid_ TEXT, name TEXT";
        QTest::newRow("every alias a column, an INTEGER PRIMARY KEY")
            << "id INTEGER PRIMARY KEY, rowid TEXT, _rowid_ TEXT, oid TEXT, name TEXT";
    }
    void rowsAreFoundByARowidNameTheTableLeavesFree()
    {
        QFETCH(QString, columns);
        // The column list comes from the data row, so each case hides a different set of rowid
        // aliases behind real columns.
        db->exec(QStringLiteral("CREATE TABLE f (%1)").arg(columns));
        // Two rows alike in every column read: only the rowid tells them apart.
        for (const char* name : { "a", "a", "b" })
            db->exec(QStringLiteral("INSERT INTO f (rowid, name) VALUES ('1', '%1')")
                         .arg(QLatin1String(name)));
        auto table = std::make_unique<Table>();
        table->setObjectName(QStringLiteral("ADOTable1"));
        table->setConnectionString(QString::fromLatin1(fixture::connectionString()));
        table->setTableName(QStringLiteral("f"));
        // Ordering by name puts the two a rows first, so the table opens on one of them.
        table->setIndexFieldNames(QStringLiteral("name"));
        table->open();
        QCOMPARE(table->recordCount(), 3);
        QCOMPARE(table->fieldByName(QStringLiteral("rowid")).displayText(), QStringLiteral("1"));
        const QString names = QStringLiteral("SELECT group_concat(name, ' ') FROM "
                                             "(SELECT name FROM f ORDER BY name)");
        Field& name = table->fieldByName(QStringLiteral("name"));
        // The field can be modified, so the table opened for writing despite the hidden rowid.
        QVERIFY(name.canModify());
        table->edit();
        name.setValue(QStringLiteral("x"));
        table->post();
        // Only one of the two identical rows changed: a a b became a b x.
        QCOMPARE(db->scalar(names).toString(), QStringLiteral("a b x"));
        table->first(); // the other a
        table->deleteRecord();
        QCOMPARE(db->scalar(names).toString(), QStringLiteral("b x"));
        table->append();
        name.setValue(QStringLiteral("d"));
        table->post();
        // Editing the row just appended needs the rowid its insert got, read under the free name.
        table->edit();
        name.setValue(QStringLiteral("e"));
        table->post();
        QCOMPARE(db->scalar(names).toString(), QStringLiteral("b e x"));
    }

    // A table whose rows no name finds could be shown but never written back: it does not open,
    // and is left closed as after any other failed open.
    void aTableWhoseRowsNoNameFindsDoesNotOpen_data()
    {
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("why");
        const QString withoutRowid
            = QStringLiteral("it is a WITHOUT ROWID table, and only a rowid finds its rows");
        const QString noName = QStringLiteral(
            "none of rowid, _rowid_, oid or an INTEGER PRIMARY KEY finds its rows");
        QTest::newRow("WITHOUT ROWID")
            << "CREATE TABLE f (k TEXT PRIMARY KEY, name TEXT) WITHOUT ROWID" << withoutRowid;
        // Its key is a column of its own, however much it looks like a rowid.
        QTest::newRow("WITHOUT ROWID, INTEGER PRIMARY KEY")
            << "CREATE TABLE f (id INTEGER PRIMARY KEY, name TEXT) WITHOUT ROWID" << withoutRowid;
        QTest::newRow("every alias a column, no INTEGER PRIMARY KEY")
            << "CREATE TABLE f (rowid TEXT, _rowid_ TEXT, oid TEXT, name TEXT)" << noName;
        // DESC makes the key a column of its own, not the rowid.
        QTest::newRow("every alias a column, INTEGER PRIMARY KEY DESC")
            << "CREATE TABLE f (id INTEGER PRIMARY KEY DESC, rowid TEXT, _rowid_ TEXT, oid TEXT, "
               "name TEXT)"
            << noName;
    }
    void aTableWhoseRowsNoNameFindsDoesNotOpen()
    {
        QFETCH(QString, schema);
        QFETCH(QString, why);
        db->exec(schema);
        auto table = std::make_unique<Table>();
        table->setObjectName(QStringLiteral("ADOTable1"));
        table->setConnectionString(QString::fromLatin1(fixture::connectionString()));
        table->setTableName(QStringLiteral("f"));
        // The message prefix names the object and the table, and the reason comes from the data
        // row.
        QCOMPARE(failure([&] { table->open(); }),
            QStringLiteral("ADOTable1: Cannot open table 'f': ") + why);
        QVERIFY(!table->isActive());
        QCOMPARE(table->state(), DatasetState::Inactive);
        QCOMPARE(table->recordCount(), 0);
        // A table whose open failed refuses navigation exactly as any closed dataset does.
        QCOMPARE(failure([&] { table->first(); }),
            QStringLiteral("ADOTable1: Cannot perform this operation on a closed dataset"));

        // Nothing of the failed open stays behind: the table, made whole, opens.
        db->exec(QStringLiteral("DROP TABLE f; CREATE TABLE f (k TEXT, name TEXT); "
                                "INSERT INTO f (name) VALUES ('c')"));
        table->open();
        QCOMPARE(table->recordCount(), 1);
        QCOMPARE(table->fieldByName(QStringLiteral("name")).displayText(), QStringLiteral("c"));
    }

    void queryParametersAreBoundNeverSpliced_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("rows");
        QTest::newRow("salary number") << "S1" << 1;
        QTest::newRow("quotes in the value") << "S1' OR '1'='1" << 0;
        QTest::newRow("empty text") << "" << 0;
        QTest::newRow("no prefix match") << "S" << 0;
    }
    void queryParametersAreBoundNeverSpliced()
    {
        QFETCH(QString, value);
        QFETCH(int, rows);
        db->exec(QStringLiteral("INSERT INTO t_user (u_number, u_name) VALUES ('7', '林')"));
        db->exec(QStringLiteral(
            "INSERT INTO m_money (m_sn, m_number, m_u1) VALUES ('S1', '7', 5), ('S2', '7', 6)"));
        // The query starts with unrelated text. close, clearSql and addSqlLine then replace it, so
        // the only marker comes from the added line.
        auto q = query({ QStringLiteral("SELECT u_name") });
        q->close();
        q->clearSql();
        q->addSqlLine(QStringLiteral("SELECT * FROM t_user INNER JOIN m_money ON t_user.u_number = "
                                     "m_money.m_number  WHERE m_money.m_sn=:usersn"));
        // Exactly one parameter, usersn, comes from the added line.
        QCOMPARE(q->parameters().size(), size_t(1));
        // The value is bound as given. The quoted OR text stays a literal and matches nothing, and
        // empty and 'S' match nothing because the test is plain equality.
        q->paramByName(QStringLiteral("usersn")).value = value;
        q->open();
        QCOMPARE(q->recordCount(), rows);
        if (rows) {
            QCOMPARE(q->fieldByName(QStringLiteral("u_name")).displayText(), QStringLiteral("林"));
            // An m_u1 of 5 belongs to S1, not S2.
            QCOMPARE(q->fieldByName(QStringLiteral("m_u1")).asFloat(), 5.0);
        }
        // m_money still holds its two rows, whatever value was bound.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM m_money")).toInt(), 2);
    }

    void replacingTheTextRebuildsTheParameters_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("parameters");
        QTest::newRow("stored text, no markers")
            << "SELECT * FROM m_money WHERE m_sn=\"1\";" << QStringList {};
        QTest::newRow("one marker")
            << "SELECT * FROM m_money WHERE m_sn=:usersn" << QStringList { "usersn" };
        QTest::newRow("marker inside quotes ignored")
            << "SELECT ':no' AS a, m_sn FROM m_money WHERE m_sn = :sn" << QStringList { "sn" };
        QTest::newRow("a name used twice is one parameter")
            << "SELECT * FROM m_money WHERE m_sn = :a OR m_number = :a OR m_note = :b"
            << QStringList { "a", "b" };
        QTest::newRow("comment ignored")
            << "SELECT * FROM m_money -- :x\nWHERE m_sn = :y" << QStringList { "y" };
    }
    void replacingTheTextRebuildsTheParameters()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, parameters);
        auto q = query({ QStringLiteral("SELECT * FROM m_money WHERE m_sn = :old") });
        // The query is opened with the marker old before its text is replaced.
        q->open();
        q->setSql({ sql });
        QVERIFY(!q->isActive()); // a change of the text closes the query
        // Names come in order of first use, each once. Markers inside quotes or after -- are not
        // counted.
        QStringList names;
        for (const auto& p : q->parameters())
            names << p.name;
        QCOMPARE(names, parameters);
        // The query reopens with the new text, and the parameter old is no longer known.
        q->open();
        QCOMPARE(failure([&] { q->paramByName(QStringLiteral("old")); }),
            QStringLiteral("ADOQuery1: Parameter 'old' not found"));
    }

    void aQueryWithoutDeclaredFieldsTakesTheDatabasesColumns()
    {
        db->exec(QStringLiteral("INSERT INTO t_user (u_number, u_indate, u_add1) VALUES ('1', "
                                "'2001-02-03 04:05:06', 1.25)"));
        auto q = query({ QStringLiteral("SELECT * FROM t_user") });
        q->open();
        // With no fields declared, they come from the ten columns of t_user.
        QCOMPARE(q->fieldCount(), 10);
        QCOMPARE(q->fieldByName(QStringLiteral("u_name")).kind(), FieldKind::WideText);
        // The size 10 is taken from the TEXT(10) declaration.
        QCOMPARE(q->fieldByName(QStringLiteral("u_name")).size(), 10);
        // A date stored as text with a space separator reads back as a QDateTime.
        QCOMPARE(q->fieldByName(QStringLiteral("u_indate")).value().toDateTime(),
            QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
        QCOMPARE(q->fieldByName(QStringLiteral("u_add1")).asFloat(), 1.25);
        // u_sn is read as Integer, not AutoInc.
        QCOMPARE(q->fieldByName(QStringLiteral("u_sn")).kind(), FieldKind::Integer);
        // A query reads; it does not write.
        QVERIFY(!q->fieldByName(QStringLiteral("u_name")).canModify());
        QVERIFY(!failure([&] { q->edit(); }).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOpenAndWrite)
#include "tst_OpenAndWrite.moc"
