// The forms' tables and queries at start-up and at the end of the program, over a real
// database file, a missing one and one without the program's tables.

#include "common/NotFound.h"
#include "employees/TUser_p.h"
#include "employees/Tqeluser.h"
#include "payroll/TQel_p.h"
#include "payslip/Repost1_p.h"
#include "platform/forms/Application.h"
#include "platform/forms/LayoutLoader.h"
#include "platform/forms/MessageBox.h"
#include "shell/Startup.h"
#include "shell/TMain_p.h"
#include "support/DataFixture.h"

#include <QScopeGuard>
#include <QtTest>

#include <memory>

using namespace platform::forms;
using platform::data::DatasetState;

namespace {

// Display text of the named field in the dataset's current record.
QString text(const platform::data::Dataset* dataset, const char* field)
{
    return dataset->fieldByName(QString::fromLatin1(field)).displayText();
}

} // namespace

class FormDataTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpOpensTheFormsDatasets();
    void theEmployeeFormDeclaresItsFields_data();
    void theEmployeeFormDeclaresItsFields();
    void thePayslipQueryComputesItsTotals();
    void startUpWithoutTheProgramsData_data();
    void startUpWithoutTheProgramsData();
    void pendingChangesAreNotWrittenAtTheEnd();
    void theNotFoundNotice();

private:
    std::unique_ptr<fixture::Database> m_database;
};

void FormDataTest::init()
{
    // A fixed 96 dpi for the loaded layouts, set back to 0 in cleanup.
    LayoutLoader::setLogicalDpi(96);
    m_database = std::make_unique<fixture::Database>();
    // Stored out of number order, so the payroll form's order shows.
    m_database->exec(QStringLiteral("INSERT INTO t_user (u_name, u_number) VALUES "
                                    "('乙', 'E02'), ('甲', 'E01'), ('丙', 'E03')"));
    // t_user holds E02, E01, E03 in that order, so the employee form's first record is E02 and the
    // payroll form's is E01. E01 owns S1 and S2, E02 owns S3, and E03 has no salary record; the
    // NULLs show how the totals treat missing amounts.
    m_database->exec(QStringLiteral(
        "INSERT INTO m_money (m_sn, m_number, m_i1, m_i2, m_u1, m_u2, m_di1, m_du1, m_du2) VALUES "
        "('S3', 'E02', 10, NULL, 10, NULL, NULL, 1, NULL), "
        "('S1', 'E01', 600, 50, 500, 12.5, 120, 100, 0.25), "
        "('S2', 'E01', 1, NULL, 1, NULL, NULL, NULL, NULL)"));
}

