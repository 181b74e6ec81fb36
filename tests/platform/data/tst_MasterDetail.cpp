// The salary table following the employee table, and the moments calculated fields are computed.

#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "support/DataFixture.h"

#include <QTest>
#include <functional>

using namespace platform::data;
using fixture::def;
using fixture::failure;

// Covers a salary Table restricted through a DataSource to the current employee's number: what the
// list shows as the master moves or is edited, the order in which pending saves go out, and how
// often onCalcFields runs.
class TestMasterDetail : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<fixture::Database> db;
    std::unique_ptr<Table> employees; // ADOTable2, the master
    std::unique_ptr<DataSource> source; // DataSource2
    std::unique_ptr<Table> salaries; // ADOTable1, the detail
    // Reset just before the operation under test, so only that operation's calculation runs are
    // counted.
    int calcRuns = 0;
    // The m_number text that each calculation run saw. It shows whether the key was filled before
    // the run.
    QStringList numbersSeenByCalc;

    // m_km is the only calculated field here. The others map to m_money columns, and m_u1 sits at
    // position 2, so a later test can insert m_u2 right after it.
    static std::vector<FieldDef> salaryFields()
    {
        auto km = def("m_km", FieldKind::Float);
        km.calculated = true;
        return { def("m_date", FieldKind::DateTime), def("m_number", FieldKind::WideText, 10),
            def("m_u1", FieldKind::Float), def("m_du1", FieldKind::Float), km,
            def("m_sn", FieldKind::WideText, 9) };
    }

    // A null QVariant gives an employee row with no number.
    void addEmployee(const QVariant& number)
    {
        db->exec(QStringLiteral("INSERT INTO t_user (u_number) VALUES (?)"), { number });
    }
    void addSalary(const QString& sn, const QVariant& number)
    {
        // Every salary gets m_u1 = 100 and a null m_du1, so the net pay starts at 100 - 0 = 100
        // (an empty amount counts as 0).
        db->exec(QStringLiteral("INSERT INTO m_money (m_sn, m_number, m_u1) VALUES (?, ?, 100)"),
            { sn, number });
    }
    // Salary rows in the order the salary table stores them: the tests' rows and employees.
    void standardRows(bool withoutNumber = true)
    {
        // Employee "2" is inserted first, but the master is indexed on u_number, so "1" is its
        // first record.
        addEmployee(QStringLiteral("2"));
        addEmployee(QStringLiteral("1"));
        addSalary(QStringLiteral("S21"), QStringLiteral("2"));
        addSalary(QStringLiteral("S11"), QStringLiteral("1"));
        addSalary(QStringLiteral("S12"), QStringLiteral("1"));
        // SX has no employee number. It shows only while the detail is unrestricted, or for an
        // employee with no number.
        if (withoutNumber)
            addSalary(QStringLiteral("SX"), QVariant());
    }
    void makeTables(const std::vector<FieldDef>& salaryDefs = salaryFields())
    {
        employees = fixture::employeeTable(QStringLiteral("u_number"), "ADOTable2");
        source = std::make_unique<DataSource>();
        source->setObjectName(QStringLiteral("DataSource2"));
        source->setDataSet(employees.get());
        salaries = std::make_unique<Table>();
        salaries->setObjectName(QStringLiteral("ADOTable1"));
        salaries->setConnectionString(QString::fromLatin1(fixture::connectionString()));
        salaries->setTableName(QStringLiteral("m_money"));
        // The index on m_number and the master field u_number restrict the detail to the rows
        // whose m_number equals the current employee's u_number.
        salaries->setIndexFieldNames(QStringLiteral("m_number"));
        salaries->setMasterSource(source.get());
        salaries->setMasterFields(QStringLiteral("u_number"));
        salaries->setFieldDefs(salaryDefs);
    }
    // The layout's order: the detail opens first, unrestricted; the master's open links them.
    void openTables()
    {
        salaries->open();
        employees->open();
    }
    void countCalcRuns()
    {
        // The handler counts runs, records the key it saw and computes m_km = m_u1 - m_du1. For
        // S11 that is 100 - 0 = 100.
        salaries->onCalcFields = [this](Dataset& ds) {
            ++calcRuns;
            QVERIFY(ds.fieldByName(QStringLiteral("m_km")).isNull()); // emptied before each run
            numbersSeenByCalc << ds.fieldByName(QStringLiteral("m_number")).displayText();
            Field& km = ds.fieldByName(QStringLiteral("m_km"));
            km.setAsFloat(ds.fieldByName(QStringLiteral("m_u1")).asFloat()
                - ds.fieldByName(QStringLiteral("m_du1")).asFloat());
        };
    }
    QString sn() { return salaries->fieldByName(QStringLiteral("m_sn")).displayText(); }
    QString employeeNumber()
    {
        return employees->fieldByName(QStringLiteral("u_number")).displayText();
    }
    QStringList shownSalaries()
    {
        QStringList result;
        // Each row of the current list is read through calculatedRecordAt at the index of m_sn, so
        // the cursor and the current record stay where they are.
        for (int i = 0; i < salaries->recordCount(); ++i)
            result << salaries
                          ->calculatedRecordAt(
                              i)[size_t(salaries->fieldByName(QStringLiteral("m_sn")).index())]
                          .toString();
        return result;
    }

