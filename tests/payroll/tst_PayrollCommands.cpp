// The payroll form's commands on the employee and salary tables, clicked on the real form over
// a test database and checked with SQL.

#include "PayrollSession.h"
#include "employees/TUser_p.h"
#include "shell/TMain_p.h"

using namespace payroll;
using platform::data::DatasetState;

namespace {

// The four situations commandsByState puts the form in before it gives a command: on E01's first
// salary record S1, on E03 who has no salary record, with S1's DBEdit4 (m_u1) changed to 7 but not
// saved, or with a new record S9 typed in but not saved.
enum class Start { BrowsingRecord, BrowsingEmpty, Editing, Inserting };
// Each command maps to one button of the payroll form in give; only SalarySearch also fills an
// edit first.
enum class Command { SalaryMove, SalarySearch, EmployeeMove, Insert, Save, Delete, Back };

// The text of the message box the form shows when a search fails; tests compare it against
// session.boxes.texts().
const char* const NotFound = "找不到編號";

// QPushButton::click emits clicked at once, so the form's handler has finished, and any message
// box has been recorded, before this returns.
void click(const char* button)
{
    TQel->findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

// One command, given as the clerk gives it; a salary search looks for "S2".
void give(Command command)
{
    switch (command) {
    case Command::SalaryMove:
        click("Button4");
        break;
    case Command::SalarySearch:
        // setText fills Edit2 without key events; the search itself runs only when Button14 is
        // clicked.
        edit(QStringLiteral("Edit2"))->setText(QStringLiteral("S2"));
        click("Button14");
        break;
    case Command::EmployeeMove:
        click("Button10");
        break;
    case Command::Insert:
        click("Button6");
        break;
    case Command::Save:
        click("Button13");
        break;
    case Command::Delete:
        click("Button11");
        break;
    case Command::Back:
        click("Button1");
        break;
    }
}

} // namespace

// Registering these types lets them serve as QTest data columns through addColumn and QFETCH.
Q_DECLARE_METATYPE(Start)
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(DatasetState)

class PayrollCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and data row.
    void cleanup();

    void commandsByState_data();
    void commandsByState();
    void anUntouchedInsertIsDropped_data();
    void anUntouchedInsertIsDropped();
    void anInsertIsSavedUnderThePreviousEmployee();
    void aMoveSavesTheSalaryRowThenTheEmployeeRow();
    void typingWithoutARecordStartsOne();
    void deleteOfTheLastAndOfTheOnlyRecord();
    void salaryMovesStayAtTheEnds();
    void employeeSearch_data();
    void employeeSearch();
    void aSearchThatFindsNothingStillSaves();
    void salaryNumberSearch_data();
    void salaryNumberSearch();
    void aSearchThatFailsAfterMovingGoesBack_data();
    void aSearchThatFailsAfterMovingGoesBack();
    void twoEmployeesWithOneNumberKeepTheRecord();
    void withoutTheEmployeeTable();
    void withoutTheSalaryTable();
    void aFailedSaveStopsTheCommand_data();
    void aFailedSaveStopsTheCommand();
    void backToTheMainMenuKeepsAnInsert();
};

