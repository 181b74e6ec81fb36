// The employee form as the clerk uses it: its layout, the commands in every state of the
// table, the search, Enter moving along the fields, the grid, the byte limits of the text
// fields and a table that could not be opened. A real database, checked with SQL.

#include "employees/TUser_p.h"
#include "employees/Tqeluser.h"
#include "payroll/TQel_p.h"
#include "platform/forms/DbGridModel.h"
#include "platform/forms/LayoutLoader.h"
#include "shell/TMain_p.h"
#include "support/ProgramFixture.h"

#include <QHeaderView>
#include <QtTest>

#include <memory>

using namespace platform::forms;
using platform::data::DatasetState;

// Lets the table state serve as a QTest data column.
Q_DECLARE_METATYPE(DatasetState)

namespace {
// The box text a failed search shows.
const QString NotFound = QStringLiteral("找不到編號");
// The box text when a command needs a row and the table has none, as with Button6 (delete) on an
// empty table.
const QString Empty
    = QStringLiteral("ADOTable1: Cannot perform this operation on an empty dataset.");
// The box text when Button11 (save) runs while the table is neither edited nor inserting.
const QString NotEditing = QStringLiteral("ADOTable1: Dataset not in edit or insert mode.");
// The box text for the commands when the table could not be opened.
const QString Closed
    = QStringLiteral("ADOTable1: Cannot perform this operation on a closed dataset.");
}

// init gives each test a fresh program fixture and cleanup drops it, so no test starts from
// another's forms or boxes.
class EmployeeFormTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theLayoutPlacesEveryControl();
    void commandsInEveryStateOfTheTable_data();
    void commandsInEveryStateOfTheTable();
    void searchGoesToTheFirstNumberInNumberOrder();
    void searchSettlesFirstAlsoWhenNothingIsFound();
    void anEmptySearchTextFindsOnlyAnEmptyNumber();
    void aFoundRowStandsInTheMiddleOfTheGrid();
    void enterMovesAlongTheRecordFields();
    void enterInTheSearchBoxThenOnItsButtonSearches();
    void shiftEnterGoesBackAcrossTheGroupBox();
    void enterWithCtrlOrAltStays_data();
    void enterWithCtrlOrAltStays();
    void aHeldEnterStopsAtTheEndOfTheChain();
    void aBadNumberStaysInItsField();
    void textFieldsStopAtTheirBytes_data();
    void textFieldsStopAtTheirBytes();
    void gridCtrlDeleteAsksFirst_data();
    void gridCtrlDeleteAsksFirst();
    void gridAppendsAndDropsAnUntouchedRow();
    void gridEditsACellAndEscapeUndoesCellThenRow();
    void typingIntoAnEmptyGridStartsARow();
    void deleteLandsOnTheFollowingRow();
    void gridInsertTakesTheTypingIntoTheNewRow();
    void aClosedTableRefusesEveryCommand_data();
    void aClosedTableRefusesEveryCommand();

private:
    void start(const QString& rows = QString());
    QString stored() const;
    // The key goes to the window, so it reaches whichever widget has focus, as a real key press
    // would.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(TUser->windowHandle(), key, modifiers);
    }
    // One event per character carrying only its text, so characters with no key code, such as
    // Chinese ones, can be typed into the focused widget.
    void type(const QString& text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                QString(c), Qt::NoModifier);
    }
    // Focus moves to Button1 first, so the target always gets a fresh focus-in, even when it
    // already had focus.
    void focusOn(QWidget* widget)
    {
        TUser->Button1->setFocus(Qt::TabFocusReason);
        widget->setFocus(Qt::TabFocusReason);
    }
    // The focused widget's object name, or an empty string when nothing has focus.
    QString focus() const
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    std::unique_ptr<fixture::Program> m_program;
};

void EmployeeFormTest::init()
{
    m_program = std::make_unique<fixture::Program>();
}

void EmployeeFormTest::cleanup()
{
    m_program.reset();
}

// Rows "name:number,…" in stored order, then the forms, the employee form shown.
void EmployeeFormTest::start(const QString& rows)
{
    // Empty parts are skipped, so an empty string inserts nothing; "甲:A01,丙:" inserts 甲 with A01
    // and 丙 with an empty number.
    for (const QString& row : rows.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = row.split(QLatin1Char(':'));
        m_program->database.exec(
            QStringLiteral("INSERT INTO t_user (u_name, u_number) VALUES (?, ?)"),
            { parts.value(0), parts.value(1) });
    }
    // The rows go in before the program starts, so the table opens on them.
    QVERIFY(m_program->start());
    QVERIFY(m_program->show(TUser));
}

