// States, writes, moves and searches of one table, checked against what the database holds.

#include "platform/data/Dataset.h"
#include "platform/data/DateTime.h"
#include "platform/data/Table.h"
#include "support/DataFixture.h"

#include <QTest>
#include <cmath>
#include <functional>

using namespace platform::data;
using fixture::failure;

// Lets DatasetState serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(DatasetState)

namespace {

// The record move buttons as the forms use them: previous at the beginning and next at the end
// go to the first and the last row, which they stand on already.
enum class RecordMove { First, Previous, Next, Last };

// The record buttons never leave the table past an end. When bof is set, Previous calls first(),
// and when eof is set, Next calls last(), so the current row stays put.
void moveRecord(Dataset& table, RecordMove move)
{
    switch (move) {
    case RecordMove::First:
        table.first();
        break;
    case RecordMove::Previous:
        table.bof() ? table.first() : table.prior();
        break;
    case RecordMove::Next:
        table.eof() ? table.last() : table.next();
        break;
    case RecordMove::Last:
        table.last();
        break;
    }
}

} // namespace

class TestDataset : public QObject {
    Q_OBJECT

private:
    // Built fresh by init() for every test, so each test starts from an empty database.
    std::unique_ptr<fixture::Database> db;
    // The fixture's employee table over t_user, left closed until a test opens it.
    std::unique_ptr<Table> table;

    // Inserts one row per number, in list order, which the tests take as the browsing order.
    // "<null>" stores a NULL u_number, and each name is "name " followed by the number.
    void addEmployees(const QStringList& numbers)
    {
        for (const QString& n : numbers)
            db->exec(QStringLiteral("INSERT INTO t_user (u_name, u_number) VALUES (?, ?)"),
                { QStringLiteral("name ") + n,
                    n == QLatin1String("<null>") ? QVariant() : QVariant(n) });
    }
    // Display text of the field on the current record. It is empty when the table has no record.
    QString current(const char* field = "u_number")
    {
        return table->fieldByName(QString::fromLatin1(field)).displayText();
    }
    // Counts rows in the database itself, not in the dataset, so it shows what was actually
    // written.
    int rowCount() { return db->scalar(QStringLiteral("SELECT count(*) FROM t_user")).toInt(); }

private slots:
    void init()
    {
        db = std::make_unique<fixture::Database>();
        table = fixture::employeeTable();
    }
    void cleanup()
    {
        // The table is released before the database it reads from.
        table.reset();
        db.reset();
    }

    void editPostWritesOnlyTheSetColumns()
    {
        addEmployees({ QStringLiteral("A1") });
        table->open();
        table->edit();
        table->fieldByName(QStringLiteral("u_name")).setValue(QStringLiteral("王小明"));
        // Another window changes a column this record did not set: that change must survive.
        db->exec(QStringLiteral("UPDATE t_user SET u_title = 'boss'"));
        table->post();
        QCOMPARE(table->state(), DatasetState::Browse);
        const auto rows = db->rows(QStringLiteral("SELECT u_name, u_number, u_title FROM t_user"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0],
            (QVariantList {
                QStringLiteral("王小明"), QStringLiteral("A1"), QStringLiteral("boss") }));
    }

    void editWithNothingSetWritesNothing()
    {
        addEmployees({ QStringLiteral("A1") });
        table->open();
        // Changed behind the table's back, after open. An edit that sets nothing must not
        // overwrite it with the loaded value.
        db->exec(QStringLiteral("UPDATE t_user SET u_name = 'other'"));
        table->edit();
        table->post();
        QCOMPARE(db->scalar(QStringLiteral("SELECT u_name FROM t_user")).toString(),
            QStringLiteral("other"));
    }