// Checks that by the time a test's Session is gone, TQel is null and no top-level window remains,
// so each row starts with no form left over from the one before.
void PayrollCommandsTest::cleanup()
{
    QCOMPARE(TQel, nullptr);
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

// One row per start situation and command, with the expected salary number in DBEdit52, the state
// of ADOTable1, the stored m_money rows and the message box texts.
void PayrollCommandsTest::commandsByState_data()
{
    QTest::addColumn<Start>("start");
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("shownNumber"); // DBEdit52 (m_sn) afterwards
    QTest::addColumn<DatasetState>("state"); // of the salary table afterwards
    QTest::addColumn<QStringList>("stored"); // m_money afterwards
    QTest::addColumn<QStringList>("boxes");

    // salaryRows renders m_u1 only, so the standard rows read this way; editSaved has S1's m_u1
    // replaced by the 7 typed in the Editing start, and insertSaved adds the S9 record typed in
    // the Inserting start.
    const QStringList unchanged = { "S1/E01/500", "S2/E01/1", "S3/E02/10", "S4/E04/40" };
    const QStringList editSaved = { "S1/E01/7", "S2/E01/1", "S3/E02/10", "S4/E04/40" };
    const QStringList insertSaved = unchanged + QStringList { "S9/E01/7" };
    // Short names keep each row on one line.
    const auto B = DatasetState::Browse;
    const auto E = DatasetState::Edit;
    const auto I = DatasetState::Insert;
    // none means no message box; notFound means exactly one box with the search failure text.
    const QStringList none;
    const QStringList notFound = { NotFound };

    // Browsing the first employee (E01) on its first record, S1.
    QTest::newRow("record: move") << Start::BrowsingRecord << Command::SalaryMove << "S2" << B
                                  << unchanged << none;
    // Searching "S2" from S1 lands on E01's second record.
    QTest::newRow("record: search")
        << Start::BrowsingRecord << Command::SalarySearch << "S2" << B << unchanged << none;
    // Employees are shown in number order although E02 is stored first, so ">" from E01 reaches
    // E02, whose only record is S3.
    QTest::newRow("record: employee move")
        << Start::BrowsingRecord << Command::EmployeeMove << "S3" << B << unchanged << none;
    // The new record shows no salary number and nothing is written until it is saved.
    QTest::newRow("record: insert")
        << Start::BrowsingRecord << Command::Insert << "" << I << unchanged << none;
    QTest::newRow("record: save writes nothing")
        << Start::BrowsingRecord << Command::Save << "S1" << B << unchanged << none;
    // Deleting S1 removes it from the table and shows the next record, S2.
    QTest::newRow("record: delete") << Start::BrowsingRecord << Command::Delete << "S2" << B
                                    << QStringList { "S2/E01/1", "S3/E02/10", "S4/E04/40" } << none;
    // Back hides the form; the test shows it again and S1 is still current.
    QTest::newRow("record: back") << Start::BrowsingRecord << Command::Back << "S1" << B
                                  << unchanged << none;

    // Browsing E03, who has no salary record.
    QTest::newRow("empty: move") << Start::BrowsingEmpty << Command::SalaryMove << "" << B
                                 << unchanged << none;
    // S2 exists but belongs to E01, so from E03 the search reports it not found.
    QTest::newRow("empty: search finds another's record only")
        << Start::BrowsingEmpty << Command::SalarySearch << "" << B << unchanged << notFound;
    // From E03, ">" reaches E04, whose record is S4.
    QTest::newRow("empty: employee move")
        << Start::BrowsingEmpty << Command::EmployeeMove << "S4" << B << unchanged << none;
    QTest::newRow("empty: insert")
        << Start::BrowsingEmpty << Command::Insert << "" << I << unchanged << none;
    // Save with no record stores a new row that carries only E03's number: the rendered "/E03/"
    // has an empty m_sn and m_u1.
    QTest::newRow("empty: save adds the number alone")
        << Start::BrowsingEmpty << Command::Save << "" << B << unchanged + QStringList { "/E03/" }
        << none;
    // The refusal comes from ADOTable1 itself, as its message box text.
    QTest::newRow("empty: delete is refused")
        << Start::BrowsingEmpty << Command::Delete << "" << B << unchanged
        << QStringList { "ADOTable1: Cannot perform this operation on an empty dataset." };
    QTest::newRow("empty: back") << Start::BrowsingEmpty << Command::Back << "" << B << unchanged
                                 << none;

    // S1's actual basic salary changed to 7, not yet saved.
    QTest::newRow("editing: move saves first")
        << Start::Editing << Command::SalaryMove << "S2" << B << editSaved << none;
    QTest::newRow("editing: search saves first")
        << Start::Editing << Command::SalarySearch << "S2" << B << editSaved << none;
    QTest::newRow("editing: employee move saves first")
        << Start::Editing << Command::EmployeeMove << "S3" << B << editSaved << none;
    QTest::newRow("editing: insert saves first")
        << Start::Editing << Command::Insert << "" << I << editSaved << none;
    QTest::newRow("editing: save")
        << Start::Editing << Command::Save << "S1" << B << editSaved << none;
    // S1 is deleted along with its unsaved 7, so neither 500 nor 7 is stored.
    QTest::newRow("editing: delete drops the change")
        << Start::Editing << Command::Delete << "S2" << B
        << QStringList { "S2/E01/1", "S3/E02/10", "S4/E04/40" } << none;
    // Leaving the form does not save: ADOTable1 is still in Edit and m_money is unchanged.
    QTest::newRow("editing: back keeps it pending")
        << Start::Editing << Command::Back << "S1" << E << unchanged << none;

    // A new record for E01 with the salary number S9 and the actual basic salary 7.
    // Saved, the new record stands last of its employee's (rows of one number keep the order
    // they were stored in), so ">" stays on it.
    QTest::newRow("inserting: move saves first")
        << Start::Inserting << Command::SalaryMove << "S9" << B << insertSaved << none;
    // S9 is stored first, then the search moves to S2.
    QTest::newRow("inserting: search saves first")
        << Start::Inserting << Command::SalarySearch << "S2" << B << insertSaved << none;
    QTest::newRow("inserting: employee move saves first")
        << Start::Inserting << Command::EmployeeMove << "S3" << B << insertSaved << none;
    // S9 is stored, then a second insert starts with an empty number.
    QTest::newRow("inserting: insert saves first")
        << Start::Inserting << Command::Insert << "" << I << insertSaved << none;
    QTest::newRow("inserting: save")
        << Start::Inserting << Command::Save << "S9" << B << insertSaved << none;
    // Deleting an unsaved insert cancels it and returns to S1.
    QTest::newRow("inserting: delete drops it")
        << Start::Inserting << Command::Delete << "S1" << B << unchanged << none;
    // The insert survives hiding the form, with S9 still in its edit and nothing stored.
    QTest::newRow("inserting: back keeps it pending")
        << Start::Inserting << Command::Back << "S9" << I << unchanged << none;
}

void PayrollCommandsTest::commandsByState()
{
    QFETCH(Start, start);
    QFETCH(Command, command);
    QFETCH(QString, shownNumber);
    QFETCH(DatasetState, state);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, boxes);

    Session session;
    QVERIFY(session.start());
    // Every start begins on E01's first record; the check makes a wrong start fail here rather
    // than in the row's own checks.
    QCOMPARE(shown("DBEdit52"), QStringLiteral("S1"));
    switch (start) {
    case Start::BrowsingRecord:
        break;
    case Start::BrowsingEmpty:
        // Two ">" clicks from E01 pass E02 and stop on E03.
        click("Button10");
        click("Button10");
        QCOMPARE(shown("DBEdit2"), QStringLiteral("E03"));
        QCOMPARE(TQel->ADOTable1->recordCount(), 0);
        break;
    case Start::Editing:
        // enter tabs out of DBEdit4, handing 7 to m_u1 and putting ADOTable1 into Edit.
        enter("DBEdit4", QStringLiteral("7"));
        QCOMPARE(TQel->ADOTable1->state(), DatasetState::Edit);
        break;
    case Start::Inserting:
        // Button6 starts the insert; the number and the amount are then typed and handed over by
        // Tab.
        click("Button6");
        enter("DBEdit52", QStringLiteral("S9"));
        enter("DBEdit4", QStringLiteral("7"));
        QCOMPARE(TQel->ADOTable1->state(), DatasetState::Insert);
        break;
    }
    // With no box left from the start, the boxes column covers only the command.
    QVERIFY(session.boxes.boxes().isEmpty());

    give(command);
    // Back must leave the main menu showing, not the employee form; TQel->Show() brings the
    // payroll form back so the remaining checks can read its edits.
    if (command == Command::Back) {
        QVERIFY(!TQel->isVisible());
        QVERIFY(tMain->isVisible());
        QVERIFY(!TUser->isVisible());
        TQel->Show();
    }
    QCOMPARE(session.boxes.texts(), boxes);
    QCOMPARE(shown("DBEdit52"), shownNumber);
    QCOMPARE(TQel->ADOTable1->state(), state);
    QCOMPARE(session.salaryRows(), stored);
}