private slots:
    void init()
    {
        db = std::make_unique<fixture::Database>();
        calcRuns = 0;
        numbersSeenByCalc.clear();
    }
    void cleanup()
    {
        // Torn down in reverse order of reference: the detail points at the source, the source
        // points at the master, and all three use the database.
        salaries.reset();
        source.reset();
        employees.reset();
        db.reset();
    }

    void detailOpensUnrestrictedThenFollowsTheFirstEmployee()
    {
        standardRows();
        makeTables();
        salaries->open();
        // Before the master opens, the detail shows every row in m_number order, with the row that
        // has no number first.
        QCOMPARE(shownSalaries(), (QStringList { "SX", "S11", "S12", "S21" }));
        employees->open();
        QCOMPARE(employeeNumber(), QStringLiteral("1"));
        // Opening the master restricts the list to employee "1".
        QCOMPARE(shownSalaries(), (QStringList { "S11", "S12" }));
        QCOMPARE(sn(), QStringLiteral("S11"));
    }

    void employeeMovesSwitchTheSalaryList()
    {
        standardRows();
        makeTables();
        openTables();
        // Moving the detail to S12 first lets the later prior() show that the list starts again at
        // S11 instead of returning to S12.
        salaries->next();
        employees->next();
        QCOMPARE(employeeNumber(), QStringLiteral("2"));
        QCOMPARE(shownSalaries(), QStringList { "S21" });
        employees->prior();
        QCOMPARE(sn(), QStringLiteral("S11")); // a new list starts at its first record
        QVERIFY(employees->locate(QStringLiteral("u_number"), QStringLiteral("2")));
        QCOMPARE(sn(), QStringLiteral("S21"));
    }

    // Two employees share number "1". Moving between them keeps the list and its current record.
    void theSameNumberKeepsTheSalaryRecord()
    {
        addEmployee(QStringLiteral("1"));
        addEmployee(QStringLiteral("1"));
        addSalary(QStringLiteral("S11"), QStringLiteral("1"));
        addSalary(QStringLiteral("S12"), QStringLiteral("1"));
        makeTables();
        openTables();
        salaries->next();
        employees->next(); // the other employee with the same number
        QCOMPARE(employees->recNo(), 1);
        QCOMPARE(sn(), QStringLiteral("S12"));
        employees->next(); // ">" on the last employee
        QCOMPARE(sn(), QStringLiteral("S12"));
    }

    void withoutANumberTheListIsTheRowsWithoutOne_data()
    {
        QTest::addColumn<bool>("employeeWithoutNumber");
        QTest::newRow("empty employee table") << false;
        QTest::newRow("employee without a number") << true;
    }
    // Neither a null key nor an absent employee matches the empty string, so SE stays out and only
    // SX is listed.
    void withoutANumberTheListIsTheRowsWithoutOne()
    {
        QFETCH(bool, employeeWithoutNumber);
        if (employeeWithoutNumber)
            addEmployee(QVariant());
        addSalary(QStringLiteral("S11"), QStringLiteral("1"));
        addSalary(QStringLiteral("SX"), QVariant());
        addSalary(QStringLiteral("SE"), QStringLiteral(""));
        makeTables();
        openTables();
        QCOMPARE(shownSalaries(), QStringList { "SX" });
    }

    void aNewSalaryRecordTakesTheEmployeeNumber()
    {
        standardRows();
        makeTables();
        openTables();
        // The assertion shows the key is already copied from the master before the new-record
        // handler runs. The handler then sets the same value.
        salaries->onNewRecord = [this](Dataset& ds) {
            QCOMPARE(ds.fieldByName(QStringLiteral("m_number")).displayText(), QStringLiteral("1"));
            ds.fieldByName(QStringLiteral("m_number")).setText(employeeNumber());
        };
        salaries->insert();
        QCOMPARE(salaries->state(), DatasetState::Insert);
        QCOMPARE(
            salaries->fieldByName(QStringLiteral("m_number")).displayText(), QStringLiteral("1"));
        // The copied key does not count as a modification, so leaving the record drops it and
        // m_money keeps its 4 rows.
        QVERIFY(!salaries->isModified());
        salaries->next(); // untouched: dropped
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM m_money")).toInt(), 4);

        salaries->insert();
        // An explicit post writes the row even though nothing was typed. Only m_number is set,
        // because the m_u1 of 100 comes from addSalary, not from the table.
        salaries->post(); // written with the number alone
        const auto rows = db->rows(QStringLiteral("SELECT m_number, m_sn, m_u1 FROM m_money WHERE "
                                                  "rowid = (SELECT max(rowid) FROM m_money)"));
        QCOMPARE(rows[0], (QVariantList { QStringLiteral("1"), QVariant(), QVariant() }));
        // The list is now S11, S12 and the new row.
        QCOMPARE(salaries->recordCount(), 3);
        QCOMPARE(
            salaries->fieldByName(QStringLiteral("m_number")).displayText(), QStringLiteral("1"));
    }

    void editOnAnEmptyListStartsARecordForTheEmployee()
    {
        addEmployee(QStringLiteral("7"));
        makeTables();
        openTables();
        QVERIFY(salaries->isEmpty());
        QVERIFY(source->dataSet() == employees.get());
        // Edit on an empty list turns into an insert for the current employee.
        salaries->edit();
        QCOMPARE(salaries->state(), DatasetState::Insert);
        salaries->fieldByName(QStringLiteral("m_u1")).setText(QStringLiteral("12"));
        employees->next(); // settles the detail: saved with what was typed
        QCOMPARE(db->rows(QStringLiteral("SELECT m_number, m_u1 FROM m_money"))[0],
            (QVariantList { QStringLiteral("7"), 12.0 }));
    }

    void detailSettlesBeforeMaster()
    {
        standardRows();
        db->exec(QStringLiteral("CREATE TABLE log (what TEXT)"));
        // The two triggers log each table's update, so the log shows the order in which the saves
        // reached the database.
        db->exec(QStringLiteral("CREATE TRIGGER lm AFTER UPDATE ON m_money BEGIN INSERT INTO log "
                                "VALUES ('salary'); END"));
        db->exec(QStringLiteral("CREATE TRIGGER lu AFTER UPDATE ON t_user BEGIN INSERT INTO log "
                                "VALUES ('employee'); END"));
        makeTables();
        openTables();
        salaries->edit();
        salaries->fieldByName(QStringLiteral("m_u1")).setText(QStringLiteral("250"));
        employees->edit();
        employees->fieldByName(QStringLiteral("u_name")).setValue(QStringLiteral("陳"));
        // Moving the master saves the pending salary first and then the employee, and then shows
        // employee "2"'s list.
        employees->next();
        QCOMPARE(db->rows(QStringLiteral("SELECT what FROM log ORDER BY rowid")),
            (QList<QVariantList> { { QStringLiteral("salary") }, { QStringLiteral("employee") } }));
        QCOMPARE(shownSalaries(), QStringList { "S21" });
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT m_u1 FROM m_money WHERE m_sn = 'S11'")).toDouble(),
            250.0);
    }

    void aRefusedDetailSaveStopsTheEmployeeMove()
    {
        standardRows();
        // Every update of m_money is aborted, and failure captures the message it raises.
        db->exec(QStringLiteral("CREATE TRIGGER no BEFORE UPDATE ON m_money BEGIN SELECT "
                                "RAISE(ABORT, 'salary refused'); END"));
        makeTables();
        openTables();
        salaries->edit();
        salaries->fieldByName(QStringLiteral("m_u1")).setText(QStringLiteral("250"));
        QCOMPARE(failure([&] { employees->next(); }), QStringLiteral("salary refused"));
        // The refused save keeps the master on its first record and leaves the detail in edit with
        // the typed 250.
        QCOMPARE(employees->recNo(), 0);
        QCOMPARE(salaries->state(), DatasetState::Edit);
        QCOMPARE(
            salaries->fieldByName(QStringLiteral("m_u1")).displayText(), QStringLiteral("250"));
    }

    void changingTheEmployeeNumberSwitchesBeforeThePost()
    {
        standardRows();
        makeTables();
        openTables();
        salaries->edit();
        salaries->fieldByName(QStringLiteral("m_u1")).setText(QStringLiteral("5"));
        employees->edit();
        // Setting the master's key in edit switches the list right away. The employee row is still
        // unsaved, as the count under the old number shows.
        employees->fieldByName(QStringLiteral("u_number")).setValue(QStringLiteral("2"));
        QCOMPARE(shownSalaries(), QStringList { "S21" });
        QCOMPARE(employees->state(), DatasetState::Edit);
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT count(*) FROM t_user WHERE u_number = '1'")).toInt(),
            1);
        // The pending salary change went out under the old number first.
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT m_u1 FROM m_money WHERE m_sn = 'S11'")).toDouble(),
            5.0);
    }

    void salaryNumberSearchOverAllRecords_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("shown");
        QTest::newRow("in the list") << "S12" << true << "S12";
        QTest::newRow("first in order, in the list") << "S1" << true << "S11";
        QTest::newRow("another employee's record") << "S2" << false << "S12";
        QTest::newRow("first match is another employee's") << "S" << false << "S12";
        QTest::newRow("no match") << "Q" << false << "S12";
    }
    void salaryNumberSearchOverAllRecords()
    {
        QFETCH(QString, prefix);
        QFETCH(bool, found);
        QFETCH(QString, shown);
        standardRows();
        // S0 belongs to employee "2", which adds another match that lies outside employee "1"'s
        // list.
        addSalary(QStringLiteral("S0"), QStringLiteral("2"));
        makeTables();
        openTables();
        // The cursor starts on S12, the last of employee "1"'s rows, so a failed search shows up
        // as S12 staying current.
        salaries->last();
        // The search runs over all salary rows. A hit outside the current list returns false and
        // leaves the cursor where it was, and the employee never changes.
        QCOMPARE(salaries->locateInSnapshot(QStringLiteral("m_sn"), prefix), found);
        QCOMPARE(sn(), shown);
        QCOMPARE(employeeNumber(), QStringLiteral("1"));
    }

    void calculatedFieldsRunAtTheirMoments_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("runs");
        QTest::newRow("move") << "next" << 1;
        // prior() on the first record does not move, so nothing is calculated.
        QTest::newRow("step back on the first record") << "prior" << 0;
        QTest::newRow("first") << "first" << 1;
        QTest::newRow("edit begins") << "edit" << 1;
        QTest::newRow("field set") << "set" << 1;
        QTest::newRow("post") << "post" << 1;
        QTest::newRow("cancel") << "cancel" << 1;
        QTest::newRow("delete") << "delete" << 1;
        // An insert calculates once after the key is filled and again after the new-record
        // handler.
        QTest::newRow("insert: key fill, new-record handler") << "insert" << 2;
        QTest::newRow("employee switch") << "employee next" << 1;
        // A new employee has no number, so the list becomes the rows without one.
        QTest::newRow("new employee: the rows without a number") << "employee append" << 1;
    }
    void calculatedFieldsRunAtTheirMoments()
    {
        QFETCH(QString, operation);
        QFETCH(int, runs);
        standardRows();
        makeTables();
        countCalcRuns();
        salaries->open();
        employees->open();
        QVERIFY(calcRuns >= 2); // the first salary row at open, and again for the first employee
        salaries->onNewRecord = [](Dataset& ds) {
            ds.fieldByName(QStringLiteral("m_number")).setText(QStringLiteral("1"));
        };
        // Setting, posting and cancelling need an edit in progress, and posting and cancelling
        // also need a change. That setup runs before the counters are reset.
        const bool editing = operation == QLatin1String("set") || operation == QLatin1String("post")
            || operation == QLatin1String("cancel");
        if (editing)
            salaries->edit();
        if (operation == QLatin1String("post") || operation == QLatin1String("cancel"))
            salaries->fieldByName(QStringLiteral("m_u1")).setText(QStringLiteral("7"));
        calcRuns = 0;
        numbersSeenByCalc.clear();
        const std::map<QString, std::function<void()>> operations {
            { "next", [&] { salaries->next(); } },
            { "prior", [&] { salaries->prior(); } },
            { "first", [&] { salaries->first(); } },
            { "edit", [&] { salaries->edit(); } },
            { "set",
                [&] {
                    salaries->fieldByName(QStringLiteral("m_du1")).setText(QStringLiteral("3"));
                } },
            { "post", [&] { salaries->post(); } },
            { "cancel", [&] { salaries->cancel(); } },
            { "delete", [&] { salaries->deleteRecord(); } },
            { "insert", [&] { salaries->insert(); } },
            { "employee next", [&] { employees->next(); } },
            { "employee append", [&] { employees->append(); } },
        };
        // An operation name missing from the map makes at() throw std::out_of_range.
        operations.at(operation)();
        QCOMPARE(calcRuns, runs);
        if (operation == QLatin1String("insert")) {
            QCOMPARE(numbersSeenByCalc, (QStringList { "1", "1" })); // never before the key is in
            // A new record has empty amounts, so m_km = 0 - 0 = 0.
            QCOMPARE(
                salaries->fieldByName(QStringLiteral("m_km")).displayText(), QStringLiteral("0"));
            // Filling calculated fields does not mark the new record as modified.
            QVERIFY(!salaries->isModified());
        }
        if (operation == QLatin1String("employee append"))
            QCOMPARE(sn(), QStringLiteral("SX"));
    }

    void totalsFollowTypedAmounts()
    {
        // Without SX, a new employee's list is empty.
        standardRows(false);
        auto in = def("m_in", FieldKind::Float);
        in.calculated = true;
        auto fields = salaryFields();
        // m_u2 goes in at position 3, right after m_u1.
        fields.insert(fields.begin() + 3, def("m_u2", FieldKind::Float));
        fields.push_back(in);
        makeTables(fields);
        // Gross pay and net pay of the row being computed, an empty amount counting as 0.
        salaries->onCalcFields = [](Dataset& ds) {
            auto amount = [&](const char* f) { return ds.fieldByName(QLatin1String(f)).asFloat(); };
            // m_in is set before m_km reads it in the same run.
            ds.fieldByName(QStringLiteral("m_in")).setAsFloat(amount("m_u1") + amount("m_u2"));
            ds.fieldByName(QStringLiteral("m_km")).setAsFloat(amount("m_in") - amount("m_du1"));
        };
        openTables();
        // S11: (100 + 0) - 0 = 100.
        QCOMPARE(
            salaries->fieldByName(QStringLiteral("m_km")).displayText(), QStringLiteral("100"));
        salaries->edit();
        salaries->fieldByName(QStringLiteral("m_u2")).setText(QStringLiteral("12.5"));
        salaries->fieldByName(QStringLiteral("m_du1")).setText(QStringLiteral("100.25"));
        // Totals follow each typed amount: 100 + 12.5 = 112.5 gross, 112.5 - 100.25 = 12.25 net.
        QCOMPARE(
            salaries->fieldByName(QStringLiteral("m_km")).displayText(), QStringLiteral("12.25"));
        QCOMPARE(
            salaries->fieldByName(QStringLiteral("m_in")).displayText(), QStringLiteral("112.5"));
        salaries->post();
        QCOMPARE(
            salaries->fieldByName(QStringLiteral("m_km")).displayText(), QStringLiteral("12.25"));
        // Nothing of the totals is written.
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT m_du1 FROM m_money WHERE m_sn = 'S11'")).toDouble(),
            100.25);
        // A new row has only empty amounts, so both totals are 0.
        salaries->insert();
        for (const char* f : { "m_in", "m_km" })
            QCOMPARE(
                salaries->fieldByName(QString::fromLatin1(f)).displayText(), QStringLiteral("0"));
        salaries->cancel();
        employees->append(); // a list without rows: no totals at all
        QVERIFY(salaries->isEmpty());
        QCOMPARE(salaries->fieldByName(QStringLiteral("m_km")).displayText(), QString());
        // A computed field cannot be typed into.
        QVERIFY(!salaries->fieldByName(QStringLiteral("m_km")).canModify());
        // Setting the calculated field fails with a message, which failure returns.
        QVERIFY(!failure([&] {
            salaries->fieldByName(QStringLiteral("m_km")).setAsFloat(1);
        }).isEmpty());
    }

    // Each listed row gets its own calculation. S12 has m_du1 = 40, giving 100 - 40 = 60 at
    // position 1, while the current S11 keeps its 100.
    void rowsOfOtherPositionsGetTheirOwnTotals()
    {
        standardRows();
        db->exec(QStringLiteral("UPDATE m_money SET m_du1 = 40 WHERE m_sn = 'S12'"));
        makeTables();
        countCalcRuns();
        openTables();
        const int km = salaries->fieldByName(QStringLiteral("m_km")).index();
        QCOMPARE(salaries->calculatedRecordAt(1)[size_t(km)].toDouble(), 60.0);
        QCOMPARE(salaries->fieldByName(QStringLiteral("m_km")).asFloat(),
            100.0); // current row untouched
        QCOMPARE(sn(), QStringLiteral("S11"));
    }
};

// Runs the test slots under a core application, with no GUI objects.
QTEST_GUILESS_MAIN(TestMasterDetail)
#include "tst_MasterDetail.moc"