void FormDataTest::cleanup()
{
    m_database.reset();
    LayoutLoader::setLogicalDpi(0);
    // The test's Application, and the forms with it, is gone by now, and the global payroll form
    // pointer must have been cleared.
    QCOMPARE(TQel, nullptr);
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

void FormDataTest::startUpOpensTheFormsDatasets()
{
    // Records message boxes instead of showing them; start-up with the full database must produce
    // none.
    BoxRecorder boxes;
    Application application;
    setUpPelmora(application);
    QVERIFY(createPelmoraForms(application));
    QVERIFY(boxes.boxes().isEmpty());

    // The employee form browses the whole table in the database's order.
    QVERIFY(TUser->ADOTable1->isActive());
    QCOMPARE(TUser->DataSource1->dataSet(), TUser->ADOTable1);
    QCOMPARE(TUser->ADOTable1->recordCount(), 3);
    QCOMPARE(text(TUser->ADOTable1, "u_number"), QStringLiteral("E02"));

    // The payroll form: the first employee by number, with that employee's first salary record
    // and its totals.
    QCOMPARE(TQel->DataSource1->dataSet(), TQel->ADOTable1);
    QCOMPARE(TQel->DataSource2->dataSet(), TQel->ADOTable2);
    // The salary table follows the employee table through DataSource2, so it holds only the
    // current employee's records: 2 for E01.
    QCOMPARE(TQel->ADOTable1->masterSource(), TQel->DataSource2);
    QCOMPARE(text(TQel->ADOTable2, "u_number"), QStringLiteral("E01"));
    QCOMPARE(text(TQel->ADOTable2, "u_name"), QStringLiteral("甲"));
    QCOMPARE(TQel->ADOTable1->recordCount(), 2);
    QCOMPARE(text(TQel->ADOTable1, "m_sn"), QStringLiteral("S1"));
    const QStringList totals = { "m_i10", "m_u10", "m_di8", "m_du8", "m_in", "m_um", "m_km" };
    QStringList shown;
    for (const QString& total : totals)
        shown << TQel->ADOTable1->fieldByName(total).displayText();
    // For S1 the expected totals work out as m_i10 = 600 + 50, m_u10 = m_in = 500 + 12.5, m_du8 =
    // m_um = 100 + 0.25, m_di8 = 120 and m_km = 512.5 − 100.25 = 412.25.
    QCOMPARE(shown, QStringList({ "650", "512.5", "120", "100.25", "512.5", "100.25", "412.25" }));
    TQel->ADOTable1->next();
    QCOMPARE(text(TQel->ADOTable1, "m_sn"), QStringLiteral("S2"));
    // S2 has only m_u1 = 1, with the rest NULL, and m_km comes out as 1.
    QCOMPARE(text(TQel->ADOTable1, "m_km"), QStringLiteral("1"));
    // Moving the employee table to E02 moves the salary table to E02's only record, S3, where 10 −
    // 1 gives m_km 9.
    TQel->ADOTable2->next();
    QCOMPARE(text(TQel->ADOTable1, "m_sn"), QStringLiteral("S3"));
    QCOMPARE(text(TQel->ADOTable1, "m_km"), QStringLiteral("9"));

    // The list dialog's query takes the table's own columns.
    QVERIFY(qeluser1->ADOQuery1->isActive());
    QCOMPARE(qeluser1->DataSource1->dataSet(), qeluser1->ADOQuery1);
    QCOMPARE(qeluser1->ADOQuery1->recordCount(), 3);
    QCOMPARE(qeluser1->ADOQuery1->field(0).fieldName(), QStringLiteral("u_sn"));

    // The payslip query waits for the print command, with its stored text.
    QVERIFY(!Repost1->ADOQuery1->isActive());
    QCOMPARE(Repost1->DataSource1->dataSet(), Repost1->ADOQuery1);
    // The stored text has m_sn="1" written in rather than a parameter, and no parameters are
    // declared.
    QCOMPARE(Repost1->ADOQuery1->sql(),
        QStringList({ "SELECT *",
            "FROM t_user INNER JOIN m_money ON t_user.u_number = m_money.m_number  WHERE "
            "m_money.m_sn=\"1\";" }));
    QVERIFY(Repost1->ADOQuery1->parameters().empty());
    // All 56 fields are declared while the query is still closed.
    QCOMPARE(Repost1->ADOQuery1->fieldCount(), 56);
}

void FormDataTest::theEmployeeFormDeclaresItsFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("title"); // display label, or the name where there is none
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("inGrid");
    QTest::addColumn<bool>("readOnly");

    // Only u_sn is read-only; the rows kept out of the grid have width 0, and fields without a
    // display label keep their name as the title.
    QTest::newRow("u_sn") << "u_sn"
                          << "u_sn" << 0 << false << true;
    QTest::newRow("u_name") << "u_name"
                            << "員工姓名" << 9 << true << false;
    QTest::newRow("u_number") << "u_number"
                              << "員工編號" << 9 << true << false;
    QTest::newRow("u_title") << "u_title"
                             << "職位名稱" << 17 << true << false;
    QTest::newRow("u_lv") << "u_lv"
                          << "職等" << 7 << true << false;
    QTest::newRow("u_class") << "u_class"
                             << "職級" << 7 << true << false;
    QTest::newRow("u_indate") << "u_indate"
                              << "到職日期" << 13 << true << false;
    QTest::newRow("u_add1") << "u_add1"
                            << "加班一級" << 0 << false << false;
    QTest::newRow("u_add2") << "u_add2"
                            << "u_add2" << 0 << false << false;
    QTest::newRow("u_add3") << "u_add3"
                            << "u_add3" << 0 << false << false;
}