// What t_user holds, "name:number,…" in the order of u_sn; an empty column shows empty.
QString EmployeeFormTest::stored() const
{
    // Reads the database directly, so it shows what was saved, not what the form still holds
    // pending.
    QStringList rows;
    for (const QVariantList& row : m_program->database.rows(
             QStringLiteral("SELECT u_name, u_number FROM t_user ORDER BY u_sn")))
        rows << row.value(0).toString() + QLatin1Char(':') + row.value(1).toString();
    return rows.join(QLatin1Char(','));
}

void EmployeeFormTest::theLayoutPlacesEveryControl()
{
    start();
    const QList<QWidget*> list = TUser->tabOrderList();
    QStringList names;
    for (QWidget* widget : list)
        names << widget->objectName();
    // DBEdit7 and DBEdit8 come before DBEdit6, the same order that Enter follows.
    QCOMPARE(names,
        QStringList({ "Button1", "Button2", "Button3", "Button4", "Button5", "Button6", "GroupBox1",
            "DBEdit1", "DBEdit2", "DBEdit3", "DBEdit4", "DBEdit5", "DBEdit7", "DBEdit8", "DBEdit6",
            "DBEdit9", "Edit1", "Button7", "GroupBox2", "DBGrid1", "Button9", "Button10",
            "Button11" }));
    // Geometry and caption for a sample of controls; an empty caption skips the caption check.
    const struct {
        QWidget* control;
        QRect place;
        QString caption;
    } expected[] = {
        { TUser->Button1, { 20, 174, 75, 25 }, "第一頁" },
        { TUser->Button4, { 264, 174, 75, 25 }, "最後頁" },
        { TUser->Button5, { 20, 204, 75, 25 }, "新  增" },
        { TUser->Button6, { 102, 204, 75, 25 }, "刪  除" },
        { TUser->Button11, { 182, 204, 75, 25 }, "存  檔" },
        { TUser->Button10, { 264, 204, 75, 25 }, "回薪資表" },
        { TUser->Button9, { 344, 204, 75, 25 }, "回主畫面" },
        { TUser->GroupBox1, { 2, 2, 441, 153 }, "員工基本資料" },
        { TUser->GroupBox2, { 2, 158, 441, 81 }, "功能表" },
        { TUser->DBGrid1, { 2, 242, 441, 120 }, "" },
        { TUser->DBEdit4, { 280, 50, 134, 21 }, "" },
        { TUser->DBEdit9, { 72, 120, 134, 21 }, "" },
        { TUser->Edit1, { 280, 118, 134, 21 }, "" },
        { TUser->Button7, { 214, 122, 63, 17 }, "搜索編號" },
    };
    for (const auto& control : expected) {
        QCOMPARE(control.control->geometry(), control.place);
        if (!control.caption.isEmpty())
            QCOMPARE(control.control->property("Caption").toString(), control.caption);
    }
    QCOMPARE(TUser->GroupBox1->color(), QColor(166, 202, 240));
    QCOMPARE(
        TUser->findChild<Label*>(QStringLiteral("Label6"))->geometry(), QRect(224, 104, 48, 13));
    QCOMPARE(TUser->findChild<Label*>(QStringLiteral("Label6"))->color(), QColor(166, 202, 240));
    // The grid: the shown fields with their display labels, no column narrower than its title.
    auto* grid = TUser->DBGrid1;
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(
        titles, QStringList({ "員工姓名", "員工編號", "職位名稱", "職等", "職級", "到職日期" }));
    QCOMPARE(grid->columnWidth(2), 17 * grid->characterWidth() + 4);
    QVERIFY(grid->columnWidth(3)
        >= grid->horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("職等")));
    // When the grab environment variable names a folder, screenshots of both forms are saved
    // there; qeluser1 is sized first because it is not shown.
    if (qEnvironmentVariableIsSet("PELMORA_GRAB")) {
        TUser->grab().save(qEnvironmentVariable("PELMORA_GRAB") + QStringLiteral("/TUser.png"));
        qeluser1->resize(594, 382);
        qeluser1->grab().save(
            qEnvironmentVariable("PELMORA_GRAB") + QStringLiteral("/qeluser1.png"));
    }
    // qeluser1 is created with the other forms but stays hidden here.
    QVERIFY(!qeluser1->isVisible());
    QCOMPARE(qeluser1->BitBtn1->modalResult(), 6);
    QCOMPARE(qeluser1->BitBtn2->text(), QStringLiteral("&NO"));
}

