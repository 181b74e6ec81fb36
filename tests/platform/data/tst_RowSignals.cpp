// Row reads and row signals, as a grid over the dataset uses them: a grid that keeps its own
// row count from the signals alone must always agree with the dataset, and read the right row;
// a row that comes or goes is announced while the dataset still has the rows as they stood.
// Over a detail table the grid's own model is checked as well, by Qt's model tester.

#include "platform/data/DataSource.h"
#include "platform/data/Dataset.h"
#include "platform/data/Table.h"
#include "platform/forms/DbGridModel.h"
#include "support/DataFixture.h"

#include <QAbstractItemModelTester>
#include <QTest>
#include <functional>
#include <map>

using namespace platform::data;

namespace {

// What a grid model keeps: its row count, followed through the fine signals only, checked at
// every signal against what the dataset says; and a log of the signals. An announcement must be
// followed by its report, with nothing between.
class GridProbe : public QObject {
public:
    explicit GridProbe(Dataset& ds)
        : m_ds(ds)
    {
        // The counts are read from the dataset only here and on a reset; from then on the signals
        // alone move them.
        m_rows = ds.rowsInView();
        m_current = ds.currentInView();
        // rowsChanged is the full reset: the only signal after which the row count is read again.
        connect(&ds, &Dataset::rowsChanged, this, [this] {
            m_rows = m_ds.rowsInView();
            log(QStringLiteral("reset"));
        });
        connect(&ds, &Dataset::rowAboutToBeInserted, this, [this](int p) {
            announce(QStringLiteral("ins %1").arg(p));
            // An insert may be announced at m_rows, which means after the last row.
            QVERIFY(p >= 0 && p <= m_rows);
        });
        connect(&ds, &Dataset::rowInserted, this, [this](int p) {
            report(QStringLiteral("ins %1").arg(p));
            // The count moves before check so it is compared with the dataset as it now stands.
            ++m_rows;
            check(p);
        });
        connect(&ds, &Dataset::rowAboutToBeRemoved, this, [this](int p) {
            announce(QStringLiteral("rem %1").arg(p));
            // A removal must name a row that still exists.
            QVERIFY(p >= 0 && p < m_rows);
        });
        connect(&ds, &Dataset::rowRemoved, this, [this](int p) {
            report(QStringLiteral("rem %1").arg(p));
            --m_rows;
            // Only the count is checked, as the removed position no longer names a row.
            check(-1);
        });
        connect(&ds, &Dataset::rowValuesChanged, this, [this](int p) {
            // A values change leaves the count alone but must name a row in range.
            check(p);
            log(QStringLiteral("chg %1").arg(p));
        });
        connect(&ds, &Dataset::currentRowMoved, this, [this](int from, int to) {
            // from must be the current row last seen and to the dataset's current row now; -1
            // means no current row.
            QCOMPARE(from, m_current);
            QCOMPARE(to, m_ds.currentInView());
            m_current = to;
            QVERIFY(to >= -1 && to < m_rows);
            log(QStringLiteral("cur %1>%2").arg(from).arg(to));
        });
    }
    // std::exchange hands back the log and leaves it empty, so each comparison sees only the
    // signals since the last take.
    QStringList take() { return std::exchange(m_log, {}); }
    int current() const { return m_current; }

private:
    void check(int position)
    {
        QCOMPARE(m_rows, m_ds.rowsInView());
        if (position >= 0)
            QVERIFY(position < m_rows);
    }
    void log(const QString& s)
    {
        // Any signal logged while a change is announced but not yet reported fails, naming both.
        QVERIFY2(m_announced.isEmpty(), qPrintable(m_announced + " then " + s));
        m_log << s;
    }
    // Before the change: nothing has changed yet.
    void announce(const QString& change)
    {
        QVERIFY2(m_announced.isEmpty(), qPrintable(m_announced + " then " + change));
        // At announcement the dataset must still have the old row count.
        check(-1);
        m_announced = change;
    }
    void report(const QString& change)
    {
        // The report must match the announcement exactly in kind and position; clearing it lets
        // the next signal through.
        QCOMPARE(m_announced, change);
        m_announced.clear();
        log(change);
    }