void FormDataTest::theEmployeeFormDeclaresItsFields()
{
    QFETCH(QString, field);
    QFETCH(QString, title);
    QFETCH(int, width);
    QFETCH(bool, inGrid);
    QFETCH(bool, readOnly);

    // Each data row starts a full application and builds all the forms to check one field.
    Application application;
    setUpPelmora(application);
    QVERIFY(createPelmoraForms(application));
    const auto* table = TUser->ADOTable1;
    QCOMPARE(table->fieldCount(), 10);
    const platform::data::Field& f = table->fieldByName(field);
    const QStringList order = { "u_sn", "u_name", "u_number", "u_title", "u_lv", "u_class",
        "u_indate", "u_add1", "u_add2", "u_add3" };
    // The index checks that the fields keep the declared order.
    QCOMPARE(f.index(), order.indexOf(field));
    QCOMPARE(f.displayName(), title);
    QCOMPARE(f.displayWidth(), width);
    QCOMPARE(f.visible(), inGrid);
    QCOMPARE(f.readOnly(), readOnly);
    QCOMPARE(f.alignment(), Qt::Alignment(Qt::AlignRight));
    // The payroll form's employee table keeps the record's defaults.
    const platform::data::Field& plain = TQel->ADOTable2->fieldByName(field);
    QCOMPARE(plain.index(), f.index());
    QCOMPARE(plain.displayName(), field);
    QVERIFY(plain.visible());
}

void FormDataTest::thePayslipQueryComputesItsTotals()
{
    BoxRecorder boxes;
    Application application;
    setUpPelmora(application);
    QVERIFY(createPelmoraForms(application));
    auto* query = Repost1->ADOQuery1;
    // The stored text is replaced by a query that takes the salary number as the :usersn
    // parameter, set to S1 before opening.
    query->clearSql();
    query->addSqlLine(QStringLiteral("SELECT * FROM t_user INNER JOIN m_money ON t_user.u_number "
                                     "= m_money.m_number WHERE m_money.m_sn = :usersn"));
    query->paramByName(QStringLiteral("usersn")).value = QStringLiteral("S1");
    query->open();
    QCOMPARE(text(query, "u_name"), QStringLiteral("甲"));
    QCOMPARE(text(query, "m_u10"), QStringLiteral("512.5"));
    // The same totals the payroll form shows for S1, now computed through this query.
    QCOMPARE(text(query, "m_km"), QStringLiteral("412.25"));
    QVERIFY(boxes.boxes().isEmpty());
}

void FormDataTest::startUpWithoutTheProgramsData_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QStringList>("messages"); // "$FILE" stands for the missing file's path

    // Five messages, one for each dataset opened at start-up, each naming the missing file.
    const QString missing = QStringLiteral("Could not find file '$FILE'");
    QTest::newRow("no database file")
        << false << QStringList({ missing, missing, missing, missing, missing });
    // The messages tell the datasets apart: the employee form's table, the payroll form's
    // salary table then its employee table, the list dialog's query while it loads and again
    // from its form-create event.
    QTest::newRow("a database without the tables")
        << true
        << QStringList({ "no such table: t_user.", "no such table: m_money.",
               "no such table: t_user.", "no such table: t_user.", "no such table: t_user." });
}