// Each command of the form on an empty table, one row, a row being edited and a new row.
void EmployeeFormTest::commandsInEveryStateOfTheTable_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("button");
    QTest::addColumn<DatasetState>("state");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    const auto B = DatasetState::Browse;
    const auto I = DatasetState::Insert;
    // Each row gives the starting state, the button, the table state afterwards, t_user's content,
    // and the box text. On an edited row, moving, adding or searching saves 改 first. On a new row,
    // Button11 saves a blank row, stored as ":", while Button6 drops the new row and keeps 甲.
    const struct {
        const char* start;
        const char* button;
        DatasetState state;
        const char* stored;
        QString message;
    } rows[] = {
        { "empty", "Button1", B, "", "" },
        { "empty", "Button2", B, "", "" },
        { "empty", "Button3", B, "", "" },
        { "empty", "Button4", B, "", "" },
        { "empty", "Button5", I, "", "" },
        { "empty", "Button6", B, "", Empty },
        { "empty", "Button11", B, "", NotEditing },
        { "empty", "Button7", B, "", NotFound },
        { "one row", "Button2", B, "甲:A01", "" },
        { "one row", "Button3", B, "甲:A01", "" },
        { "one row", "Button5", I, "甲:A01", "" },
        { "one row", "Button6", B, "", "" },
        { "one row", "Button11", B, "甲:A01", NotEditing },
        { "one row", "Button7", B, "甲:A01", "" },
        { "edited", "Button1", B, "改:A01", "" },
        { "edited", "Button3", B, "改:A01", "" },
        { "edited", "Button5", I, "改:A01", "" },
        { "edited", "Button6", B, "", "" },
        { "edited", "Button11", B, "改:A01", "" },
        { "edited", "Button7", B, "改:A01", "" },
        { "new row", "Button1", B, "甲:A01", "" },
        { "new row", "Button3", B, "甲:A01", "" },
        { "new row", "Button5", I, "甲:A01", "" },
        { "new row", "Button6", B, "甲:A01", "" },
        { "new row", "Button11", B, "甲:A01,:", "" },
        { "new row", "Button7", B, "甲:A01", "" },
    };
    // Each case is named "start, button", as in "new row, Button11".
    for (const auto& row : rows)
        QTest::addRow("%s, %s", row.start, row.button)
            << row.start << row.button << row.state << row.stored << row.message;
}

void EmployeeFormTest::commandsInEveryStateOfTheTable()
{
    QFETCH(QString, start);
    QFETCH(QString, button);
    QFETCH(DatasetState, state);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    // Every start but "empty" holds the one row 甲:A01. The search text "A" finds A01, so Button7
    // shows a box only on the empty table.
    this->start(start == QLatin1String("empty") ? QString() : QStringLiteral("甲:A01"));
    TUser->Edit1->setText(QStringLiteral("A"));
    // Typing into a field puts the row into editing.
    if (start == QLatin1String("edited")) {
        focusOn(TUser->DBEdit1);
        type(QStringLiteral("改"));
        QCOMPARE(TUser->ADOTable1->state(), DatasetState::Edit);
    } else if (start == QLatin1String("new row")) {
        QTest::mouseClick(TUser->Button5, Qt::LeftButton);
        QCOMPARE(TUser->ADOTable1->state(), DatasetState::Insert);
    }
    // The button is looked up by the object name the data row gives.
    QTest::mouseClick(TUser->findChild<QWidget*>(button), Qt::LeftButton);
    // No message means no box at all, and a message means exactly that one box.
    QCOMPARE(
        m_program->boxes.texts(), message.isEmpty() ? QStringList() : QStringList({ message }));
    QCOMPARE(TUser->ADOTable1->state(), state);
    QCOMPARE(this->stored(), stored);
    // The edits show the current row, or nothing on a new or missing one.
    const QString shown = state == DatasetState::Insert || TUser->ADOTable1->isEmpty()
        ? QString()
        : TUser->ADOTable1->fieldByName(QStringLiteral("u_name")).displayText();
    QCOMPARE(TUser->DBEdit1->text(), shown);
}