// No Save or Back rows: the test is about commands that would otherwise save a pending insert.
void PayrollCommandsTest::anUntouchedInsertIsDropped_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("shownNumber");
    QTest::addColumn<DatasetState>("state");

    QTest::newRow("move") << Command::SalaryMove << "S2" << DatasetState::Browse;
    QTest::newRow("search") << Command::SalarySearch << "S2" << DatasetState::Browse;
    QTest::newRow("employee move") << Command::EmployeeMove << "S3" << DatasetState::Browse;
    QTest::newRow("insert") << Command::Insert << "" << DatasetState::Insert;
    QTest::newRow("delete") << Command::Delete << "S1" << DatasetState::Browse;
}

// An insert the clerk has not typed into is dropped rather than stored, whatever command follows.
void PayrollCommandsTest::anUntouchedInsertIsDropped()
{
    QFETCH(Command, command);
    QFETCH(QString, shownNumber);
    QFETCH(DatasetState, state);

    Session session;
    QVERIFY(session.start());
    const QStringList before = session.salaryRows();
    // Button6 starts the insert.
    click("Button6");
    // The new record shows the employee number and zero totals at once.
    QCOMPARE(shown("DBEdit51"), QStringLiteral("E01"));
    QCOMPARE(shown("DBEdit39"), QStringLiteral("0"));
    // Passing through an edit by keyboard is no change.
    edit(QStringLiteral("DBEdit3"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit(QStringLiteral("DBEdit3")), Qt::Key_Tab);

    give(command);
    QVERIFY(session.boxes.boxes().isEmpty());
    QCOMPARE(shown("DBEdit52"), shownNumber);
    QCOMPARE(TQel->ADOTable1->state(), state);
    // Nothing was written to m_money.
    QCOMPARE(session.salaryRows(), before);
}

// An insert begun on E01, with only m_u2 typed, is saved by ">" before the move, so the new row
// (rowid above the four standard ones) carries E01 and a null salary number while the form goes on
// to E02 and S3.
void PayrollCommandsTest::anInsertIsSavedUnderThePreviousEmployee()
{
    Session session;
    QVERIFY(session.start());
    click("Button6");
    enter("DBEdit6", QStringLiteral("3.5")); // m_u2
    click("Button10");
    QCOMPARE(shown("DBEdit2"), QStringLiteral("E02"));
    QCOMPARE(shown("DBEdit52"), QStringLiteral("S3"));
    QCOMPARE(session.database.rows(
                 QStringLiteral("SELECT m_number, m_u2, m_sn FROM m_money WHERE rowid > 4")),
        QList<QVariantList>({ { QStringLiteral("E01"), 3.5, QVariant() } }));
}

// Pending changes in both tables, S1's m_i1 and E01's name, are both stored by one ">", after
// which the form shows E02's name and record S3.
void PayrollCommandsTest::aMoveSavesTheSalaryRowThenTheEmployeeRow()
{
    Session session;
    QVERIFY(session.start());
    enter("DBEdit3", QStringLiteral("610")); // m_i1 of S1
    enter("DBEdit37", QStringLiteral("甲乙")); // u_name of E01
    click("Button10");
    QCOMPARE(shown("DBEdit37"), QStringLiteral("乙"));
    QCOMPARE(shown("DBEdit52"), QStringLiteral("S3"));
    QCOMPARE(session.database.scalar(QStringLiteral("SELECT m_i1 FROM m_money WHERE m_sn = 'S1'")),
        QVariant(610.0));
    QCOMPARE(
        session.database.scalar(QStringLiteral("SELECT u_name FROM t_user WHERE u_number = 'E01'")),
        QVariant(QStringLiteral("甲乙")));
}

// On E03, who has no record, typing into a salary edit starts an insert that takes E03's number at
// once.
void PayrollCommandsTest::typingWithoutARecordStartsOne()
{
    Session session;
    QVERIFY(session.start());
    click("Button10");
    click("Button10");
    QCOMPARE(shown("DBEdit2"), QStringLiteral("E03"));
    enter("DBEdit24", QStringLiteral("8")); // m_du1
    QCOMPARE(TQel->ADOTable1->state(), DatasetState::Insert);
    QCOMPARE(shown("DBEdit51"), QStringLiteral("E03"));
    // The total is m_u1 + m_u2 - m_du1 - m_du2 (see the next test), so m_du1 8 alone gives 0 + 0 -
    // 8 - 0 = -8.
    QCOMPARE(shown("DBEdit39"), QStringLiteral("-8"));
    // Button12, the last-employee move, saves the new row first.
    click("Button12");
    QCOMPARE(session.database.rows(
                 QStringLiteral("SELECT m_number, m_du1 FROM m_money WHERE m_number = 'E03'")),
        QList<QVariantList>({ { QStringLiteral("E03"), 8.0 } }));
}

void PayrollCommandsTest::deleteOfTheLastAndOfTheOnlyRecord()
{
    Session session;
    QVERIFY(session.start());
    // Button5 goes to E01's last record, S2.
    click("Button5");
    QCOMPARE(shown("DBEdit52"), QStringLiteral("S2"));
    // Deleting the last record of an employee shows the one before it.
    click("Button11");
    QCOMPARE(shown("DBEdit52"), QStringLiteral("S1"));
    // For S1: m_u1 500 + m_u2 12.5 - m_du1 100 - m_du2 0.25 = 412.25.
    QCOMPARE(shown("DBEdit39"), QStringLiteral("412.25"));

    // Deleting E02's only record leaves ADOTable1 empty, the edits blank and no error box.
    click("Button10"); // E02: S3 only
    click("Button11");
    QCOMPARE(TQel->ADOTable1->recordCount(), 0);
    QCOMPARE(shown("DBEdit52"), QString());
    QCOMPARE(shown("DBEdit39"), QString());
    QVERIFY(session.boxes.boxes().isEmpty());
    QCOMPARE(session.salaryRows(), QStringList({ "S1/E01/500", "S4/E04/40" }));
}

// Button3, Button4, Button2 and Button5 go to the first, next, previous and last salary record of
// the employee; Button7, Button9, Button10 and Button12 do the same for employees; none moves past
// an end.
void PayrollCommandsTest::salaryMovesStayAtTheEnds()
{
    Session session;
    QVERIFY(session.start());
    click("Button3");
    QCOMPARE(shown("DBEdit52"), QStringLiteral("S1"));
    // E01 has two records, so the second ">" stays on S2.
    click("Button4");
    click("Button4");
    QCOMPARE(shown("DBEdit52"), QStringLiteral("S2"));
    click("Button2");
    QCOMPARE(shown("DBEdit52"), QStringLiteral("S1"));
    click("Button5");
    QCOMPARE(shown("DBEdit52"), QStringLiteral("S2"));
    // The employee moves at both ends.
    click("Button9");
    QCOMPARE(shown("DBEdit2"), QStringLiteral("E01"));
    click("Button12");
    QCOMPARE(shown("DBEdit2"), QStringLiteral("E04"));
    click("Button10");
    QCOMPARE(shown("DBEdit2"), QStringLiteral("E04"));
    click("Button7");
    QCOMPARE(shown("DBEdit2"), QStringLiteral("E01"));
}

// When nothing is found the form stays on the first employee, whose number is NULL, so DBEdit2 is
// empty.
void PayrollCommandsTest::employeeSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found"); // empty: not found, the first employee stays

    // The search matches the start of the number and takes the first match in number order: "1"
    // finds "1" before "10" and "12".
    QTest::newRow("1 is first of 1, 10, 12") << "1"
                                             << "1";
    QTest::newRow("10") << "10"
                        << "10";
    // "2" occurs inside "12" but starts no number, so nothing is found.
    QTest::newRow("2 is no prefix") << "2" << QString();
    QTest::newRow("empty text") << "" << QString();
    // A trailing blank is part of the text, and no number starts with "1 ".
    QTest::newRow("blanks count") << "1 " << QString();
}