    Dataset& m_ds;
    // Empty when no change is open between announcement and report.
    QString m_announced;
    int m_rows = 0;
    int m_current = -1;
    QStringList m_log;
};

} // namespace

class TestRowSignals : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<fixture::Database> db;
    std::unique_ptr<Table> table;

    // Each employee gets the name "name " plus its number and a fixed u_add1 of 2.5.
    void addEmployees(const QStringList& numbers)
    {
        for (const QString& n : numbers)
            db->exec(
                QStringLiteral("INSERT INTO t_user (u_name, u_number, u_add1) VALUES (?, ?, 2.5)"),
                { QStringLiteral("name ") + n, n });
    }
    // The u_number column of each row in view as storedRowInView() reads it; "*" for the
    // pending one.
    QStringList numbersInView(int rows)
    {
        const int col = table->fieldByName(QStringLiteral("u_number")).index();
        QStringList out;
        for (int p = 0; p < rows; ++p) {
            const auto v = table->storedRowInView(p);
            // The pending insert row has no stored values, so it shows as "*" at the insert
            // position.
            out << (table->state() == DatasetState::Insert && p == table->insertPosition()
                    ? QStringLiteral("*")
                    : v[size_t(col)].toString());
        }
        return out;
    }

private slots:
    void init()
    {
        db = std::make_unique<fixture::Database>();
        // The employee table is indexed on u_number, so rows are viewed in number order.
        table = fixture::employeeTable(QStringLiteral("u_number"));
    }
    void cleanup()
    {
        table.reset();
        // Torn down in the reverse order of init.
        db.reset();
    }

    void storedRowInViewReadsAnyRowWithoutMoving()
    {
        addEmployees({ QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B") });
        table->open();
        table->moveTo(1);
        // Inserted as C, A, B, the rows read back in index order.
        QCOMPARE(numbersInView(3), (QStringList { "A", "B", "C" }));
        // The reads leave the current record where moveTo put it.
        QCOMPARE(table->recNo(), 1);
        const auto values = table->storedRowInView(2);
        // One value per field of the table.
        QCOMPARE(int(values.size()), table->fieldCount());
        Field& add1 = table->fieldByName(QStringLiteral("u_add1"));
        QCOMPARE(add1.textOf(values[size_t(add1.index())]), QStringLiteral("2.5"));
        // Field 0, u_sn, reads the same text from the stored row as from the calculated record of
        // the same row.
        QCOMPARE(table->fieldByName(QStringLiteral("u_sn")).textOf(values[0]),
            table->fieldByName(QStringLiteral("u_sn")).textOf(table->calculatedRecordAt(2)[0]));
        // Out of range: nulls, never a fault.
        for (const QVariant& v : table->storedRowInView(3))
            QVERIFY(v.isNull());

        // The edit buffer is not what the snapshot holds.
        table->edit();
        table->fieldByName(QStringLiteral("u_number")).setValue(QStringLiteral("Z"));
        // The edit is in the buffer only; the stored row still reads "A".
        QCOMPARE(numbersInView(3), (QStringList { "A", "B", "C" }));
        // Cancel drops the pending edit before the test ends.
        table->cancel();
    }

    void textOfIsWhatTheFieldShows()
    {
        addEmployees({ QStringLiteral("A") });
        table->open();
        table->edit();
        for (const char* name : { "u_number", "u_indate", "u_add1", "u_sn" }) {
            Field& f = table->fieldByName(QString::fromLatin1(name));
            // Fields that cannot be modified are only compared, not written.
            if (f.canModify())
                f.setText(f.kind() == FieldKind::DateTime ? QStringLiteral("3/4/2021 10:30:00")
                                                          : QStringLiteral("12.25"));
            // textOf applied to the field's value must give the same text the field displays.
            QCOMPARE(f.textOf(f.value()), f.displayText());
        }
    }

    void insertAppendPostAndCancelReportSingleRows()
    {
        addEmployees({ QStringLiteral("B"), QStringLiteral("D") });
        table->open();
        // The probe is attached after open, so its first log entry is the move below.
        GridProbe grid(*table);
        table->moveTo(1);
        QCOMPARE(grid.take(), (QStringList { "cur 0>1" }));

        // An insert stands before the current row, the rows from there one further down.
        table->insert();
        // The insert is announced at the current position 1, and the current row stays 1, so no
        // cur entry follows.
        QCOMPARE(grid.take(), (QStringList { "ins 1" }));
        QCOMPARE(numbersInView(3), (QStringList { "B", "*", "D" }));
        QCOMPARE(grid.current(), 1);
        table->fieldByName(QStringLiteral("u_number")).setValue(QStringLiteral("E"));
        table->post(); // sorted: it lands last; the rows between shift up
        // Before the post the view was B, *, D and afterwards it is B, D, E, so positions 1 and 2
        // both change and the current row follows E to 2.
        QCOMPARE(grid.take(), (QStringList { "chg 1", "chg 2", "cur 1>2" }));
        QCOMPARE(numbersInView(3), (QStringList { "B", "D", "E" }));

        table->append();
        // Append inserts after the last row and moves the current row onto it.
        QCOMPARE(grid.take(), (QStringList { "ins 3", "cur 2>3" }));
        table->cancel();
        // Only the removal is checked; what follows it is not.
        QCOMPARE(grid.take().first(), QStringLiteral("rem 3"));

        table->first();
        // Discards the signals of first().
        grid.take();
        table->append();
        table->fieldByName(QStringLiteral("u_number")).setValue(QStringLiteral("A"));
        table->post(); // from the end to the top
        // The new "A" row sorts from position 3 to the top, so all four positions change and the
        // current row follows it to 0.
        QCOMPARE(grid.take(),
            (QStringList { "ins 3", "cur 0>3", "chg 0", "chg 1", "chg 2", "chg 3", "cur 3>0" }));
        QCOMPARE(numbersInView(4), (QStringList { "A", "B", "D", "E" }));
        // The database now holds B, D, E and A.
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM t_user")).toInt(), 4);
    }

    void editAndDeleteReportSingleRows()
    {
        addEmployees({ QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") });
        table->open();
        GridProbe grid(*table);
        table->moveTo(1);
        grid.take();

        table->edit();
        table->fieldByName(QStringLiteral("u_name")).setValue(QStringLiteral("x"));
        table->post();
        // A posted edit is reported as one change at the current row.
        QCOMPARE(grid.take(), (QStringList { "chg 1" }));

        table->edit();
        table->fieldByName(QStringLiteral("u_name")).setValue(QStringLiteral("y"));
        table->cancel();
        // Cancel also reports the row, its values going back to what is stored.
        QCOMPARE(grid.take(), (QStringList { "chg 1" }));

        table->edit();
        table->post(); // nothing set, nothing written
        QCOMPARE(grid.take(), QStringList());

        table->deleteRecord();
        // Deleting the current row removes position 1, leaving A and C.
        QCOMPARE(grid.take(), (QStringList { "rem 1" }));
        QCOMPARE(numbersInView(2), (QStringList { "A", "C" }));

        table->close();
        // Close and open each come as a reset, with the current row going to -1 and back to 0.
        QCOMPARE(grid.take(), (QStringList { "reset", "cur 1>-1" }));
        table->open();
        QCOMPARE(grid.take(), (QStringList { "reset", "cur -1>0" }));
    }

    // A grid over a detail table: the master moves, a row is written out of the master's view
    // (or kept in it) by the clerk or by the database itself, a new row is dropped. The model Qt
    // views use is checked by Qt's tester along with the probe.
    void aDetailGridFollowsItsMaster_data()
    {
        // operation names an entry in the test's map; trigger, when not empty, completes a CREATE
        // TRIGGER statement run before the tables open.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("trigger");
        // Employee 2 has the single salary T1, so the detail is re-read with one row.
        QTest::newRow("the master moves")
            << "employee next" << QStringList { "reset" } << 1 << QString();
        QTest::newRow("the master moves from a new row")
            << "insert, employee next" << QStringList { "ins 0", "rem 0", "reset" } << 1
            << QString();
        QTest::newRow("edited to another master's key")
            << "edit to 2" << QStringList { "rem 0" } << 1 << QString();
        QTest::newRow("appended with another master's key")
            << "append to 2" << QStringList { "ins 2", "cur 0>2", "rem 2", "cur 2>0" } << 2
            << QString();
        QTest::newRow("a new row dropped")
            << "insert, cancel" << QStringList { "ins 0", "rem 0" } << 2 << QString();
        // The database keeps other values than were written: only what it keeps counts.
        QTest::newRow("moved away by the database")
            << "edit sn" << QStringList { "rem 0" } << 1
            << "AFTER UPDATE ON m_money BEGIN UPDATE m_money SET m_number = '2' WHERE rowid = "
               "new.rowid; END";
        QTest::newRow("edited away, kept by the database")
            << "edit to 2" << QStringList { "chg 0" } << 2
            << "AFTER UPDATE ON m_money BEGIN UPDATE m_money SET m_number = '1' WHERE rowid = "
               "new.rowid; END";
        QTest::newRow("appended away, kept by the database")
            << "append to 2" << QStringList { "ins 2", "cur 0>2", "chg 2" } << 3
            << "AFTER INSERT ON m_money BEGIN UPDATE m_money SET m_number = '1' WHERE rowid = "
               "new.rowid; END";
    }
    void aDetailGridFollowsItsMaster()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, expected);
        QFETCH(int, rows);
        QFETCH(QString, trigger);
        // Employee 1 owns S1 and S2, employee 2 owns T1.
        db->exec(QStringLiteral("INSERT INTO t_user (u_number) VALUES ('1'), ('2');"
                                "INSERT INTO m_money (m_sn, m_number) VALUES ('S1', '1'), "
                                "('S2', '1'), ('T1', '2')"));
        if (!trigger.isEmpty())
            db->exec(QStringLiteral("CREATE TRIGGER t ") + trigger);
        auto employees = fixture::employeeTable(QStringLiteral("u_number"), "ADOTable2");
        DataSource source;
        source.setDataSet(employees.get());
        Table salaries;
        salaries.setObjectName(QStringLiteral("ADOTable1"));
        salaries.setConnectionString(QString::fromLatin1(fixture::connectionString()));
        salaries.setTableName(QStringLiteral("m_money"));
        // The detail is sorted by m_number and tied to the master's u_number.
        salaries.setIndexFieldNames(QStringLiteral("m_number"));
        salaries.setMasterSource(&source);
        salaries.setMasterFields(QStringLiteral("u_number"));
        salaries.setFieldDefs({ fixture::def("m_sn", FieldKind::WideText, 9),
            fixture::def("m_number", FieldKind::WideText, 10) });
        salaries.open();
        employees->open();
        // With employee 1 current, the detail shows its two salaries.
        QCOMPARE(salaries.rowsInView(), 2);
        platform::forms::DbGridModel model;
        model.link().setDataset(&salaries);
        // The tester checks the model against Qt's model rules on every change and reports
        // failures through QtTest.
        QAbstractItemModelTester tester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Attached after both tables open, so the log holds only the operation's signals.
        GridProbe grid(salaries);
        Field& number = salaries.fieldByName(QStringLiteral("m_number"));

        const std::map<QString, std::function<void()>> operations {
            { "employee next", [&] { employees->next(); } },
            { "insert, employee next",
                [&] {
                    salaries.insert();
                    employees->next();
                } },
            { "insert, cancel",
                [&] {
                    salaries.insert();
                    salaries.cancel();
                } },
            { "edit to 2",
                [&] {
                    salaries.edit();
                    number.setValue(QStringLiteral("2"));
                    salaries.post();
                } },
            { "append to 2",
                [&] {
                    salaries.append();
                    salaries.fieldByName(QStringLiteral("m_sn")).setValue(QStringLiteral("S3"));
                    number.setValue(QStringLiteral("2"));
                    salaries.post();
                } },
            { "edit sn",
                [&] {
                    salaries.edit();
                    salaries.fieldByName(QStringLiteral("m_sn")).setValue(QStringLiteral("S9"));
                    salaries.post();
                } },
        };
        // std::map::at throws for a name not in the map.
        operations.at(operation)();
        QCOMPARE(grid.take(), expected);
        QCOMPARE(salaries.rowsInView(), rows);
        // The grid model's row count agrees with the dataset.
        QCOMPARE(model.rowCount(), rows);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestRowSignals)
#include "tst_RowSignals.moc"