void EmployeeFormTest::searchGoesToTheFirstNumberInNumberOrder()
{
    // In stored order the numbers are B01, A02, A01, C01. The first number starting with A in
    // number order is A01, the third row (index 2), though A02 is stored earlier.
    start(QStringLiteral("乙:B01,丙:A02,甲:A01,丁:C01"));
    TUser->Edit1->setText(QStringLiteral("A"));
    QTest::mouseClick(TUser->Button7, Qt::LeftButton);
    QCOMPARE(m_program->boxes.texts(), QStringList());
    QCOMPARE(TUser->DBEdit2->text(), QStringLiteral("A01"));
    QCOMPARE(TUser->DBGrid1->currentIndex().row(), 2);
    // "下一頁" goes on in browsing order, not in number order.
    QTest::mouseClick(TUser->Button3, Qt::LeftButton);
    // From A01 at index 2, the next row in stored order is C01.
    QCOMPARE(TUser->DBEdit2->text(), QStringLiteral("C01"));
    // The trailing space makes the text match no number, although A02 exists, so the search fails
    // and the form stays on C01.
    TUser->Edit1->setText(QStringLiteral("A02 "));
    QTest::mouseClick(TUser->Button7, Qt::LeftButton);
    QCOMPARE(m_program->boxes.texts(), QStringList({ NotFound }));
    QCOMPARE(TUser->DBEdit2->text(), QStringLiteral("C01"));
}

void EmployeeFormTest::searchSettlesFirstAlsoWhenNothingIsFound()
{
    start(QStringLiteral("甲:A01,乙:B01"));
    focusOn(TUser->DBEdit1);
    type(QStringLiteral("改"));
    TUser->Edit1->setText(QStringLiteral("Z"));
    // The search fails, yet the pending edit is saved and the table returns to browsing.
    QTest::mouseClick(TUser->Button7, Qt::LeftButton);
    QCOMPARE(m_program->boxes.texts(), QStringList({ NotFound }));
    QCOMPARE(stored(), QStringLiteral("改:A01,乙:B01"));
    QCOMPARE(TUser->ADOTable1->state(), DatasetState::Browse);
    QCOMPARE(TUser->DBEdit1->text(), QStringLiteral("改"));
    // A row added and saved here is found at once.
    QTest::mouseClick(TUser->Button5, Qt::LeftButton);
    focusOn(TUser->DBEdit2);
    type(QStringLiteral("Z9"));
    QTest::mouseClick(TUser->Button11, Qt::LeftButton);
    // Button1 leaves the new row. The text "Z" still in the box then finds Z9 by its first
    // character.
    QTest::mouseClick(TUser->Button1, Qt::LeftButton);
    QTest::mouseClick(TUser->Button7, Qt::LeftButton);
    QCOMPARE(TUser->DBEdit2->text(), QStringLiteral("Z9"));
}

void EmployeeFormTest::anEmptySearchTextFindsOnlyAnEmptyNumber()
{
    start(QStringLiteral("甲:A01,乙:B01"));
    // With the search box empty, neither A01 nor B01 is found.
    QTest::mouseClick(TUser->Button7, Qt::LeftButton);
    QCOMPARE(m_program->boxes.texts(), QStringList({ NotFound }));
    m_program->boxes.clear();
    m_program->database.exec(
        QStringLiteral("INSERT INTO t_user (u_name, u_number) VALUES ('丙', '')"));
    // A fresh fixture, whose start inserts a row 丙 with an empty number.
    cleanup();
    init();
    start(QStringLiteral("甲:A01,丙:"));
    // The empty search text now finds 丙.
    QTest::mouseClick(TUser->Button7, Qt::LeftButton);
    QCOMPARE(m_program->boxes.texts(), QStringList());
    QCOMPARE(TUser->DBEdit1->text(), QStringLiteral("丙"));
}