void PayrollCommandsTest::employeeSearch()
{
    QFETCH(QString, text);
    QFETCH(QString, found);

    Session session;
    // An employee with a NULL number is added; NULL sorts first in number order.
    QVERIFY(session.start({ "INSERT INTO t_user (u_name, u_number) VALUES ('十二', '12'), "
                            "('一', '1'), ('十', '10'), ('無', NULL)",
        "INSERT INTO m_money (m_sn, m_number) VALUES ('A', '12'), ('B', '1'), ('C', '10')" }));
    // The employee without a number comes first.
    QCOMPARE(shown("DBEdit37"), QStringLiteral("無"));
    edit(QStringLiteral("Edit1"))->setText(text);
    click("Button8");
    QCOMPARE(shown("DBEdit2"), found);
    // The search text stays in Edit1 afterwards.
    QCOMPARE(edit(QStringLiteral("Edit1"))->text(), text);
    QCOMPARE(session.boxes.texts(), found.isEmpty() ? QStringList { NotFound } : QStringList());
    // The found employee's salary record is shown: B for "1", C for "10".
    if (!found.isEmpty())
        QCOMPARE(shown("DBEdit52"), QString(found == "1" ? "B" : "C"));
}

// A value typed but not handed over by Tab is still stored by a search, even one that fails, and
// the form stays on E01.
void PayrollCommandsTest::aSearchThatFindsNothingStillSaves()
{
    Session session;
    QVERIFY(session.start());
    type("DBEdit4", QStringLiteral("7")); // not yet handed over
    edit(QStringLiteral("Edit1"))->setText(QStringLiteral("X"));
    click("Button8");
    QCOMPARE(session.boxes.texts(), QStringList { NotFound });
    QCOMPARE(session.salaryRows().first(), QStringLiteral("S1/E01/7"));
    QCOMPARE(shown("DBEdit2"), QStringLiteral("E01"));
}