void FormDataTest::startUpWithoutTheProgramsData()
{
    QFETCH(bool, fileExists);
    QFETCH(QStringList, messages);

    // Drops the fixture's database, so the program finds only what this test puts in the temporary
    // folder.
    m_database.reset();
    QTemporaryDir folder;
    const QString previous = QDir::currentPath();
    // The expected messages name borvoqel.mdb in the current folder, so the temporary folder is
    // made current; the previous folder is restored after the run.
    QDir::setCurrent(folder.path());
    const QString file = QDir::current().absoluteFilePath(QStringLiteral("borvoqel.mdb"));
    // An empty file stands for a database with none of the program's tables.
    if (fileExists) {
        QFile empty(file);
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }
    // toNativeSeparators matches the path as the messages print it.
    messages.replaceInStrings(QStringLiteral("$FILE"), QDir::toNativeSeparators(file));

    BoxRecorder boxes;
    QList<Box> beforeTheMenu;
    bool menuShown = false;
    // Runs once runPelmora's event loop has started, so the boxes recorded up to this point are
    // the ones from start-up.
    QTimer::singleShot(0, [&] {
        // The guard closes the main form even when a QVERIFY below returns early, so runPelmora
        // still returns.
        const auto end = qScopeGuard([] { tMain->Close(); });
        beforeTheMenu = boxes.boxes();
        menuShown = tMain->isVisible();
        // The forms can still be shown over their closed tables.
        tMain->Button2->click();
        QVERIFY(TQel->isVisible());
        QVERIFY(!TQel->ADOTable1->isActive());
    });
    const int exitCode = runPelmora();
    QDir::setCurrent(previous);

    QCOMPARE(exitCode, 0);
    QVERIFY(menuShown);
    QStringList texts;
    for (const Box& box : std::as_const(beforeTheMenu)) {
        QCOMPARE(box.kind, BoxKind::Error);
        QCOMPARE(box.caption, QStringLiteral("Pelmora"));
        texts << box.text;
    }
    QCOMPARE(texts, messages);
    // No further boxes appear after the menu is shown, not even when the payroll form opens over
    // its closed tables.
    QCOMPARE(boxes.boxes().size(), beforeTheMenu.size());
    // Start-up never creates a missing database file.
    QCOMPARE(QFileInfo::exists(file), fileExists);
}

void FormDataTest::pendingChangesAreNotWrittenAtTheEnd()
{
    BoxRecorder boxes;
    QTimer::singleShot(0, [&] {
        // "回主畫面" is not there yet: the main form is closed while hidden.
        const auto end = qScopeGuard([] { tMain->Close(); });
        // Each dataset is then left mid-change: a new employee in TUser's table, plus an edited
        // name and an edited salary on the payroll form; the state checks show that none of them
        // was posted.
        tMain->Button1->click();
        auto* employees = TUser->ADOTable1;
        employees->append();
        employees->fieldByName(QStringLiteral("u_number")).setAsString(QStringLiteral("E9"));
        auto* payrollEmployees = TQel->ADOTable2;
        payrollEmployees->edit();
        payrollEmployees->fieldByName(QStringLiteral("u_name"))
            .setAsString(QStringLiteral("changed"));
        auto* salaries = TQel->ADOTable1;
        salaries->edit();
        salaries->fieldByName(QStringLiteral("m_u1")).setAsFloat(999);
        QCOMPARE(employees->state(), DatasetState::Insert);
        QCOMPARE(payrollEmployees->state(), DatasetState::Edit);
        QCOMPARE(salaries->state(), DatasetState::Edit);
    });
    // Ending the program must neither write the changes nor ask about them: no boxes, t_user
    // unchanged, and S1's m_u1 still 500.
    QCOMPARE(runPelmora(), 0);
    QVERIFY(boxes.boxes().isEmpty());
    // group_concat skips NULL names, so it catches a changed name, while the count check below is
    // what catches the appended E9 row.
    QCOMPARE(m_database->scalar(QStringLiteral("SELECT group_concat(u_name) FROM t_user")),
        QVariant(QStringLiteral("乙,甲,丙")));
    QCOMPARE(m_database->scalar(QStringLiteral("SELECT count(*) FROM t_user")).toInt(), 3);
    QCOMPARE(
        m_database->scalar(QStringLiteral("SELECT m_u1 FROM m_money WHERE m_sn = 'S1'")).toDouble(),
        500.0);
}

void FormDataTest::theNotFoundNotice()
{
    BoxRecorder boxes;
    Application application;
    setUpPelmora(application);
    // No forms are created; the notice needs only the application to be set up.
    showNotFoundMessage();
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes().first().kind, BoxKind::Plain);
    QCOMPARE(boxes.boxes().first().caption, QStringLiteral("Pelmora"));
    // A plain box, not an error box, with the program's caption.
    QCOMPARE(boxes.boxes().first().text, QStringLiteral("找不到編號"));
}

QTEST_MAIN(FormDataTest)
#include "tst_FormData.moc"
