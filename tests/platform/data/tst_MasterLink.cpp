// The master-detail link on its own terms: a data source given another dataset moves the detail
// to the new master, and either side may be destroyed first without the other noticing.

#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "support/DataFixture.h"

#include <QTest>

using namespace platform::data;
using fixture::def;

// Checks a salary detail table that follows an employee master through a DataSource, using two
// employee tables from the fixture over the same employees 1 and 2. Before each test, init seeds
// the database, links the detail to the first master and opens all three tables, leaving the
// second master on its last employee. cleanup resets them detail first and the database last.
// salaryNumbers reads what the detail shows, so each check compares the salary numbers the current
// master row selects.
class TestMasterLink : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<fixture::Database> db;
    std::unique_ptr<Table> first; // a master
    std::unique_ptr<Table> second; // another master over the same employees
    std::unique_ptr<DataSource> source;
    std::unique_ptr<Table> salaries; // the detail

    // Takes column 0 of each row in view through storedRowInView. With the field defs from init,
    // that column is m_sn, so the result is the salary numbers in view order.
    QStringList salaryNumbers()
    {
        QStringList numbers;
        for (int i = 0; i < salaries->recordCount(); ++i)
            numbers << salaries->storedRowInView(i)[0].toString();
        return numbers;
    }

private slots:
    void init()
    {
        db = std::make_unique<fixture::Database>();
        // Employee 1 owns S11 and S12 and employee 2 owns S21, so the list the detail shows tells
        // which master row drives it.
        db->exec(QStringLiteral("INSERT INTO t_user (u_number) VALUES ('1'), ('2'); "
                                "INSERT INTO m_money (m_sn, m_number) VALUES ('S11', '1'), "
                                "('S12', '1'), ('S21', '2')"));
        first = fixture::employeeTable(QStringLiteral("u_number"), "ADOTable2");
        second = fixture::employeeTable(QStringLiteral("u_number"), "ADOTable3");
        source = std::make_unique<DataSource>();
        source->setDataSet(first.get());
        salaries = std::make_unique<Table>();
        salaries->setObjectName(QStringLiteral("ADOTable1"));
        salaries->setConnectionString(QString::fromLatin1(fixture::connectionString()));
        salaries->setTableName(QStringLiteral("m_money"));
        salaries->setIndexFieldNames(QStringLiteral("m_number"));
        salaries->setFieldDefs(
            { def("m_sn", FieldKind::WideText, 9), def("m_number", FieldKind::WideText, 10) });
        // The detail is linked to source rather than to first, so the master can be swapped by
        // changing only the source's dataset.
        salaries->setMasterSource(source.get());
        salaries->setMasterFields(QStringLiteral("u_number"));
        salaries->open();
        first->open();
        second->open();
        // second sits on employee 2 while first stays on employee 1, so the swap must change the
        // detail from S11, S12 to S21.
        second->last();
    }
    void cleanup()
    {
        salaries.reset();
        source.reset();
        second.reset();
        first.reset();
        db.reset();
    }

    void aSourceGivenAnotherDatasetMovesTheDetailToIt()
    {
        QCOMPARE(salaryNumbers(), (QStringList { "S11", "S12" }));
        source->setDataSet(second.get());
        QCOMPARE(salaryNumbers(), QStringList { "S21" });
        first->next(); // no longer its master
        QCOMPARE(salaryNumbers(), QStringList { "S21" });
        // Only moving the new master brings employee 1's salaries back.
        second->first();
        QCOMPARE(salaryNumbers(), (QStringList { "S11", "S12" }));
        // A new detail record takes the new master's number.
        salaries->append();
        QCOMPARE(salaries->fieldByName(QStringLiteral("m_number")).asString(), QStringLiteral("1"));
        // Cancelling drops the appended row, so nothing is written.
        salaries->cancel();
    }

    void eitherSideMayGoFirst_data()
    {
        QTest::addColumn<bool>("masterFirst");
        QTest::newRow("master destroyed first") << true;
        QTest::newRow("detail destroyed first") << false;
    }
    void eitherSideMayGoFirst()
    {
        QFETCH(bool, masterFirst);
        if (masterFirst) {
            // source still points at the destroyed master.
            first.reset();
            // The detail keeps the rows it showed and works on.
            QCOMPARE(salaryNumbers(), (QStringList { "S11", "S12" }));
            salaries->append();
            salaries->fieldByName(QStringLiteral("m_sn")).setValue(QStringLiteral("S13"));
            salaries->post();
            // The three seeded rows plus S13 make four, so the post reached the database with no
            // master left.
            QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM m_money")).toInt(), 4);
        } else {
            // With the detail gone, the master moves, edits and posts on its own, changing
            // employee 2's number to 3.
            salaries.reset();
            first->next();
            first->edit();
            first->fieldByName(QStringLiteral("u_number")).setValue(QStringLiteral("3"));
            first->post();
            QCOMPARE(
                first->fieldByName(QStringLiteral("u_number")).asString(), QStringLiteral("3"));
        }
    }
};

QTEST_GUILESS_MAIN(TestMasterLink)
#include "tst_MasterLink.moc"