// employeeMoves is the number of ">" clicks before the search; a failed search keeps the salary
// number shown before it.
void PayrollCommandsTest::salaryNumberSearch_data()
{
    QTest::addColumn<int>("employeeMoves"); // ">" before the search
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shownNumber");
    QTest::addColumn<bool>("notFound");

    QTest::newRow("in the list") << 0 << "S2"
                                 << "S2" << false;
    QTest::newRow("prefix, first in order") << 0 << "S"
                                            << "S1" << false;
    // S3 exists but belongs to E02, so from E01 it is not found.
    QTest::newRow("another employee's") << 0 << "S3"
                                        << "S1" << true;
    // On E02, "S" first matches S1, which is E01's, so the search fails even though E02's own S3
    // also matches.
    QTest::newRow("first match another's, a later one ours") << 1 << "S"
                                                             << "S3" << true;
    QTest::newRow("nothing") << 0 << "T"
                             << "S1" << true;
}

void PayrollCommandsTest::salaryNumberSearch()
{
    QFETCH(int, employeeMoves);
    QFETCH(QString, text);
    QFETCH(QString, shownNumber);
    QFETCH(bool, notFound);

    Session session;
    QVERIFY(session.start());
    for (int i = 0; i < employeeMoves; ++i)
        click("Button10");
    edit(QStringLiteral("Edit2"))->setText(text);
    click("Button14");
    QCOMPARE(shown("DBEdit52"), shownNumber);
    QCOMPARE(session.boxes.texts(), notFound ? QStringList { NotFound } : QStringList());
    // The employee never changes.
    QCOMPARE(shown("DBEdit2"), employeeMoves ? QStringLiteral("E02") : QStringLiteral("E01"));
}