    void insertPostWritesSetFieldsAndReadsTheRowBack()
    {
        addEmployees({ QStringLiteral("A1") });
        // A default the database fills in shows once the row is saved.
        db->exec(QStringLiteral("CREATE TRIGGER t AFTER INSERT ON t_user BEGIN "
                                "UPDATE t_user SET u_title = 'new' WHERE u_sn = NEW.u_sn; END"));
        table->open();
        table->append();
        QVERIFY(table->fieldByName(QStringLiteral("u_sn")).isNull());
        table->fieldByName(QStringLiteral("u_name")).setValue(QStringLiteral("Lee"));
        // Text "1.5" is converted to the float 1.5, while the unset u_number stays NULL.
        table->fieldByName(QStringLiteral("u_add1")).setText(QStringLiteral("1.5"));
        table->post();
        const auto rows = db->rows(QStringLiteral(
            "SELECT u_sn, u_name, u_number, u_add1, u_title FROM t_user WHERE u_name = 'Lee'"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(table->fieldByName(QStringLiteral("u_sn")).value().toLongLong(),
            rows[0][0].toLongLong());
        QVERIFY(rows[0][2].isNull());
        QCOMPARE(rows[0][3].toDouble(), 1.5);
        QCOMPARE(
            table->fieldByName(QStringLiteral("u_title")).displayText(), QStringLiteral("new"));
        // The new row follows A1, so it sits at position 1 of 2.
        QCOMPARE(table->recNo(), 1);
        QCOMPARE(table->recordCount(), 2);
    }

    // Unlike the moves below, an explicit post writes even an untouched new row. u_sn gets a
    // generated positive value and every other column is NULL.
    void appendThenPostWritesAnEmptyRow()
    {
        table->open();
        table->append();
        table->post();
        const auto rows = db->rows(
            QStringLiteral("SELECT u_sn, u_name, u_number, u_indate, u_add1 FROM t_user"));
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0][0].toLongLong() > 0);
        for (int c = 1; c < rows[0].size(); ++c)
            QVERIFY(rows[0][c].isNull());
    }

    void settlingAnUntouchedInsertWritesNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("next") << "next";
        QTest::newRow("first") << "first";
        QTest::newRow("append again") << "append";
        QTest::newRow("locate") << "locate";
        QTest::newRow("settle") << "settle";
    }
    void settlingAnUntouchedInsertWritesNothing()
    {
        QFETCH(QString, command);
        addEmployees({ QStringLiteral("A1"), QStringLiteral("B1") });
        table->open();
        table->append();
        // Nothing has been set yet, so the new row counts as unmodified.
        QVERIFY(!table->isModified());
        const std::map<QString, std::function<void()>> commands {
            { "next", [&] { table->next(); } },
            { "first", [&] { table->first(); } },
            { "append", [&] { table->append(); } },
            { "locate", [&] { table->locate(QStringLiteral("u_number"), QStringLiteral("B")); } },
            { "settle", [&] { table->settle(); } },
        };
        // Each way of leaving or settling the untouched row drops it, so the table still holds
        // only A1 and B1.
        commands.at(command)();
        QCOMPARE(rowCount(), 2);
    }

    void settlingAChangedInsertSavesItBeforeMoving()
    {
        addEmployees({ QStringLiteral("A1"), QStringLiteral("B1") });
        table->open();
        table->append();
        table->fieldByName(QStringLiteral("u_number")).setValue(QStringLiteral("C1"));
        // "C1" was set, so this append first saves that row, making 3 rows, and then starts an
        // untouched second one.
        table->append(); // the first new row is written, a second one started
        QCOMPARE(rowCount(), 3);
        QCOMPARE(table->state(), DatasetState::Insert);
        // Moving drops the untouched second row, so the count stays 3.
        table->first();
        QCOMPARE(rowCount(), 3);
        QCOMPARE(current(), QStringLiteral("A1"));
    }

    // "新  增" then "下一頁" shows the last row: the dropped new row stood after it.
    void droppingANewRowLeavesTheTableWhereItStood_data()
    {
        // start is "append" or "insert", drop is how the new row is left (N next, P previous,
        // cancel, delete), and shown is the row then current.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("drop");
        QTest::addColumn<QString>("shown");
        QTest::newRow("append, next") << "append"
                                      << "N"
                                      << "R4";
        QTest::newRow("append, cancel") << "append"
                                        << "cancel"
                                        << "R4";
        QTest::newRow("append, previous") << "append"
                                          << "P"
                                          << "R1";
        QTest::newRow("append, delete") << "append"
                                        << "delete"
                                        << "R4";
        // Insert starts from R2, where the new row goes, so the rows differ from the append cases.
        QTest::newRow("insert, next") << "insert"
                                      << "N"
                                      << "R3";
        QTest::newRow("insert, cancel") << "insert"
                                        << "cancel"
                                        << "R2";
    }
    void droppingANewRowLeavesTheTableWhereItStood()
    {
        QFETCH(QString, start);
        QFETCH(QString, drop);
        QFETCH(QString, shown);
        addEmployees({ "R1", "R2", "R3", "R4" });
        table->open();
        // Stands on R2 (position 1), so the new row is inserted there rather than after R4.
        if (start == QLatin1String("insert"))
            table->moveTo(1);
        // Neither branch sets any field, so the new row is untouched whichever way it is left.
        start == QLatin1String("append") ? table->append() : table->insert();
        if (drop == QLatin1String("cancel"))
            table->cancel();
        else if (drop == QLatin1String("delete"))
            table->deleteRecord();
        else
            moveRecord(
                *table, drop == QLatin1String("N") ? RecordMove::Next : RecordMove::Previous);
        QCOMPARE(table->state(), DatasetState::Browse);
        QCOMPARE(current(), shown);
        // Four rows still: the untouched new row was never written, however it was dropped.
        QCOMPARE(rowCount(), 4);
        // Stepping on from the last row stays there.
        if (shown == QLatin1String("R4")) {
            // At R4, Next finds eof and calls last(), so the row stays R4.
            moveRecord(*table, RecordMove::Next);
            QCOMPARE(current(), shown);
        }
    }

    void cancelShowsTheStoredValuesAgain()
    {
        addEmployees({ QStringLiteral("A1") });
        table->open();
        table->edit();
        table->fieldByName(QStringLiteral("u_number")).setValue(QStringLiteral("ZZ"));
        // Drops the typed "ZZ". The field shows A1 again, and the database never saw ZZ.
        table->cancel();
        QCOMPARE(table->state(), DatasetState::Browse);
        QCOMPARE(current(), QStringLiteral("A1"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT u_number FROM t_user")).toString(),
            QStringLiteral("A1"));
    }

    void deleteMovesToTheFollowingRow_data()
    {
        // deleteAt is the browsing position of the row to delete, and shownAfter is the u_number
        // current after the delete.
        QTest::addColumn<int>("deleteAt");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("first row") << 0 << "B";
        QTest::newRow("middle row") << 1 << "C";
        // No row follows the last one, so the new last row, B, becomes current.
        QTest::newRow("last row: new last") << 2 << "B";
    }
    void deleteMovesToTheFollowingRow()
    {
        QFETCH(int, deleteAt);
        QFETCH(QString, shownAfter);
        addEmployees({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
        table->open();
        table->moveTo(deleteAt);
        // Read before the delete, because afterwards the field shows the next row.
        const QString gone = current();
        table->deleteRecord();
        QCOMPARE(current(), shownAfter);
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT count(*) FROM t_user WHERE u_number = ?"), { gone })
                .toInt(),
            0);
        QCOMPARE(rowCount(), 2);
    }

    void deleteOfTheOnlyRowLeavesNoRecord()
    {
        addEmployees({ QStringLiteral("A") });
        table->open();
        table->deleteRecord();
        QVERIFY(table->isEmpty());
        // With no rows left, recNo is -1 and both bof and eof hold.
        QCOMPARE(table->recNo(), -1);
        QVERIFY(table->bof() && table->eof());
        QCOMPARE(current(), QString());
    }

    void deleteDropsANewRowAndAPendingEdit()
    {
        addEmployees({ QStringLiteral("A"), QStringLiteral("B") });
        table->open();
        table->append();
        table->fieldByName(QStringLiteral("u_number")).setValue(QStringLiteral("NEW"));
        // The unsaved "NEW" row is dropped. The two stored rows stay, and the table is back to
        // Browse.
        table->deleteRecord(); // only the new row goes
        QCOMPARE(rowCount(), 2);
        QCOMPARE(table->state(), DatasetState::Browse);

        table->edit();
        table->fieldByName(QStringLiteral("u_name")).setValue(QStringLiteral("changed"));
        // The row is deleted as it is stored. No row named "changed" may ever appear.
        table->deleteRecord(); // the row goes, its changes are not written first
        QCOMPARE(rowCount(), 1);
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM t_user WHERE u_name = 'changed'"))
                     .toInt(),
            0);
    }

    void refusalsCarryTheComponentName_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        // Refusal texts lead with the table's object name. The read-only field message is the one
        // without it.
        const QString closed
            = QStringLiteral("ADOTable1: Cannot perform this operation on a closed dataset");
        const QString notEditing = QStringLiteral("ADOTable1: Dataset not in edit or insert mode");
        QTest::newRow("post while browsing") << "rows"
                                             << "post" << notEditing;
        QTest::newRow("post twice") << "edited"
                                    << "post twice" << notEditing;
        // A closed table refuses post as "not in edit or insert mode", not with the closed-dataset
        // text.
        QTest::newRow("post while closed") << "closed"
                                           << "post" << notEditing;
        QTest::newRow("delete on empty")
            << "empty"
            << "delete"
            << "ADOTable1: Cannot perform this operation on an empty dataset";
        // Adds one row per listed command, each refused on a closed table with the same text.
        for (const char* c :
            { "first", "prior", "next", "last", "append", "insert", "edit", "delete", "locate" })
            QTest::newRow(qPrintable(QStringLiteral("%1 while closed").arg(QLatin1String(c))))
                << "closed" << c << closed;
        QTest::newRow("set field while browsing") << "rows"
                                                  << "set" << notEditing;
        QTest::newRow("set read-only field") << "edited"
                                             << "set u_sn"
                                             << "Field 'u_sn' cannot be modified";
    }
    // setup is "rows" (one row, open), "edited" (one row in Edit), "closed" (one row, never
    // opened) or "empty" (open, no rows).
    void refusalsCarryTheComponentName()
    {
        QFETCH(QString, setup);
        QFETCH(QString, command);
        QFETCH(QString, message);
        if (setup != QLatin1String("empty"))
            addEmployees({ QStringLiteral("A") });
        if (setup != QLatin1String("closed"))
            table->open();
        if (setup == QLatin1String("edited"))
            table->edit();
        const std::map<QString, std::function<void()>> commands {
            { "post", [&] { table->post(); } },
            { "post twice",
                [&] {
                    // The first post succeeds and returns to Browse, so only the second one is
                    // refused.
                    table->post();
                    table->post();
                } },
            { "first", [&] { table->first(); } },
            { "prior", [&] { table->prior(); } },
            { "next", [&] { table->next(); } },
            { "last", [&] { table->last(); } },
            { "append", [&] { table->append(); } },
            { "insert", [&] { table->insert(); } },
            { "edit", [&] { table->edit(); } },
            { "delete", [&] { table->deleteRecord(); } },
            { "locate", [&] { table->locate(QStringLiteral("u_number"), QStringLiteral("A")); } },
            { "set",
                [&] {
                    table->fieldByName(QStringLiteral("u_name")).setValue(QStringLiteral("x"));
                } },
            { "set u_sn", [&] { table->fieldByName(QStringLiteral("u_sn")).setValue(7); } },
        };
        // failure() returns the text of the refusal the command raises, and that text must match
        // the expected one.
        QCOMPARE(failure(commands.at(command)), message);
        // No refusal changes what is stored: one row, or none for the empty setup.
        QCOMPARE(rowCount(), setup == QLatin1String("empty") ? 0 : 1);
    }

    void recordMoves_data()
    {
        QTest::addColumn<int>("rows");
        // moves is read one letter at a time. position is the expected recNo, and bof and eof are
        // the expected flags after the moves.
        QTest::addColumn<QString>("moves"); // F first, P previous, N next, L last
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("bof");
        QTest::addColumn<bool>("eof");
        // A just-opened table stands on row 0 with bof set.
        QTest::newRow("opened") << 3 << "" << 0 << true << false;
        QTest::newRow("previous on first stays") << 3 << "P" << 0 << true << false;
        QTest::newRow("next") << 3 << "N" << 1 << false << false;
        // Last lands on 2 with eof still clear. The following Next sets eof but stays on 2.
        QTest::newRow("next on last stays") << 3 << "LN" << 2 << false << true;
        // From 0, the first two Nexts reach 2, the third only sets eof, and Previous goes back to
        // 1.
        QTest::newRow("step past the end then back") << 3 << "NNNP" << 1 << false << false;
        QTest::newRow("next next next stays on last") << 3 << "NNNN" << 2 << false << true;
        QTest::newRow("last then first") << 3 << "LF" << 0 << true << false;
        // On the only row, Next sets eof while bof stays set.
        QTest::newRow("one row: next") << 1 << "N" << 0 << true << true;
        QTest::newRow("one row: previous") << 1 << "P" << 0 << true << false;
        // On an empty table every move leaves recNo at -1 with both flags set.
        QTest::newRow("empty table") << 0 << "FPNL" << -1 << true << true;
    }
    void recordMoves()
    {
        QFETCH(int, rows);
        QFETCH(QString, moves);
        QFETCH(int, position);
        QFETCH(bool, bof);
        QFETCH(bool, eof);
        // Row i holds the number i, so the expected text at a position is that position's number.
        for (int i = 0; i < rows; ++i)
            addEmployees({ QString::number(i) });
        table->open();
        for (QChar m : moves) {
            const RecordMove move = m == QLatin1Char('F') ? RecordMove::First
                : m == QLatin1Char('P')                   ? RecordMove::Previous
                : m == QLatin1Char('N')                   ? RecordMove::Next
                                                          : RecordMove::Last;
            moveRecord(*table, move);
        }
        QCOMPARE(table->recNo(), position);
        QCOMPARE(table->bof(), bof);
        QCOMPARE(table->eof(), eof);
        QCOMPARE(current(), position < 0 ? QString() : QString::number(position));
    }

    void locateByPrefixInKeyOrder_data()
    {
        // The expected positions below are in this browsing order, not in key order.
        QTest::addColumn<QStringList>("numbers"); // in browsing order; "<null>" for an empty value
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("found"); // browsing position, -1 for none
        QTest::newRow("first in key order, not browsing order")
            << QStringList { "B01", "A02", "A01", "C01" } << "A" << 2;
        // "1" sorts before "10" and "12", so it is found at browsing position 1.
        QTest::newRow("shortest number first") << QStringList { "12", "1", "10" } << "1" << 1;
        QTest::newRow("no match") << QStringList { "12", "1", "10" } << "2" << -1;
        QTest::newRow("whole number") << QStringList { "B01", "A02", "A01" } << "A02" << 1;
        QTest::newRow("longer than any number") << QStringList { "A0" } << "A01" << -1;
        // An empty prefix finds the stored empty text but never a NULL, as the next two rows show.
        QTest::newRow("empty text matches a stored empty text")
            << QStringList { "A", "", "B" } << "" << 1;
        QTest::newRow("empty text never matches an empty value")
            << QStringList { "A", "<null>" } << "" << -1;
        QTest::newRow("empty value never matches") << QStringList { "<null>", "A" } << "A" << 1;
        // The blank is part of the prefix, so only "A 1" matches.
        QTest::newRow("blanks count") << QStringList { "A 1", "A1" } << "A " << 0;
        QTest::newRow("Chinese text") << QStringList { "乙1", "甲2", "甲1" } << "甲" << 2;
        // Two equal keys go to the one browsed first.
        QTest::newRow("duplicates: first in browsing order")
            << QStringList { "B", "A", "A" } << "A" << 1;
    }
    void locateByPrefixInKeyOrder()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QString, prefix);
        QFETCH(int, found);
        addEmployees(numbers);
        table->open();
        // Starting from the last row makes a failed search visible: recNo must stay where it was.
        table->last();
        const int before = table->recNo();
        // locate returns whether a row matched.
        QCOMPARE(table->locate(QStringLiteral("u_number"), prefix), found >= 0);
        QCOMPARE(table->recNo(), found >= 0 ? found : before);
    }

    void locateThenNextGoesOnInBrowsingOrder()
    {
        addEmployees({ QStringLiteral("B01"), QStringLiteral("A02"), QStringLiteral("A01"),
            QStringLiteral("C01") });
        table->open();
        QVERIFY(table->locate(QStringLiteral("u_number"), QStringLiteral("A")));
        // Next leaves the found A01 (position 2) for C01 at position 3, its browsing neighbour,
        // not for A02, which is next in key order.
        moveRecord(*table, RecordMove::Next);
        QCOMPARE(current(), QStringLiteral("C01"));
    }

    void locateSeesRowsThisTableAddedAndChanged()
    {
        addEmployees({ QStringLiteral("A1"), QStringLiteral("B1") });
        table->open();
        // The first search builds the order that the later searches must keep up to date.
        QVERIFY(table->locate(
            QStringLiteral("u_number"), QStringLiteral("B"))); // builds the search order
        table->append();
        table->fieldByName(QStringLiteral("u_number")).setValue(QStringLiteral("Z9"));
        table->post();
        table->first();
        table->edit();
        table->fieldByName(QStringLiteral("u_number")).setValue(QStringLiteral("Y1"));
        // "Y1" is still pending here. locate settles it first, which the final count of Y1 rows
        // checks.
        QVERIFY(table->locate(
            QStringLiteral("u_number"), QStringLiteral("Z"))); // settles the edit first
        QCOMPARE(current(), QStringLiteral("Z9"));
        QVERIFY(table->locate(QStringLiteral("u_number"), QStringLiteral("Y")));
        // The edited row is the first row, so "Y" finds position 0.
        QCOMPARE(table->recNo(), 0);
        // A1 was changed to Y1, so no row starts with "A" any more.
        QVERIFY(!table->locate(QStringLiteral("u_number"), QStringLiteral("A")));
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT count(*) FROM t_user WHERE u_number = 'Y1'")).toInt(),
            1);
    }

    void indexFieldsOrderTheRows()
    {
        addEmployees({ QStringLiteral("B"), QStringLiteral("<null>"), QStringLiteral("a"),
            QStringLiteral("A"), QStringLiteral("") });
        // Rebuilt with u_number as the index field, so the rows come back in that field's order.
        table = fixture::employeeTable(QStringLiteral("u_number"));
        table->open();
        QStringList seen;
        for (int i = 0; i < table->recordCount(); ++i) {
            table->moveTo(i);
            seen << (table->fieldByName(QStringLiteral("u_number")).isNull()
                    ? QStringLiteral("<null>")
                    : current());
        }
        // NULL comes first, then the empty text, then "A", "B" and lowercase "a".
        QCOMPARE(seen, (QStringList { "<null>", "", "A", "B", "a" }));
        // A saved row takes its place in the order, and stays the current record.
        table->moveTo(4);
        table->edit();
        table->fieldByName(QStringLiteral("u_number")).setValue(QStringLiteral("0"));
        table->post();
        QCOMPARE(table->recNo(), 2);
        QCOMPARE(current(), QStringLiteral("0"));
    }

    void valuesAreKeptAsTheKindsSay()
    {
        // The date is stored as ISO text with a "T" and 2.5 as a number, while u_add2 is left
        // NULL.
        db->exec(QStringLiteral("INSERT INTO t_user (u_number, u_indate, u_add1) VALUES ('1', "
                                "'2003-03-28T08:30:00', 2.5)"));
        table->open();
        QCOMPARE(table->fieldByName(QStringLiteral("u_indate")).value().toDateTime(),
            datetime::wallClock(QDate(2003, 3, 28), QTime(8, 30)));
        QCOMPARE(table->fieldByName(QStringLiteral("u_add1")).asFloat(), 2.5);
        // NULL reads as 0.0 through asFloat, but the field still reports null.
        QCOMPARE(table->fieldByName(QStringLiteral("u_add2")).asFloat(), 0.0);
        QVERIFY(table->fieldByName(QStringLiteral("u_add2")).isNull());
        table->edit();
        table->fieldByName(QStringLiteral("u_indate"))
            .setValue(QDateTime(QDate(2024, 1, 31), QTime(0, 0)));
        table->fieldByName(QStringLiteral("u_name"))
            .setValue(QStringLiteral("一二三四五六七八九十壹貳"));
        table->post();
        // Written back as "yyyy-MM-dd hh:mm:ss", without the "T".
        QCOMPARE(db->scalar(QStringLiteral("SELECT u_indate FROM t_user")).toString(),
            QStringLiteral("2024-01-31 00:00:00"));
        // Wide text set in code is cut to the declared size in characters.
        QCOMPARE(db->scalar(QStringLiteral("SELECT u_name FROM t_user")).toString(),
            QStringLiteral("一二三四五六七八九十"));
    }

    void typedTextThatDoesNotConvertKeepsTheValue()
    {
        db->exec(QStringLiteral("INSERT INTO t_user (u_number, u_add2) VALUES ('1', 3)"));
        table->open();
        table->edit();
        Field& add2 = table->fieldByName(QStringLiteral("u_add2"));
        // The text is refused. The field keeps 3, and the record does not count as modified.
        QCOMPARE(failure([&] { add2.setText(QStringLiteral("1.2.3")); }),
            QStringLiteral("'1.2.3' is not a valid floating point value for field 'u_add2'"));
        QCOMPARE(add2.asFloat(), 3.0);
        QVERIFY(!table->isModified());
        // Infinity cannot be stored, so setAsFloat refuses it.
        QCOMPARE(
            failure([&] { add2.setAsFloat(qInf()); }), QStringLiteral("Floating point overflow"));
    }

    // Counts are 32-bit: a larger value set in code is refused as typed text would be, and
    // so is a fraction, which no count can hold.
    void integerFieldsTakeOnly32BitWholeNumbers_data()
    {
        // An empty message means the value is accepted, and it is then posted and read back.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        const QString refused
            = QStringLiteral("'%1' is not a valid integer value for field 'm_day'");
        QTest::newRow("largest") << QVariant(qint64(INT_MAX)) << QString();
        QTest::newRow("smallest") << QVariant(qint64(INT_MIN)) << QString();
        QTest::newRow("whole double") << QVariant(12.0) << QString();
        // 5000000000 needs more than 32 bits, so it is refused like text of the same digits.
        QTest::newRow("5000000000") << QVariant(qint64(5000000000)) << refused.arg("5000000000");
        QTest::newRow("one below the smallest")
            << QVariant(qint64(INT_MIN) - 1) << refused.arg("-2147483649");
        QTest::newRow("text") << QVariant(QStringLiteral("5000000000"))
                              << refused.arg("5000000000");
        QTest::newRow("unsigned") << QVariant(quint64(1) << 40) << refused.arg("1099511627776");
        QTest::newRow("fraction") << QVariant(8.5) << refused.arg("8.5");
        QTest::newRow("huge double") << QVariant(1e10) << refused.arg("10000000000");
    }
    // Uses a table of its own over m_money, with an Integer m_day, named ADOTable1 like the
    // fixture's table.
    void integerFieldsTakeOnly32BitWholeNumbers()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        db->exec(QStringLiteral("INSERT INTO m_money (m_sn, m_day) VALUES ('S1', 3)"));
        Table salaries;
        salaries.setObjectName(QStringLiteral("ADOTable1"));
        salaries.setConnectionString(QString::fromLatin1(fixture::connectionString()));
        salaries.setTableName(QStringLiteral("m_money"));
        salaries.setFieldDefs({ fixture::def("m_sn", FieldKind::WideText, 9),
            fixture::def("m_day", FieldKind::Integer) });
        salaries.open();
        salaries.edit();
        Field& day = salaries.fieldByName(QStringLiteral("m_day"));
        QCOMPARE(failure([&] { day.setValue(value); }), message);
        // A refused value leaves the field at 3. setAsInteger must refuse the same value with the
        // same text.
        if (!message.isEmpty()) {
            QCOMPARE(day.value(), QVariant(3));
            // A fractional double is skipped here: toLongLong would turn 8.5 into 8, which fits.
            // Whole doubles such as 1e10 still go through setAsInteger.
            if (value.metaType().id() != QMetaType::Double
                || std::trunc(value.toDouble()) == value.toDouble())
                QCOMPARE(failure([&] { day.setAsInteger(value.toLongLong()); }), message);
            return;
        }
        salaries.post();
        QCOMPARE(db->scalar(QStringLiteral("SELECT m_day FROM m_money")).toLongLong(),
            value.toLongLong());
        // Even a value set as qint64 or as a double is held as a plain int once saved.
        QCOMPARE(day.value().metaType().id(), QMetaType::Int);
    }

    void canModify_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("expected");
        QTest::newRow("text") << "u_name" << true << true;
        // u_sn cannot be changed even on an open table, and no field can be changed while the
        // table is closed.
        QTest::newRow("auto-increment, read-only") << "u_sn" << true << false;
        QTest::newRow("closed dataset") << "u_name" << false << false;
    }
    void canModify()
    {
        QFETCH(QString, field);
        QFETCH(bool, open);
        QFETCH(bool, expected);
        if (open)
            table->open();
        QCOMPARE(table->fieldByName(field).canModify(), expected);
    }

    void closingDropsAPendingRecord()
    {
        addEmployees({ QStringLiteral("A") });
        table->open();
        table->edit();
        table->fieldByName(QStringLiteral("u_number")).setValue(QStringLiteral("B"));
        // Closing drops the pending "B" unwritten and leaves the field null.
        table->close();
        QCOMPARE(db->scalar(QStringLiteral("SELECT u_number FROM t_user")).toString(),
            QStringLiteral("A"));
        QVERIFY(table->fieldByName(QStringLiteral("u_number")).isNull());
    }

    // Bound controls hand over their typed text in an update-record hook when the record is
    // posted or settled. It runs once each time, so a text that does not convert is refused
    // once, and the record stays as it was, unwritten.
    void updateRecordHooksRunOncePerPostOrSettle_data()
    {
        QTest::addColumn<DatasetState>("start");
        QTest::addColumn<QString>("command");
        // typed "7" converts, while "1.2.3" is refused. runs is how often the hook must have run.
        QTest::addColumn<QString>("typed"); // the text handed over to u_add1
        QTest::addColumn<int>("runs");
        QTest::addColumn<QString>("message"); // empty: no refusal
        const QString refused
            = QStringLiteral("'1.2.3' is not a valid floating point value for field 'u_add1'");
        QTest::newRow("post of an edit") << DatasetState::Edit << "post"
                                         << "7" << 1 << "";
        QTest::newRow("settle of an edit") << DatasetState::Edit << "settle"
                                           << "7" << 1 << "";
        QTest::newRow("a move settles an edit") << DatasetState::Edit << "next"
                                                << "7" << 1 << "";
        QTest::newRow("settle of an insert") << DatasetState::Insert << "settle"
                                             << "7" << 1 << "";
        QTest::newRow("post, text refused") << DatasetState::Edit << "post"
                                            << "1.2.3" << 1 << refused;
        QTest::newRow("settle, text refused") << DatasetState::Edit << "settle"
                                              << "1.2.3" << 1 << refused;
        QTest::newRow("settle of an insert, text refused") << DatasetState::Insert << "settle"
                                                           << "1.2.3" << 1 << refused;
        // In Browse there is nothing to hand over, so settle does not run the hook and refuses
        // nothing.
        QTest::newRow("settle while browsing") << DatasetState::Browse << "settle"
                                               << "7" << 0 << "";
        QTest::newRow("post while browsing")
            << DatasetState::Browse << "post"
            << "7" << 0 << "ADOTable1: Dataset not in edit or insert mode";
    }
    void updateRecordHooksRunOncePerPostOrSettle()
    {
        QFETCH(DatasetState, start);
        QFETCH(QString, command);
        QFETCH(QString, typed);
        QFETCH(int, runs);
        QFETCH(QString, message);
        addEmployees({ QStringLiteral("A") });
        table->open();
        int hookRuns = 0;
        // Two controls hand over their text; the record counts as changed by that alone.
        table->addUpdateRecordHook([&] {
            ++hookRuns;
            table->fieldByName(QStringLiteral("u_name")).setValue(QStringLiteral("edited"));
            // A text that does not convert is refused here, inside the post or settle that ran the
            // hook.
            table->fieldByName(QStringLiteral("u_add1")).setText(typed);
        });
        if (start == DatasetState::Edit)
            table->edit();
        else if (start == DatasetState::Insert)
            table->append();

        const std::map<QString, std::function<void()>> commands {
            { "post", [&] { table->post(); } },
            { "settle", [&] { table->settle(); } },
            { "next", [&] { table->next(); } },
        };
        QCOMPARE(failure(commands.at(command)), message);
        QCOMPARE(hookRuns, runs);
        // A row is written only when nothing was refused and the table was editing or inserting.
        const bool written = message.isEmpty() && start != DatasetState::Browse;
        // A refusal leaves the table in Edit or Insert, with the record unwritten.
        QCOMPARE(table->state(), written ? DatasetState::Browse : start);
        // A written insert adds a second row next to "name A".
        QCOMPARE(rowCount(), written && start == DatasetState::Insert ? 2 : 1);
        const QList<QVariantList> expected { { QStringLiteral("edited"), 7.0 } };
        // Selects only rows the hook wrote. The first row, "name A" with a NULL u_add1, never
        // matches, so nothing written means an empty list.
        QCOMPARE(
            db->rows(QStringLiteral(
                "SELECT u_name, u_add1 FROM t_user WHERE u_name = 'edited' OR u_add1 NOTNULL")),
            written ? expected : QList<QVariantList>());
    }
};

// The dataset needs no GUI, only the event loop.
QTEST_GUILESS_MAIN(TestDataset)
#include "tst_Dataset.moc"