void EmployeeFormTest::aFoundRowStandsInTheMiddleOfTheGrid()
{
    QStringList rows;
    // Row i gets the number N followed by i in three digits, so row 7 is n7:N007 and row 120 is
    // n120:N120.
    for (int i = 0; i < 200; ++i)
        rows << QStringLiteral("n%1:N%2").arg(i).arg(i, 3, 10, QLatin1Char('0'));
    start(rows.join(QLatin1Char(',')));
    auto* grid = TUser->DBGrid1;
    // The grid row under the vertical middle of the viewport.
    const auto middleRow = [grid] { return grid->rowAt(grid->viewport()->height() / 2); };
    TUser->Edit1->setText(QStringLiteral("N120"));
    QTest::mouseClick(TUser->Button7, Qt::LeftButton);
    // recNo counts from 0 here, so N120 is at 120.
    QCOMPARE(TUser->ADOTable1->recNo(), 120);
    QVERIFY2(qAbs(middleRow() - 120) <= 1, qPrintable(QString::number(middleRow())));
    // Near either end the rows around it do not allow it.
    TUser->Edit1->setText(QStringLiteral("N001"));
    QTest::mouseClick(TUser->Button7, Qt::LeftButton);
    // N001 lies too near the top to be centred, so row 0 stays at the top.
    QCOMPARE(grid->rowAt(0), 0);
    TUser->Edit1->setText(QStringLiteral("N199"));
    QTest::mouseClick(TUser->Button7, Qt::LeftButton);
    // N199 is the last row, so it sits at the viewport's bottom edge instead of the middle.
    QCOMPARE(grid->rowAt(grid->viewport()->height() - 1), 199);
}

void EmployeeFormTest::enterMovesAlongTheRecordFields()
{
    start(QStringLiteral("甲:A01"));
    focusOn(TUser->DBEdit1);
    // From DBEdit1, Enter follows the tab order of the record fields, DBEdit7 and DBEdit8 before
    // DBEdit6, and ends at DBEdit9.
    const QStringList chain = { "DBEdit2", "DBEdit3", "DBEdit4", "DBEdit5", "DBEdit7", "DBEdit8",
        "DBEdit6", "DBEdit9" };
    for (const QString& next : chain) {
        press(Qt::Key_Return);
        QCOMPARE(focus(), next);
    }
    press(Qt::Key_Return); // the chain ends here
    QCOMPARE(focus(), QStringLiteral("DBEdit9"));
    // A row only browsed stays so, and a move writes nothing.
    QCOMPARE(TUser->ADOTable1->state(), DatasetState::Browse);
    QCOMPARE(TUser->DBEdit1->text(), QStringLiteral("甲"));
}

void EmployeeFormTest::enterInTheSearchBoxThenOnItsButtonSearches()
{
    start(QStringLiteral("甲:A01,乙:B01"));
    focusOn(TUser->Edit1);
    type(QStringLiteral("B"));
    // Enter in the search box only moves to Button7; the second Enter presses that button and
    // searches for "B".
    press(Qt::Key_Return);
    QCOMPARE(focus(), QStringLiteral("Button7"));
    QCOMPARE(TUser->DBEdit2->text(), QStringLiteral("A01")); // no search yet
    press(Qt::Key_Return);
    QCOMPARE(TUser->DBEdit2->text(), QStringLiteral("B01"));
    QCOMPARE(m_program->boxes.texts(), QStringList());
}