// Each row stands on an employee's second record, then searches for E04 or for S7, both of which
// lead to S7, whose total cannot be computed.
void PayrollCommandsTest::aSearchThatFailsAfterMovingGoesBack_data()
{
    QTest::addColumn<QString>("employee"); // stood on before the search
    QTest::addColumn<QString>("salaryNumber");
    QTest::addColumn<QString>("searchEdit");
    QTest::addColumn<QString>("searchText");
    QTest::addColumn<QString>("searchButton");

    // S7's actual amounts overflow the totals: moving onto it fails once the table has moved.
    QTest::newRow("employee search") << "E03"
                                     << "S6"
                                     << "Edit1"
                                     << "E04"
                                     << "Button8";
    QTest::newRow("salary-number search") << "E04"
                                          << "S8"
                                          << "Edit2"
                                          << "S7"
                                          << "Button14";
}

// When a search fails partway, both tables return to the records they were on, and the edits and
// total show them again.
void PayrollCommandsTest::aSearchThatFailsAfterMovingGoesBack()
{
    QFETCH(QString, employee);
    QFETCH(QString, salaryNumber);
    QFETCH(QString, searchEdit);
    QFETCH(QString, searchText);
    QFETCH(QString, searchButton);

    Session session;
    // Only the standard employee rows are used; S7's two amounts of 1.5E308 sum past the largest
    // double.
    QVERIFY(session.start({ standardRows().first(),
        "INSERT INTO m_money (m_sn, m_number, m_u1, m_u2) VALUES ('S5', 'E03', 5, NULL), "
        "('S6', 'E03', 6, NULL), ('S7', 'E04', 1.5E308, 1.5E308), ('S8', 'E04', 8, NULL)" }));
    // To the record, the way the clerk would; stepping onto S7 on the way shows its failure.
    for (int i = 0; i < 4 && shown("DBEdit2") != employee; ++i)
        click("Button10");
    click("Button4");
    QCOMPARE(shown("DBEdit2"), employee);
    QCOMPARE(shown("DBEdit52"), salaryNumber);
    session.boxes.clear();
    // The positions are taken after the boxes are cleared, so the search is compared against the
    // record the clerk stood on.
    const int employeeRow = TQel->ADOTable2->recNo();
    const int salaryRow = TQel->ADOTable1->recNo();
    const QString total = shown("DBEdit39");
    QVERIFY(!total.isEmpty());

    edit(searchEdit)->setText(searchText);
    click(qPrintable(searchButton));
    QCOMPARE(session.boxes.texts(), QStringList { NotFound });
    QCOMPARE(TQel->ADOTable2->recNo(), employeeRow);
    QCOMPARE(TQel->ADOTable1->recNo(), salaryRow);
    QCOMPARE(shown("DBEdit2"), employee);
    QCOMPARE(shown("DBEdit52"), salaryNumber);
    QCOMPARE(shown("DBEdit39"), total);
}

// Two employees share number E01 and so share S1 and S2.
void PayrollCommandsTest::twoEmployeesWithOneNumberKeepTheRecord()
{
    Session session;
    QVERIFY(session.start({ "INSERT INTO t_user (u_name, u_number) VALUES ('甲', 'E01'), "
                            "('乙', 'E01')",
        "INSERT INTO m_money (m_sn, m_number) VALUES ('S1', 'E01'), ('S2', 'E01')" }));
    click("Button4");
    QCOMPARE(shown("DBEdit52"), QStringLiteral("S2"));
    const QString first = shown("DBEdit37");
    // Moving to the other employee with the same number keeps the salary table on S2 instead of
    // returning to the first record.
    click("Button10");
    // The order of two employees with one number is not fixed, so the name is compared only with
    // the first one shown.
    QVERIFY(shown("DBEdit37") != first);
    QCOMPARE(shown("DBEdit52"), QStringLiteral("S2"));
}

// The employee table is dropped before the forms are created.
void PayrollCommandsTest::withoutTheEmployeeTable()
{
    Session session;
    session.database.exec(QStringLiteral("DROP TABLE t_user"));
    QVERIFY(session.start({ "INSERT INTO m_money (m_sn, m_number) VALUES ('S2', 'E02'), "
                            "('S1', 'E01'), ('S0', NULL)" }));
    // The employee form's table, the list dialog's query (twice) and this form's employee table.
    QCOMPARE(session.boxes.texts(), QStringList(4, QStringLiteral("no such table: t_user.")));
    session.boxes.clear();

    // Every salary row, in employee number order; the employee edits stay empty.
    QCOMPARE(TQel->ADOTable1->recordCount(), 3);
    QCOMPARE(shown("DBEdit52"), QStringLiteral("S0"));
    click("Button4");
    QCOMPARE(shown("DBEdit52"), QStringLiteral("S1"));
    QCOMPARE(shown("DBEdit2"), QString());
    QCOMPARE(shown("DBEdit37"), QString());

    const QString closed = QStringLiteral("ADOTable2: Cannot perform this operation on a closed "
                                          "dataset.");
    // The first, previous, next and last employee moves and the employee search each give one
    // closed-dataset box from ADOTable2.
    for (const char* button : { "Button7", "Button9", "Button10", "Button12", "Button8" })
        click(button);
    QCOMPARE(session.boxes.texts(), QStringList(5, closed));
    session.boxes.clear();

    // The salary commands still work; a new record takes no employee number.
    edit(QStringLiteral("Edit2"))->setText(QStringLiteral("S2"));
    click("Button14");
    QCOMPARE(shown("DBEdit52"), QStringLiteral("S2"));
    click("Button6");
    enter("DBEdit52", QStringLiteral("S9"));
    // Button13 saves the new row, which carries no employee number.
    click("Button13");
    QVERIFY(session.boxes.boxes().isEmpty());
    QCOMPARE(
        session.database.scalar(QStringLiteral("SELECT count(*) FROM m_money WHERE m_sn = 'S9'")),
        QVariant(1LL));
}