void EmployeeFormTest::shiftEnterGoesBackAcrossTheGroupBox()
{
    start(QStringLiteral("甲:A01,乙:B01"));
    focusOn(TUser->DBEdit2);
    // Shift+Enter steps back. From DBEdit1 it leaves the group box for the control just before it
    // in tab order, Button6.
    press(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(focus(), QStringLiteral("DBEdit1"));
    press(Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(focus(), QStringLiteral("Button6"));
    // Enter there, Shift released, clicks "刪  除".
    press(Qt::Key_Return);
    // The form stood on the first row, so deleting removes 甲 and leaves 乙.
    QCOMPARE(stored(), QStringLiteral("乙:B01"));
}

void EmployeeFormTest::enterWithCtrlOrAltStays_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl") << int(Qt::ControlModifier);
    QTest::newRow("Alt") << int(Qt::AltModifier);
}

void EmployeeFormTest::enterWithCtrlOrAltStays()
{
    QFETCH(int, modifiers);
    start(QStringLiteral("甲:A01"));
    focusOn(TUser->DBEdit3);
    press(Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    // Events queued by the key are handled before the check, so a delayed focus move would still
    // show.
    QCoreApplication::processEvents();
    QCOMPARE(focus(), QStringLiteral("DBEdit3"));
}

void EmployeeFormTest::aHeldEnterStopsAtTheEndOfTheChain()
{
    start();
    focusOn(TUser->DBEdit1);
    // Twelve presses without a release imitate a held key, more than the nine fields of the chain;
    // focus must stop at DBEdit9.
    for (int i = 0; i < 12; ++i)
        QTest::keyPress(TUser->windowHandle(), Qt::Key_Return);
    QTest::keyRelease(TUser->windowHandle(), Qt::Key_Return);
    QCOMPARE(focus(), QStringLiteral("DBEdit9"));
    QCOMPARE(TUser->ADOTable1->state(), DatasetState::Browse); // Enter starts nothing
}

void EmployeeFormTest::aBadNumberStaysInItsField()
{
    start(QStringLiteral("甲:A01"));
    focusOn(TUser->DBEdit7);
    // Two dots make the text no number, and the message names the field by its display label.
    type(QStringLiteral("1.2.3"));
    press(Qt::Key_Return);
    QCOMPARE(m_program->boxes.texts(),
        QStringList({ "'1.2.3' is not a valid floating point value for field '加班一級'" }));
    // QTRY_COMPARE retries while events run, since focus may return to DBEdit7 only after the box.
    QTRY_COMPARE(focus(), QStringLiteral("DBEdit7"));
    QCOMPARE(TUser->DBEdit7->selectedText(), QStringLiteral("1.2.3"));
    // The bad text is not written, so u_add1 stays null.
    QVERIFY(TUser->ADOTable1->fieldByName(QStringLiteral("u_add1")).isNull());
    // u_add2 has no label: its column name stands in. A comma is refused as it is typed.
    m_program->boxes.clear();
    // Escape undoes the bad text, so moving on to DBEdit8 raises no box for DBEdit7.
    QTest::keyClick(TUser->DBEdit7, Qt::Key_Escape);
    focusOn(TUser->DBEdit8);
    type(QStringLiteral("2,5"));
    // The comma is dropped as typed, so "2,5" becomes "25". Adding ".5." makes "25.5.", which is
    // refused when Tab leaves the field.
    QCOMPARE(TUser->DBEdit8->text(), QStringLiteral("25"));
    type(QStringLiteral(".5."));
    press(Qt::Key_Tab);
    QCOMPARE(m_program->boxes.texts(),
        QStringList({ "'25.5.' is not a valid floating point value for field 'u_add2'" }));
}

void EmployeeFormTest::textFieldsStopAtTheirBytes_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // The limits count a Chinese character as two bytes and a Latin one as one. 王A小明先 is 2+1+2+2+2
    // = 9 bytes, and adding 生 would make 11, past 10.
    QTest::newRow("u_name, 10") << "DBEdit1"
                                << "u_name"
                                << "王A小明先生"
                                << "王A小明先";
    QTest::newRow("u_number, 10") << "DBEdit2"
                                  << "u_number"
                                  << "E0123456789"
                                  << "E012345678";
    QTest::newRow("u_title, 14") << "DBEdit3"
                                 << "u_title"
                                 << "資深工程師ABCDE"
                                 << "資深工程師ABCD";
    QTest::newRow("u_lv, 20") << "DBEdit4"
                              << "u_lv"
                              << "一二三四五六七八九十一"
                              << "一二三四五六七八九十";
    // a plus nine characters makes 19 bytes; the tenth character would make 21, past 20.
    QTest::newRow("u_class, 20") << "DBEdit5"
                                 << "u_class"
                                 << "a一二三四五六七八九十"
                                 << "a一二三四五六七八九";
}

void EmployeeFormTest::textFieldsStopAtTheirBytes()
{
    QFETCH(QString, edit);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    start(QStringLiteral("甲:A01"));
    focusOn(TUser->findChild<QWidget*>(edit));
    type(typed);
    QCOMPARE(TUser->findChild<QLineEdit*>(edit)->text(), kept);
    // Saving, then reading the column back, shows that the database holds the cut text.
    QTest::mouseClick(TUser->Button11, Qt::LeftButton);
    QCOMPARE(m_program->database.rows(QStringLiteral("SELECT %1 FROM t_user").arg(column))
                 .value(0)
                 .value(0)
                 .toString(),
        kept);

    // The grid's cell takes the same.
    auto* grid = TUser->DBGrid1;
    // The grid's column for the field, since the grid shows these fields in this order.
    const int cell
        = int(QStringList({ "u_name", "u_number", "u_title", "u_lv", "u_class" }).indexOf(column));
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentIndex(grid->model()->index(0, cell));
    // F2 opens the cell's editor, which takes focus.
    QTest::keyClick(grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    // The text already there is selected, so typing replaces it.
    editor->selectAll();
    type(typed);
    QCOMPARE(editor->text(), kept);
}

void EmployeeFormTest::gridCtrlDeleteAsksFirst_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("stored");
    QTest::newRow("OK") << true << "乙:B01";
    QTest::newRow("Cancel") << false << "甲:A01,乙:B01";
}

void EmployeeFormTest::gridCtrlDeleteAsksFirst()
{
    QFETCH(bool, ok);
    QFETCH(QString, stored);
    start(QStringLiteral("甲:A01,乙:B01"));
    TUser->DBGrid1->setFocus(Qt::TabFocusReason);
    // The fixture answers the next box with OK or Cancel in place of the clerk.
    m_program->boxes.primeAnswer(ok ? BoxAnswer::Ok : BoxAnswer::Cancel);
    // Ctrl+Delete on the grid asks before deleting the current row, 甲.
    QTest::keyClick(TUser->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(m_program->boxes.boxes().size(), 1);
    QCOMPARE(m_program->boxes.boxes().first().kind, BoxKind::Confirmation);
    QCOMPARE(m_program->boxes.boxes().first().text, QStringLiteral("Delete record?"));
    QCOMPARE(this->stored(), stored);
    QCOMPARE(TUser->DBGrid1->model()->rowCount(), ok ? 1 : 2);
}

void EmployeeFormTest::gridAppendsAndDropsAnUntouchedRow()
{
    start(QStringLiteral("甲:A01,乙:B01"));
    auto* grid = TUser->DBGrid1;
    grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(TUser->ADOTable1->recNo(), 1);
    QTest::keyClick(grid, Qt::Key_Down); // past the last row: a new one
    QCOMPARE(TUser->ADOTable1->state(), DatasetState::Insert);
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(grid->currentIndex().row(), 2);
    QTest::keyClick(grid, Qt::Key_Down); // an untouched new row appends no other
    QCOMPARE(grid->model()->rowCount(), 3);
    // The focus leaving drops it.
    TUser->Button1->setFocus(Qt::TabFocusReason);
    QCOMPARE(TUser->ADOTable1->state(), DatasetState::Browse);
    QCOMPARE(grid->model()->rowCount(), 2);

    // Tab past the last cell appends as well; typed into, it is kept on leaving the grid and
    // written by the next move. A click on a row settles and moves there.
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentIndex(grid->model()->index(1, grid->model()->columnCount() - 1));
    QTest::keyClick(grid, Qt::Key_Tab);
    QCOMPARE(TUser->ADOTable1->state(), DatasetState::Insert);
    // Typing goes into the first cell of the new row.
    grid->setCurrentIndex(grid->model()->index(2, 0));
    type(QStringLiteral("丙"));
    // Return ends the cell edit, but the row stays pending. The click on row 0 then writes 丙 with
    // an empty number and moves there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
        grid->visualRect(grid->model()->index(0, 1)).center());
    QCOMPARE(stored(), QStringLiteral("甲:A01,乙:B01,丙:"));
    QCOMPARE(TUser->ADOTable1->recNo(), 0);
    QCOMPARE(TUser->DBEdit1->text(), QStringLiteral("甲"));
}

void EmployeeFormTest::gridEditsACellAndEscapeUndoesCellThenRow()
{
    start(QStringLiteral("甲:A01,乙:B01"));
    auto* grid = TUser->DBGrid1;
    grid->setFocus(Qt::TabFocusReason);
    // Typing on a cell puts both the cell and its row into editing.
    grid->setCurrentIndex(grid->model()->index(0, 1));
    type(QStringLiteral("X"));
    QCOMPARE(TUser->ADOTable1->state(), DatasetState::Edit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // the cell goes into the row
    QCOMPARE(TUser->DBEdit2->text(), QStringLiteral("X"));
    type(QStringLiteral("Y"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // the cell
    // Column 2, the title, got Y after Tab, and the cell's Escape empties it again.
    QCOMPARE(grid->model()->index(0, 2).data().toString(), QString());
    QCOMPARE(TUser->DBEdit2->text(), QStringLiteral("X"));
    QTest::keyClick(grid, Qt::Key_Escape); // the row
    QCOMPARE(TUser->ADOTable1->state(), DatasetState::Browse);
    // The row's Escape brings back the stored A01 in both the edit and the grid.
    QCOMPARE(TUser->DBEdit2->text(), QStringLiteral("A01"));
    QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("A01"));
    // Insert starts a row at the current position; Escape drops it.
    QTest::keyClick(grid, Qt::Key_Insert);
    QCOMPARE(TUser->ADOTable1->state(), DatasetState::Insert);
    QCOMPARE(grid->model()->rowCount(), 3);
    QTest::keyClick(grid, Qt::Key_Escape);
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(stored(), QStringLiteral("甲:A01,乙:B01"));
}

void EmployeeFormTest::deleteLandsOnTheFollowingRow()
{
    // The form starts on 甲:B01, so deleting it lands on the following row, 乙:A02, now at row 0.
    start(QStringLiteral("甲:B01,乙:A02,丙:A01,丁:C01"));
    QTest::mouseClick(TUser->Button6, Qt::LeftButton);
    QCOMPARE(TUser->DBEdit2->text(), QStringLiteral("A02"));
    QCOMPARE(TUser->DBGrid1->currentIndex().row(), 0);
    QTest::mouseClick(TUser->Button2, Qt::LeftButton); // already on the first row
    QCOMPARE(TUser->DBEdit2->text(), QStringLiteral("A02"));
    // Two presses take two neighbours.
    QTest::mouseClick(TUser->Button6, Qt::LeftButton);
    QCOMPARE(stored(), QStringLiteral("丙:A01,丁:C01"));
    QCOMPARE(TUser->DBEdit2->text(), QStringLiteral("A01"));
    QCOMPARE(TUser->DBGrid1->currentIndex().row(), 0);
}

void EmployeeFormTest::gridInsertTakesTheTypingIntoTheNewRow()
{
    start(QStringLiteral("甲:B01,乙:A02,丙:A01"));
    auto* grid = TUser->DBGrid1;
    // The click selects row 1, 乙.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
        grid->visualRect(grid->model()->index(1, 0)).center());
    // Insert opens the new row at row 1, in 乙's place on screen.
    QTest::keyClick(grid, Qt::Key_Insert);
    QCOMPARE(grid->currentIndex().row(), 1);
    type(QStringLiteral("Ins"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(TUser->DBEdit1->text(), QStringLiteral("Ins"));
    type(QStringLiteral("I01"));
    // Up writes the new row, which stored() lists last by u_sn, and lands on row 0, 甲:B01.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(stored(), QStringLiteral("甲:B01,乙:A02,丙:A01,Ins:I01"));
    QCOMPARE(TUser->DBEdit2->text(), QStringLiteral("B01"));
}

void EmployeeFormTest::typingIntoAnEmptyGridStartsARow()
{
    start();
    auto* grid = TUser->DBGrid1;
    grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(grid, Qt::Key_Backtab); // nowhere before the first cell
    QCOMPARE(focus(), QStringLiteral("DBGrid1"));
    type(QStringLiteral("甲"));
    QCOMPARE(TUser->ADOTable1->state(), DatasetState::Insert);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The cell's editor hands its text over once the event loop runs.
    QTRY_COMPARE(TUser->DBEdit1->text(), QStringLiteral("甲"));
    // Only a name was given, so the saved row has an empty number.
    QTest::mouseClick(TUser->Button11, Qt::LeftButton);
    QCOMPARE(stored(), QStringLiteral("甲:"));
}

void EmployeeFormTest::aClosedTableRefusesEveryCommand_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // Every command but Button11 reports the closed table; Button11 reports that the table is not
    // being edited.
    for (const char* button :
        { "Button1", "Button2", "Button3", "Button4", "Button5", "Button6", "Button7" })
        QTest::newRow(button) << button << Closed;
    QTest::newRow("Button11") << "Button11" << NotEditing;
}

void EmployeeFormTest::aClosedTableRefusesEveryCommand()
{
    QFETCH(QString, button);
    QFETCH(QString, message);
    // Removing the database file before the program starts leaves the table closed.
    QVERIFY(QFile::remove(m_program->database.folder() + QStringLiteral("/borvoqel.mdb")));
    start();
    QVERIFY(!TUser->ADOTable1->isActive());
    // Boxes raised while the program started are cleared, so only the command's box is counted.
    m_program->boxes.clear();
    QTest::mouseClick(TUser->findChild<QWidget*>(button), Qt::LeftButton);
    QCOMPARE(m_program->boxes.texts(), QStringList({ message }));
    QVERIFY(!TUser->ADOTable1->isActive());
    // Enter still moves along the fields; typing changes nothing.
    focusOn(TUser->DBEdit1);
    type(QStringLiteral("x"));
    // Typing into a field of a closed table is dropped.
    QCOMPARE(TUser->DBEdit1->text(), QString());
    press(Qt::Key_Return);
    QCOMPARE(focus(), QStringLiteral("DBEdit2"));
}

// QTEST_MAIN makes the QApplication the forms need.
QTEST_MAIN(EmployeeFormTest)
#include "tst_EmployeeForm.moc"