// The salary table is dropped, so ADOTable1 stays closed while the employee table works.
void PayrollCommandsTest::withoutTheSalaryTable()
{
    Session session;
    session.database.exec(QStringLiteral("DROP TABLE m_money"));
    QVERIFY(session.start({ standardRows().first() }));
    QCOMPARE(session.boxes.texts(), QStringList { "no such table: m_money." });
    session.boxes.clear();
    QCOMPARE(shown("DBEdit2"), QStringLiteral("E01"));
    QCOMPARE(shown("DBEdit52"), QString());
    QCOMPARE(shown("DBEdit39"), QString());

    const QString closed = QStringLiteral("ADOTable1: Cannot perform this operation on a closed "
                                          "dataset.");
    // Previous, first, next, last, insert, save, delete and search: each gives one closed-dataset
    // box.
    const char* salaryCommands[] = { "Button2", "Button3", "Button4", "Button5", "Button6",
        "Button13", "Button11", "Button14" };
    for (const char* button : salaryCommands)
        click(button);
    QCOMPARE(session.boxes.texts(), QStringList(8, closed));
    session.boxes.clear();

    // The employees still move.
    click("Button10");
    QCOMPARE(shown("DBEdit2"), QStringLiteral("E02"));
    QVERIFY(session.boxes.boxes().isEmpty());
}

// badText leaves an invalid amount in an edit; otherwise the database trigger rejects the insert.
// Only commands that save first are listed.
void PayrollCommandsTest::aFailedSaveStopsTheCommand_data()
{
    QTest::addColumn<bool>("badText"); // else the database refuses the row
    QTest::addColumn<Command>("command");

    for (bool badText : { false, true }) {
        const char* cause = badText ? "bad amount" : "refused";
        QTest::addRow("%s: move", cause) << badText << Command::SalaryMove;
        QTest::addRow("%s: search", cause) << badText << Command::SalarySearch;
        QTest::addRow("%s: employee move", cause) << badText << Command::EmployeeMove;
        QTest::addRow("%s: insert", cause) << badText << Command::Insert;
        QTest::addRow("%s: save", cause) << badText << Command::Save;
    }
}

void PayrollCommandsTest::aFailedSaveStopsTheCommand()
{
    QFETCH(bool, badText);
    QFETCH(Command, command);

    Session session;
    // The trigger aborts every insert into m_money with the message "refused".
    QVERIFY(session.start(standardRows()
        + QStringList { "CREATE TRIGGER no_new BEFORE INSERT ON m_money "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END" }));
    const QStringList before = session.salaryRows();
    click("Button6");
    enter("DBEdit3", QStringLiteral("7"));
    // Without Tab, the invalid text reaches m_u1 only when the command saves, and fails there.
    if (badText)
        type("DBEdit4", QStringLiteral("1.2.3")); // still in the edit
    // The save fails before the command itself can run.
    give(command);
    // One error box, no "not found"; the record stays as typed, for the clerk to correct.
    QCOMPARE(session.boxes.texts(),
        QStringList { badText ? "'1.2.3' is not a valid floating point value for field 'm_u1'"
                              : "refused." });
    QCOMPARE(TQel->ADOTable1->state(), DatasetState::Insert);
    QCOMPARE(shown("DBEdit3"), QStringLiteral("7"));
    QCOMPARE(shown("DBEdit2"), QStringLiteral("E01"));
    QCOMPARE(session.salaryRows(), before);
}

// Hiding the form for the main menu and opening it again from the menu's Button2 keeps the pending
// insert.
void PayrollCommandsTest::backToTheMainMenuKeepsAnInsert()
{
    Session session;
    QVERIFY(session.start());
    click("Button6");
    enter("DBEdit3", QStringLiteral("5"));
    click("Button1");
    QVERIFY(tMain->isVisible());
    tMain->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    QVERIFY(TQel->isVisible());
    QCOMPARE(TQel->ADOTable1->state(), DatasetState::Insert);
    QCOMPARE(shown("DBEdit3"), QStringLiteral("5"));
    // DBEdit40 shows 5, the same as the only value typed into the new record.
    QCOMPARE(shown("DBEdit40"), QStringLiteral("5"));
    // Saving then stores the insert: the four standard rows plus this one make five.
    click("Button13");
    QCOMPARE(
        session.database.scalar(QStringLiteral("SELECT count(*) FROM m_money")), QVariant(5LL));
}

// QTEST_MAIN creates the QApplication and runs each slot; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(PayrollCommandsTest)
#include "tst_PayrollCommands.moc"
