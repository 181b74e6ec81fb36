// The data-bound grid over a real table in a temporary database file, with a text, a date and a
// number column, a data-bound edit and a save button beside it, driven through its own key and
// mouse handling and answering the real boxes it shows: what ends up in the file, the boxes
// shown, where the focus is, and whether the grid's current cell, its highlight and its row mark
// stand on the table's current row afterwards.

#include "support/AnsweredBoxes.h"
#include "support/DataFixture.h"
#include "support/XServerKeyboard.h"

#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/forms/Beep.h"
#include "platform/forms/DbEdit.h"
#include "platform/forms/DbGrid.h"
#include "platform/forms/DbGridModel.h"
#include "platform/forms/GuardedCall.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace platform::forms;
using platform::data::DataSource;
using platform::data::FieldKind;
using platform::data::Table;

// Each test drives a grid, a data-bound edit and a save button over one table, through the step
// scripts of run(), and checks what the database file holds, the boxes shown, the focus, and
// whether the grid still stands on the table's current row.
class DbGridTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keysAndClicks_data();
    void keysAndClicks();
    void aDeleteByTheTableLeavesTheGridOnTheFollowingRow_data();
    void aDeleteByTheTableLeavesTheGridOnTheFollowingRow();
    void aPasteIntoACellKeepsTheFirstLine();
    void anInputMethodThroughTheXServer_data();
    void anInputMethodThroughTheXServer();

private:
    // Runs a script of steps (described above its definition), stopping at the first failed check.
    void run(const QString& script);
    // Rows in the file in the order they were added: "name/number/title/date/number,…", empty
    // trailing columns left out.
    QString stored();
    // "grid", "cell" (an open cell of the current row), "edit" (the data-bound edit), with
    // ", selected" where the whole of a text is selected.
    QString focus() const;
    // The table's state as "inactive", "browse", "edit" or "insert", as the scripts and data rows
    // name it.
    QString stateName() const;
    // Fails unless the grid's current cell, its only selected cell and its row mark stand on the
    // table's current row.
    void checkGridFollowsTable();
    // A cell of the grid's model; invalid when the row or column is out of range.
    QModelIndex cell(int row, int column) const { return m_grid->model()->index(row, column); }

    std::unique_ptr<fixture::Database> m_db;
    // Not a child of the window, so cleanup destroys it after the window that shows it.
    std::unique_ptr<Table> m_table;
    std::unique_ptr<QWidget> m_window;
    // These four are children of m_window and go with it.
    DataSource* m_source = nullptr;
    DbGrid* m_grid = nullptr;
    DbEdit* m_edit = nullptr;
    // Answers the boxes the code under test shows, and records their texts.
    std::unique_ptr<fixture::AnsweredBoxes> m_boxes;
    // Holds the compose file made in initTestCase; the folder is removed when the test object
    // goes.
    QTemporaryDir m_composeFolder;
};

// An input method of the test's own: X compose sequences that make Chinese characters. The
// compose input context reads its table once, at the first key it takes.
void DbGridTest::initTestCase()
{
    // Two compose sequences: Multi_key w a gives 王 and Multi_key l i gives 李, the keys
    // anInputMethodThroughTheXServer types. The test goes on only when the call returns a
    // non-empty result.
    QVERIFY(!fixture::installComposeFile(m_composeFolder.path(),
        { { { QStringLiteral("Multi_key"), QStringLiteral("w"), QStringLiteral("a") },
              QStringLiteral("王") },
            { { QStringLiteral("Multi_key"), QStringLiteral("l"), QStringLiteral("i") },
                QStringLiteral("李") } })
                 .isEmpty());
}

void DbGridTest::init()
{
    m_db = std::make_unique<fixture::Database>();
    // Inserted in this order, so u_sn ranks them Ann, Bob, Cy, Dee, the order stored() reports.
    // Only Bob has a date and a number.
    for (const char* row : { "Ann/B01", "Bob/A02/2001-02-03 00:00:00/2.5", "Cy/A01", "Dee/C01" }) {
        const QStringList parts = QString::fromLatin1(row).split(QLatin1Char('/'));
        m_db->exec(QStringLiteral(
                       "INSERT INTO t_user (u_name, u_number, u_indate, u_add1) VALUES (?, ?, ?, ?)"),
            { parts[0], parts[1], parts.value(2), parts.size() > 3 ? parts[3].toDouble() : QVariant() });
    }
    m_table = std::make_unique<Table>();
    m_table->setObjectName(QStringLiteral("ADOTable1"));
    m_table->setConnectionString(QString::fromLatin1(fixture::connectionString()));
    m_table->setTableName(QStringLiteral("t_user"));
    // Hidden, so the grid's columns are name 0, number 1, title 2, date 3 and number 4, the column
    // numbers the scripts use.
    auto sn = fixture::def("u_sn", FieldKind::AutoInc);
    sn.readOnly = true;
    sn.visible = false;
    auto overtime = fixture::def("u_add1", FieldKind::Float);
    // The label the float refusal names, as in the "1.2.3" row of keysAndClicks.
    overtime.displayLabel = QStringLiteral("加班一級");
    m_table->setFieldDefs({ sn, fixture::def("u_name", FieldKind::WideText, 10),
        fixture::def("u_number", FieldKind::WideText, 10),
        fixture::def("u_title", FieldKind::WideText, 14),
        fixture::def("u_indate", FieldKind::DateTime), overtime });
    // As on a table with calculated fields, the row is shown again whenever it enters edit state.
    m_table->onCalcFields = [](platform::data::Dataset&) {};
    m_table->open();

    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_grid = new DbGrid(m_window.get());
    // Checks every change the grid's model reports and turns a broken rule into a test failure;
    // parented to the grid so it goes with it.
    new QAbstractItemModelTester(
        m_grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest, m_grid);
    m_edit = new DbEdit(m_window.get());
    auto* save = new QPushButton(QStringLiteral("存  檔"), m_window.get());
    // runGuarded shows a failed post as a box, which m_boxes answers, instead of letting it escape
    // the click.
    connect(save, &QPushButton::clicked, m_table.get(),
        [this] { runGuarded([this] { m_table->post(); }); });
    layout->addWidget(m_grid);
    layout->addWidget(m_edit);
    layout->addWidget(save);
    m_source = new DataSource(m_window.get());
    m_source->setDataSet(m_table.get());
    m_grid->setDataSource(m_source);
    m_edit->setDataSource(m_source);
    // Bound to the date field, so "edit:abc" types a text the field refuses.
    m_edit->setDataField(QStringLiteral("u_indate"));
    m_window->resize(600, 300);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // The grid starts with the focus, as if reached by Tab.
    m_grid->setFocus(Qt::TabFocusReason);
    m_boxes = std::make_unique<fixture::AnsweredBoxes>();
    // Qt's own warning when the grid refuses to open a cell it was asked to.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("editing failed")));
}

// The window, with the grid, edit and data source, goes before the table they are bound to, and
// the table before its database.
void DbGridTest::cleanup()
{
    m_boxes.reset();
    m_window.reset();
    m_table.reset();
    m_db.reset();
}

// For example Ann's columns "Ann", "B01", "", "", "" give "Ann/B01/", and Bob's give
// "Bob/A02//2001-02-03 00:00:00/2.5".
QString DbGridTest::stored()
{
    QStringList rows;
    for (const QVariantList& row : m_db->rows(QStringLiteral(
             "SELECT u_name, u_number, u_title, u_indate, u_add1 FROM t_user ORDER BY u_sn"))) {
        QStringList columns;
        for (const QVariant& value : row)
            columns << value.toString();
        // Only trailing empties past the third column are dropped, so each row keeps at least
        // name, number and title with two slashes, as in "Fay//".
        while (columns.size() > 3 && columns.last().isEmpty())
            columns.removeLast();
        rows << columns.join(QLatin1Char('/'));
    }
    return rows.join(QLatin1Char(','));
}

QString DbGridTest::focus() const
{
    auto* widget = QApplication::focusWidget();
    auto* line = qobject_cast<QLineEdit*>(widget);
    // Any other widget is named by its class, as "QPushButton" for the save button; with no focus
    // at all, "none".
    QString where = widget == m_grid ? QStringLiteral("grid")
        : widget == m_edit           ? QStringLiteral("edit")
        : line && m_grid->isAncestorOf(line) && m_grid->indexWidget(m_grid->currentIndex()) == line
        ? QStringLiteral("cell")
        : widget ? QString::fromLatin1(widget->metaObject()->className())
                 : QStringLiteral("none");
    // Only for a line edit with text, all of it selected, as a refused text is left.
    if (line && !line->text().isEmpty() && line->selectedText() == line->text())
        where += QStringLiteral(", selected");
    return where;
}

// Steps, blank-separated: "click:r,c" and "dbl:r,c" click and double-click a cell; "ind:r" clicks
// a row's indicator; "key:Name" presses a key on the focused widget (the grid or its open cell);
// "type:text" types characters; "commit:text" and "preedit:text" are an input method's commit
// and composition sent to the focused widget; "paste:text" pastes into the focused cell as its
// context menu does; "del:ok" and "del:cancel" press Ctrl+Delete and answer the question;
// "edit:text" clicks the data-bound edit and types into it; "save" clicks the save button; "post"
// saves as a shortcut would, the focus staying; "append", "delete" and "cancel" are the table's
// own; "leave" and "enter" move the focus out of the grid and into it; "noautoedit" turns the
// data source's automatic edit off; "nodelete" and "noupdate" have the database refuse deletes
// and updates; "empty" starts over on a table without rows.
// Checks on the way: "follows" (the grid's current cell, highlight and row mark stand on the
// table's current row), "state:browse|edit|insert", "beeps:n" (since the script began) and
// "cell:text" (the open cell and its text).
void DbGridTest::run(const QString& script)
{
    // Names a script's key step may use; Backtab carries Shift as the window system sends
    // Shift+Tab.
    static const QHash<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        { QStringLiteral("Tab"), { Qt::Key_Tab, Qt::NoModifier } },
        { QStringLiteral("Backtab"), { Qt::Key_Backtab, Qt::ShiftModifier } },
        { QStringLiteral("Up"), { Qt::Key_Up, Qt::NoModifier } },
        { QStringLiteral("Down"), { Qt::Key_Down, Qt::NoModifier } },
        { QStringLiteral("Insert"), { Qt::Key_Insert, Qt::NoModifier } },
        { QStringLiteral("Escape"), { Qt::Key_Escape, Qt::NoModifier } },
        { QStringLiteral("Return"), { Qt::Key_Return, Qt::NoModifier } },
        { QStringLiteral("PageDown"), { Qt::Key_PageDown, Qt::NoModifier } },
        { QStringLiteral("PageUp"), { Qt::Key_PageUp, Qt::NoModifier } },
        { QStringLiteral("CtrlHome"), { Qt::Key_Home, Qt::ControlModifier } },
        { QStringLiteral("F2"), { Qt::Key_F2, Qt::NoModifier } },
        { QStringLiteral("End"), { Qt::Key_End, Qt::NoModifier } },
        { QStringLiteral("Backspace"), { Qt::Key_Backspace, Qt::NoModifier } },
    };
    // The focused widget is looked up for each character, so characters after one that moves the
    // focus, such as into a newly opened cell, go where the focus now is.
    const auto typeInto = [](const QString& text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(
                QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    };
    // "beeps:n" counts from here, since the beep count runs across the whole test run.
    const int beepsBefore = beepCount();
    // Steps are split on spaces, so no argument holds one; the argument is everything after the
    // first colon, so "type:5/6/04" keeps its slashes and "preedit:" gives an empty one.
    for (const QString& step : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString verb = step.section(QLatin1Char(':'), 0, 0);
        const QString arg = step.section(QLatin1Char(':'), 1);
        if (verb == QLatin1String("click") || verb == QLatin1String("dbl")) {
            const QModelIndex index = cell(arg.section(QLatin1Char(','), 0, 0).toInt(),
                arg.section(QLatin1Char(','), 1).toInt());
            // A cell outside the model fails the test with the step as its message.
            QVERIFY2(index.isValid(), qPrintable(step));
            const QPoint at = m_grid->visualRect(index).center();
            if (verb == QLatin1String("click")) {
                QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, at);
            } else {
                // A double-click as the window system delivers it: press, release, double-click.
                QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, at);
            }
        } else if (verb == QLatin1String("ind")) {
            // The row indicators; the click lands in the middle of the row's section.
            QHeaderView* indicators = m_grid->verticalHeader();
            const int row = arg.toInt();
            QTest::mouseClick(indicators->viewport(), Qt::LeftButton, {},
                QPoint(indicators->width() / 2,
                    indicators->sectionViewportPosition(row) + indicators->sectionSize(row) / 2));
        } else if (verb == QLatin1String("key")) {
            QVERIFY2(keys.contains(arg), qPrintable(step));
            // Goes to whatever has the focus, the grid or its open cell.
            QTest::keyClick(QApplication::focusWidget(), keys[arg].first, keys[arg].second);
        } else if (verb == QLatin1String("type")) {
            typeInto(arg);
        } else if (verb == QLatin1String("commit") || verb == QLatin1String("preedit")) {
            const bool commit = verb == QLatin1String("commit");
            // A composition carries its text with the cursor at its end, as "preedit:li" has the
            // cursor at 2; a commit has no composition and only its commit string. An empty
            // "preedit:" ends the composition with nothing.
            QInputMethodEvent event(commit ? QString() : arg,
                { QInputMethodEvent::Attribute(
                    QInputMethodEvent::Cursor, commit ? 0 : int(arg.size()), 1) });
            if (commit)
                event.setCommitString(arg);
            QApplication::sendEvent(QApplication::focusWidget(), &event);
        } else if (verb == QLatin1String("paste")) {
            // Calls the line edit's own paste, as its context menu's Paste does, so an open cell
            // or the edit must have the focus.
            auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            QVERIFY2(line, qPrintable(step));
            QApplication::clipboard()->setText(arg);
            line->paste();
        } else if (verb == QLatin1String("edit")) {
            QTest::mouseClick(m_edit, Qt::LeftButton);
            typeInto(arg);
        } else if (verb == QLatin1String("del")) {
            // The answer is set before the key, since the question is asked while Ctrl+Delete is
            // handled.
            m_boxes->prime(arg == QLatin1String("ok") ? QMessageBox::Ok : QMessageBox::Cancel);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete, Qt::ControlModifier);
        } else if (verb == QLatin1String("save")) {
            // The save button is the only push button in the window.
            QTest::mouseClick(m_window->findChild<QPushButton*>(), Qt::LeftButton);
        } else if (verb == QLatin1String("post")) {
            // A post from outside the focus chain: the focus stays where it is.
            runGuarded([this] { m_table->post(); });
        } else if (verb == QLatin1String("noautoedit")) {
            m_source->setAutoEdit(false);
        } else if (verb == QLatin1String("nodelete")) {
            // The database refuses every delete with this message; the rows expecting it show
            // "rows are kept." among their boxes.
            m_db->exec(QStringLiteral("CREATE TRIGGER kept BEFORE DELETE ON t_user BEGIN "
                                      "SELECT RAISE(ABORT, 'rows are kept'); END"));
        } else if (verb == QLatin1String("noupdate")) {
            // The same for updates, shown as "no update."
            m_db->exec(QStringLiteral("CREATE TRIGGER fixed BEFORE UPDATE ON t_user BEGIN "
                                      "SELECT RAISE(ABORT, 'no update'); END"));
        } else if (verb == QLatin1String("empty")) {
            // Reopened so the table sees no rows.
            m_db->exec(QStringLiteral("DELETE FROM t_user"));
            m_table->close();
            m_table->open();
        } else if (verb == QLatin1String("cancel")) {
            m_table->cancel();
        } else if (verb == QLatin1String("follows")) {
            checkGridFollowsTable();
        } else if (verb == QLatin1String("state")) {
            QCOMPARE(stateName(), arg);
        } else if (verb == QLatin1String("beeps")) {
            QCOMPARE(beepCount() - beepsBefore, arg.toInt());
        } else if (verb == QLatin1String("cell")) {
            auto* line = qobject_cast<QLineEdit*>(m_grid->indexWidget(m_grid->currentIndex()));
            QVERIFY2(line, qPrintable(step));
            QCOMPARE(line->text(), arg);
        } else if (verb == QLatin1String("append")) {
            m_table->append();
        } else if (verb == QLatin1String("delete")) {
            m_table->deleteRecord();
        } else if (verb == QLatin1String("leave")) {
            m_edit->setFocus(Qt::TabFocusReason);
        } else if (verb == QLatin1String("enter")) {
            m_grid->setFocus(Qt::TabFocusReason);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
        // A failed check ends the script at once; QCOMPARE and QVERIFY only return from the
        // function they are in, so later steps would otherwise act on a broken state.
        if (QTest::currentTestFailed())
            return;
        // Until a box that came has gone and the window is active again.
        QCoreApplication::processEvents();
        // Waits for each step's boxes to be answered and the window to be active again before the
        // next step.
        QTRY_VERIFY2(QApplication::activeWindow() == m_window.get(), qPrintable(step));
    }
}

QString DbGridTest::stateName() const
{
    static const char* const names[] = { "inactive", "browse", "edit", "insert" };
    // Indexed by the state's integer value, so the names follow its enumeration order: inactive 0,
    // browse 1, edit 2, insert 3.
    return QString::fromLatin1(names[int(m_table->state())]);
}

void DbGridTest::checkGridFollowsTable()
{
    // The table's current row as a row of the grid.
    const int current = m_table->currentInView();
    QCOMPARE(m_grid->gridModel()->currentRow(), current);
    QCOMPARE(m_grid->currentIndex().row(), current);
    const QModelIndexList selected = m_grid->selectionModel()->selectedIndexes();
    // The highlight is exactly the current cell: one selected cell, the current one.
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first(), m_grid->currentIndex());
    // The row marks indexed by the table's state as in stateName: none when inactive, then browse,
    // edit and insert marks.
    static const QString marks[] = { QString(), QString(QChar(0x25B6)), QStringLiteral("I"),
        QStringLiteral("*") };
    // Only the current row carries a mark; every other row's header is empty.
    for (int row = 0; row < m_grid->model()->rowCount(); ++row)
        QCOMPARE(m_grid->model()->headerData(row, Qt::Vertical).toString(),
            row == current ? marks[int(m_table->state())] : QString());
}

// Each row is a script and what must hold after it; the focus column takes the texts focus()
// gives.
void DbGridTest::keysAndClicks_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("current"); // row,column of the grid afterwards
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("boxes"); // the texts of the boxes shown, in order
    QTest::addColumn<QString>("focus");

    const QString bob = QStringLiteral("Bob/A02//2001-02-03 00:00:00/2.5");
    // The four rows as stored() reports them before any step.
    const QString start = QStringLiteral("Ann/B01/,%1,Cy/A01/,Dee/C01/").arg(bob);
    const QString deleteRecord = QStringLiteral("Delete record?");

    // The inserted row is shown at row 1 but gets the next u_sn, so stored() lists it last; Up
    // from it to row 0 writes it and keeps column 1.
    QTest::newRow("insert in the middle, type, Tab, type, Up saves")
        << "click:1,0 key:Insert type:Ins key:Tab type:I01 key:Up" << start + ",Ins/I01/"
        << "0,1"
        << "browse" << ""
        << "grid";
    QTest::newRow("insert on the first row, type, Up saves")
        << "click:0,0 key:Insert type:Ins key:Tab type:I01 key:Up" << start + ",Ins/I01/"
        << "0,1"
        << "browse" << ""
        << "grid";
    // Inserting at row 3 pushes Dee to row 4; the number is typed into the new row's column 1, so
    // it is stored with an empty name as "/I01/", and Down lands on Dee at 4,1.
    QTest::newRow("insert on the last row, then Down")
        << "click:3,1 key:Insert type:I01 key:Down" << start + ",/I01/"
        << "4,1"
        << "browse" << ""
        << "grid";
    // The untouched row at 2 disappears, so Up from it reaches Bob at row 1.
    QTest::newRow("an untouched insert dropped by Up")
        << "click:2,0 key:Insert key:Up" << start << "1,0"
        << "browse" << ""
        << "grid";
    // Down from the last row writes Dee's open cell, "Smyth", and appends a new row at 4 that
    // stays in Insert, not yet written.
    QTest::newRow("Down on the last row takes the open cell, then appends")
        << "click:3,0 type:Smyth key:Down"
        << QStringLiteral("Ann/B01/,%1,Cy/A01/,Smyth/C01/").arg(bob) << "4,0"
        << "insert" << ""
        << "grid";
    QTest::newRow("append by Down, type, Tab, type, Down")
        << "click:3,0 key:Down type:Eve key:Tab type:E01 key:Down" << start + ",Eve/E01/"
        << "5,1"
        << "insert" << ""
        << "grid";
    QTest::newRow("the table's append, a click on its cell, type, Down")
        << "append click:4,0 type:Fay key:Down" << start + ",Fay//"
        << "5,0"
        << "insert" << ""
        << "grid";
    // The second Down on the untouched new row neither writes it nor appends another.
    QTest::newRow("Down past an untouched new row appends no other")
        << "click:3,0 key:Down key:Down" << start << "4,0"
        << "insert" << ""
        << "grid";
    // Tab goes 3,2 to 3,3 to 3,4, then past the last cell to 4,0, which writes Dee's row and
    // appends a new one.
    QTest::newRow("Tab through the row's cells and past the last after typing")
        << "click:3,2 type:Boss key:Tab key:Tab key:Tab"
        << QStringLiteral("Ann/B01/,%1,Cy/A01/,Dee/C01/Boss").arg(bob) << "4,0"
        << "insert" << ""
        << "grid";
    QTest::newRow("Tab past the last cell, type into the new row, Up")
        << "click:3,2 type:Boss key:Tab key:Tab key:Tab type:Gus key:Up"
        << QStringLiteral("Ann/B01/,%1,Cy/A01/,Dee/C01/Boss,Gus//").arg(bob) << "3,0"
        << "browse" << ""
        << "grid";
    // From 3,4, Tab appends 4,0, then moves to 4,1 and 4,2; the new row was never typed into, so
    // nothing is written.
    QTest::newRow("Tab past the last cell without typing, then through the new row")
        << "click:3,4 key:Tab key:Tab key:Tab" << start << "4,2"
        << "insert" << ""
        << "grid";
    // Tab goes 1,2, 1,3, 1,4, then to 2,0, writing Bob's row with number X on the way.
    QTest::newRow("Tab along a middle row into the next one")
        << "click:1,1 type:X key:Tab key:Tab key:Tab key:Tab"
        << QStringLiteral("Ann/B01/,Bob/X//2001-02-03 00:00:00/2.5,Cy/A01/,Dee/C01/") << "2,0"
        << "browse" << ""
        << "grid";
    QTest::newRow("Shift+Tab on the first cell stays") << "click:0,0 key:Backtab" << start << "0,0"
                                                       << "browse" << ""
                                                       << "grid";
    // Backtab from a row's first cell goes to the last cell, 1,4, of the row above, writing "Cyd".
    QTest::newRow("Shift+Tab from a row's first cell to the row above")
        << "click:2,0 type:Cyd key:Backtab"
        << QStringLiteral("Ann/B01/,%1,Cyd/A01/,Dee/C01/").arg(bob) << "1,4"
        << "browse" << ""
        << "grid";
    QTest::newRow("Up on the first row saves the typing")
        << "click:0,1 type:Z key:Up" << QStringLiteral("Ann/Z/,%1,Cy/A01/,Dee/C01/").arg(bob)
        << "0,1"
        << "browse" << ""
        << "grid";
    // "5/6/04" is stored as 2004-05-06 and 0.25 as the number; Down from 1,4 lands on 2,4.
    QTest::newRow("a date and a number typed, then Down")
        << "click:1,3 type:5/6/04 key:Tab type:0.25 key:Down"
        << QStringLiteral("Ann/B01/,Bob/A02//2004-05-06 00:00:00/0.25,Cy/A01/,Dee/C01/")
        << "2,4"
        << "browse" << ""
        << "grid";
    QTest::newRow("Escape undoes the cell, the row stays in edit")
        << "click:1,1 type:X key:Escape" << start << "1,1"
        << "edit" << ""
        << "grid";
    QTest::newRow("Escape twice drops the row's changes")
        << "click:1,0 type:X key:Tab type:Y key:Escape key:Escape" << start << "1,1"
        << "browse" << ""
        << "grid";
    QTest::newRow("Escape on the next cell, opened by Tab, drops the row's changes")
        << "click:1,0 type:QQ key:Tab key:Escape key:Up" << start << "0,1"
        << "browse" << ""
        << "grid";
    // Return closes the cell with the row still in Edit; F2 reopens it, and Escape on it drops the
    // whole row's change.
    QTest::newRow("Escape on a cell opened by F2 drops the row's changes")
        << "click:1,0 type:QQ key:Return key:F2 key:Escape key:Down" << start << "2,0"
        << "browse" << ""
        << "grid";
    // Down appends row 4; Tab after typing "NN" opens 4,1, and Escape there drops the new row,
    // leaving the grid on 3,1.
    QTest::newRow("Escape on the next cell of a new row drops the row")
        << "click:3,0 key:Down type:NN key:Tab key:Escape" << start << "3,1"
        << "browse" << ""
        << "grid";
    QTest::newRow("Escape drops a new row") << "click:2,0 key:Insert key:Escape" << start << "2,0"
                                            << "browse" << ""
                                            << "grid";
    // After a delete the grid stands on the row that followed, or on the row before when the last
    // row goes: deleting row 3 leaves 2,0.
    QTest::newRow("Ctrl+Delete OK on the first row")
        << "click:0,0 del:ok" << QStringLiteral("%1,Cy/A01/,Dee/C01/").arg(bob) << "0,0"
        << "browse" << deleteRecord << "grid";
    QTest::newRow("Ctrl+Delete OK on a middle row") << "click:1,0 del:ok"
                                                    << "Ann/B01/,Cy/A01/,Dee/C01/"
                                                    << "1,0"
                                                    << "browse" << deleteRecord << "grid";
    QTest::newRow("Ctrl+Delete OK on the last row")
        << "click:3,0 del:ok" << QStringLiteral("Ann/B01/,%1,Cy/A01/").arg(bob) << "2,0"
        << "browse" << deleteRecord << "grid";
    // Two boxes, one per question, joined by "|" as keysAndClicks joins them.
    QTest::newRow("Ctrl+Delete OK twice takes two neighbours")
        << "click:1,0 del:ok del:ok"
        << "Ann/B01/,Dee/C01/"
        << "1,0"
        << "browse" << deleteRecord + "|" + deleteRecord << "grid";
    QTest::newRow("Ctrl+Delete Cancel") << "click:1,0 del:cancel" << start << "1,0"
                                        << "browse" << deleteRecord << "grid";
    QTest::newRow("Ctrl+Delete OK from an open cell deletes the row without its typing")
        << "click:1,0 type:QQ del:ok"
        << "Ann/B01/,Cy/A01/,Dee/C01/"
        << "1,0"
        << "browse" << deleteRecord << "grid";
    // Cancel keeps the cell open with "QQ"; "R" is added and Down writes "QQR".
    QTest::newRow("Ctrl+Delete Cancel from an open cell keeps the cell and its typing")
        << "click:1,0 type:QQ del:cancel type:R key:Down"
        << "Ann/B01/,QQR/A02//2001-02-03 00:00:00/2.5,Cy/A01/,Dee/C01/"
        << "2,0"
        << "browse" << deleteRecord << "grid";
    QTest::newRow("the table deletes its current row") << "click:1,1 delete"
                                                       << "Ann/B01/,Cy/A01/,Dee/C01/"
                                                       << "1,1"
                                                       << "browse" << ""
                                                       << "grid";
    // The insert at row 1 puts Bob at 2 and Cy at 3; the click on 3,0 drops the untouched row, so
    // Cy becomes row 2 and takes "Zed", and Up from there lands on 1,0.
    QTest::newRow("a click below drops an untouched new row, typing goes to the row clicked")
        << "click:1,0 key:Insert click:3,0 type:Zed key:Up"
        << QStringLiteral("Ann/B01/,%1,Zed/A01/,Dee/C01/").arg(bob) << "1,0"
        << "browse" << ""
        << "grid";
    // The insert at 2 is dropped by the click on Ann's number; "Z" goes to Ann and Down lands on
    // 1,1.
    QTest::newRow("a click above drops an untouched new row")
        << "click:2,0 key:Insert click:0,1 type:Z key:Down"
        << QStringLiteral("Ann/Z/,%1,Cy/A01/,Dee/C01/").arg(bob) << "1,1"
        << "browse" << ""
        << "grid";
    // The indicator click writes Bob's "Bo" and moves to row 3, column 0.
    QTest::newRow("a click on a row's indicator settles and moves there")
        << "click:1,0 type:Bo ind:3" << QStringLiteral("Ann/B01/,Bo/A02//2001-02-03 00:00:00/2.5,Cy/A01/,Dee/C01/")
        << "3,0"
        << "browse" << ""
        << "grid";
    QTest::newRow("the focus leaving drops an untouched new row")
        << "click:3,0 key:Down leave" << start << "3,0"
        << "browse" << ""
        << "edit";
    // From 3,4, Tab appends and moves to 4,0, then to 4,1; F2 opens it, and leaving drops the row,
    // the grid staying on column 1 of Dee's row.
    QTest::newRow("the focus leaving an open cell of an untouched new row drops the row")
        << "click:3,4 key:Tab key:Tab key:F2 leave" << start << "3,1"
        << "browse" << ""
        << "edit";
    // The typed new row is kept in Insert when the focus leaves, not yet written.
    QTest::newRow("the focus leaving keeps a new row typed into")
        << "click:3,0 key:Down type:Hal key:Return leave" << start << "4,0"
        << "insert" << ""
        << "edit";

    // F2 and a double-click open a cell; the row enters edit state at the first change typed.
    const QString notEditing = QStringLiteral("ADOTable1: Dataset not in edit or insert mode.");
    QTest::newRow("F2 opens the cell on a browsing row")
        << "click:1,0 key:F2" << start << "1,0"
        << "browse" << ""
        << "cell, selected";
    // The button takes the focus, and its post fails because only opening a cell started no edit;
    // the message names the table by its object name.
    QTest::newRow("F2, then save: the row was not being edited")
        << "click:1,0 key:F2 save" << start << "1,0"
        << "browse" << notEditing << "QPushButton";
    QTest::newRow("a double-click, then save: the row was not being edited")
        << "dbl:1,1 save" << start << "1,1"
        << "browse" << notEditing << "QPushButton";
    QTest::newRow("F2, typing, Down writes the row")
        << "click:1,0 key:F2 type:Bo key:Down"
        << QStringLiteral("Ann/B01/,Bo/A02//2001-02-03 00:00:00/2.5,Cy/A01/,Dee/C01/") << "2,0"
        << "browse" << ""
        << "grid";
    // End and Backspace take the last letter of "Bob", a change, so Down writes "Bo".
    QTest::newRow("F2, Backspace, Down writes the row")
        << "click:1,0 key:F2 key:End key:Backspace key:Down"
        << QStringLiteral("Ann/B01/,Bo/A02//2001-02-03 00:00:00/2.5,Cy/A01/,Dee/C01/") << "2,0"
        << "browse" << ""
        << "grid";
    // The paste goes into the title cell opened by the double-click; Up writes it and lands on
    // 0,2.
    QTest::newRow("a double-click, a paste from the menu, Up writes the row")
        << "dbl:1,2 paste:Clerk key:Up"
        << QStringLiteral("Ann/B01/,Bob/A02/Clerk/2001-02-03 00:00:00/2.5,Cy/A01/,Dee/C01/")
        << "0,2"
        << "browse" << ""
        << "grid";
    QTest::newRow("F2, then Escape changes nothing") << "click:1,1 key:F2 key:Escape" << start
                                                    << "1,1"
                                                    << "browse" << ""
                                                    << "grid";
    // With automatic edit off, none of these opens a cell or starts an edit.
    QTest::newRow("with automatic edit off, F2, a double-click and typing open no cell")
        << "noautoedit click:1,0 key:F2 dbl:1,0 type:X" << start << "1,0"
        << "browse" << ""
        << "grid";

    QTest::newRow("F2, then Tab on a browsing row opens no other cell")
        << "click:1,0 key:F2 key:Tab" << start << "1,1"
        << "browse" << ""
        << "grid";
    // Nor does the typed letter move the grid to the row starting with it.
    QTest::newRow("with automatic edit off, a typed letter does not search the column")
        << "noautoedit click:0,0 type:D" << start << "0,0"
        << "browse" << ""
        << "grid";
    QTest::newRow("a character a number column refuses, typed on a closed cell")
        << "click:1,4 type:x beeps:1" << start << "1,4"
        << "browse" << ""
        << "grid";

    // The database refusing the write that starts a move: the move does not take place, on
    // screen either, so a delete then takes the row being edited.
    const QString noUpdate = QStringLiteral("no update.|") + deleteRecord;
    // The refused write leaves the grid on 0,1 with the row in Edit; the delete then takes Ann,
    // the row being edited, and Bob moves up to row 0.
    for (const char* move : { "key:Down", "key:PageDown" })
        QTest::addRow("a write refused on %s", move)
            << QStringLiteral("noupdate click:0,1 type:X %1 follows state:edit del:ok")
                   .arg(QLatin1String(move))
            << QStringLiteral("%1,Cy/A01/,Dee/C01/").arg(bob) << "0,1"
            << "browse" << noUpdate << "grid";
    // From row 2 every upward move is refused the same way, and the delete takes Cy, leaving Dee
    // at 2,1.
    for (const char* move : { "key:Up", "key:PageUp", "key:CtrlHome", "click:0,0", "ind:0" })
        QTest::addRow("a write refused on %s", move)
            << QStringLiteral("noupdate click:2,1 type:X %1 follows state:edit del:ok")
                   .arg(QLatin1String(move))
            << QStringLiteral("Ann/B01/,%1,Dee/C01/").arg(bob) << "2,1"
            << "browse" << noUpdate << "grid";

    // An input method's commit is typed text; its composition opens the cell and edits nothing.
    const QString chinese = QStringLiteral("Ann/B01/,王李/A02//2001-02-03 00:00:00/2.5,Cy/A01/,Dee/C01/");
    // The first commit starts the edit; the two commits replace "Bob" with "王李", written by Down.
    QTest::newRow("commits into a closed cell")
        << "click:1,0 commit:王 state:edit commit:李 key:Down" << chinese << "2,0"
        << "browse" << ""
        << "grid";
    // F2 alone leaves the row browsing; the commits typed into the open cell make the change.
    QTest::newRow("commits into a cell opened by F2")
        << "click:1,0 key:F2 state:browse commit:王 commit:李 key:Down" << chinese << "2,0"
        << "browse" << ""
        << "grid";
    // With no rows, the first commit starts an insert, and Up writes the new row.
    QTest::newRow("commits into a grid without rows")
        << "empty commit:王 state:insert commit:李 key:Up" << QStringLiteral("王李//") << "0,0"
        << "browse" << ""
        << "grid";
    // A composition opens the cell without changing "Bob" or starting an edit; only the commits
    // change the text.
    QTest::newRow("a composition, then its commit")
        << "click:1,0 preedit:li state:browse cell:Bob commit:王 preedit:wa commit:李 key:Down"
        << chinese << "2,0"
        << "browse" << ""
        << "grid";
    // An empty composition ends the first with nothing, so the cell still shows "Bob" and Down
    // writes nothing.
    QTest::newRow("a composition dropped leaves the cell as it was")
        << "click:1,0 preedit:wa preedit: state:browse cell:Bob key:Down" << start << "2,0"
        << "browse" << ""
        << "grid";
    // Six characters of two bytes each are 12 bytes, over the name's 10; the whole commit is
    // refused with one beep.
    QTest::newRow("a commit past the field's size, into a closed cell")
        << "click:1,0 commit:王李王李王李 beeps:1 state:browse key:Down" << start << "2,0"
        << "browse" << ""
        << "grid";
    QTest::newRow("a commit a number column refuses, into a closed cell")
        << "click:1,4 commit:王 beeps:1 state:browse" << start << "1,4"
        << "browse" << ""
        << "grid";

    // A cancel made elsewhere: the open cell shows the stored text again.
    QTest::newRow("a cancel that takes no focus, with typing in the open cell")
        << "click:1,0 type:QQ cancel state:browse cell:Bob key:Down" << start << "2,0"
        << "browse" << ""
        << "grid";

    // A save that takes no focus takes the open cell and closes it.
    QTest::newRow("a save that takes no focus writes the open cell and closes it")
        << "click:1,0 type:Bea post"
        << QStringLiteral("Ann/B01/,Bea/A02//2001-02-03 00:00:00/2.5,Cy/A01/,Dee/C01/") << "1,0"
        << "browse" << ""
        << "grid";
    // The refused delete leaves the cell with "QQ", which Down then writes; the two boxes are the
    // question and the database's refusal.
    QTest::newRow("Ctrl+Delete OK, the database refuses: the cell keeps its typing")
        << "click:1,0 type:QQ nodelete del:ok key:Down"
        << QStringLiteral("Ann/B01/,QQ/A02//2001-02-03 00:00:00/2.5,Cy/A01/,Dee/C01/") << "2,0"
        << "browse" << deleteRecord + "|rows are kept."
        << "grid";

    // A text the field refuses, however the cell is left: one box, and the cell stays open on
    // the row being edited with the text selected, so a date typed over it is written with the
    // name typed before.
    const QString badDate = QStringLiteral("'abc' is not a valid date and time.");
    // "Nm" is typed into the name, then "abc" into the date of the same row. Each way out shows
    // the one box and keeps the date cell open with "abc" selected, so "5/6/04" replaces it and
    // Down writes both, ending on 2,3.
    for (const char* leave :
        { "key:Tab", "key:Backtab", "key:Down", "key:Up", "key:PageDown", "key:Return",
            "click:2,0", "ind:2", "click:1,4", "leave", "post" }) {
        QTest::addRow("a refused date, then %s", leave)
            << QStringLiteral("click:1,0 type:Nm click:1,3 type:abc %1 type:5/6/04 key:Down")
                   .arg(QLatin1String(leave))
            << QStringLiteral("Ann/B01/,Nm/A02//2004-05-06 00:00:00/2.5,Cy/A01/,Dee/C01/")
            << "2,3"
            << "browse" << badDate << "grid";
    }
    // A post made from outside the focus writes nothing and keeps the cell open with its text
    // selected.
    QTest::newRow("a refused date, then a save that takes no focus")
        << "click:1,3 type:abc post" << start << "1,3"
        << "edit" << badDate << "cell, selected";
    // Tab past the last cell appends no row while the number is refused; the box names the field
    // by its label.
    QTest::newRow("a refused number, then Tab past the last cell")
        << "click:3,4 type:1.2.3 key:Tab" << start << "3,4"
        << "edit"
        << "'1.2.3' is not a valid floating point value for field '加班一級'"
        << "cell, selected";
    QTest::newRow("a refused date corrected over its selection, then Down")
        << "click:1,3 type:abc key:Down type:5/6/04 key:Down"
        << QStringLiteral("Ann/B01/,Bob/A02//2004-05-06 00:00:00/2.5,Cy/A01/,Dee/C01/") << "2,3"
        << "browse" << badDate << "grid";
    // Escape undoes only the refused cell; "Nm" is not written and the row stays in Edit.
    QTest::newRow("a refused date undone by Escape, the row stays in edit")
        << "click:1,0 type:Nm click:1,3 type:abc key:Down key:Escape" << start << "1,3"
        << "edit" << badDate << "grid";
    // The refused date in the bound edit keeps the focus there with "abc" selected, and the grid
    // stays on the 0,0 it started on.
    QTest::newRow("a refused date in the edit, then a click on another row")
        << "edit:abc click:2,0" << start << "0,0"
        << "edit" << badDate << "edit, selected";
}

void DbGridTest::keysAndClicks()
{
    QFETCH(QString, script);
    QFETCH(QString, stored);
    QFETCH(QString, current);
    QFETCH(QString, state);
    QFETCH(QString, boxes);
    QFETCH(QString, focus);

    run(script);
    // A failed script leaves nothing worth comparing.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(this->stored(), stored);
    const QModelIndex at = m_grid->currentIndex();
    QCOMPARE(QStringLiteral("%1,%2").arg(at.row()).arg(at.column()), current);
    QCOMPARE(stateName(), state);
    // The boxes in the order shown, joined by "|", or "" when none came.
    QCOMPARE(m_boxes->texts().join(QLatin1Char('|')), boxes);
    QCOMPARE(this->focus(), focus);
    checkGridFollowsTable();
}

void DbGridTest::aDeleteByTheTableLeavesTheGridOnTheFollowingRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << 0 << "Bob";
    QTest::newRow("middle") << 2 << "Dee";
    QTest::newRow("last") << 3 << "Cy";
}

// A delete made by the table alone, with no grid key or click, must still bring the grid to the
// row that takes the current place: Bob after the first, Dee after Cy in the middle, Cy before the
// last.
void DbGridTest::aDeleteByTheTableLeavesTheGridOnTheFollowingRow()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    m_table->moveTo(row);
    m_table->deleteRecord();
    // Lets the grid handle what the delete reported before it is checked.
    QCoreApplication::processEvents();
    QCOMPARE(m_table->fieldByName(QStringLiteral("u_name")).value().toString(), name);
    checkGridFollowsTable();
    QCOMPARE(m_grid->currentIndex().data().toString(), name);
}

void DbGridTest::aPasteIntoACellKeepsTheFirstLine()
{
    // Clicks Bob's title cell; F2 then opens it.
    run(QStringLiteral("click:1,2"));
    QTest::keyClick(m_grid, Qt::Key_F2);
    // "Clerk\tB\nsecond line" keeps its first line with the tab dropped, "ClerkB", which Up
    // writes.
    QApplication::clipboard()->setText(QStringLiteral("Clerk\tB\nsecond line"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    run(QStringLiteral("key:Up"));
    QCOMPARE(stored(),
        QStringLiteral("Ann/B01/,Bob/A02/ClerkB/2001-02-03 00:00:00/2.5,Cy/A01/,Dee/C01/"));
}

void DbGridTest::anInputMethodThroughTheXServer_data()
{
    QTest::addColumn<QString>("script"); // before the keys
    QTest::addColumn<QString>("stored");
    QTest::newRow("into a closed cell")
        << "click:1,0" << QStringLiteral("Ann/B01/,王李/A02//2001-02-03 00:00:00/2.5,Cy/A01/,Dee/C01/");
    // The focus leaves the grid and comes back after the table is emptied, so the keys reach a
    // grid without rows.
    QTest::newRow("into a grid without rows")
        << "empty leave enter" << QStringLiteral("王李//");
}

// The keys go through the X server and Qt's input context, which hands the grid only the
// commits, and only where the grid lets an input method in: the way a clerk's typing comes.
void DbGridTest::anInputMethodThroughTheXServer()
{
    // Other platforms have no X server to send the keys through.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("The keys come through an X server; the X server run takes it.");
    QFETCH(QString, script);
    QFETCH(QString, stored);
    run(script);
    if (QTest::currentTestFailed())
        return;
    fixture::XServerKeyboard keyboard;
    QVERIFY2(keyboard.isReady(), qPrintable(keyboard.error()));
    // The two compose sequences give 王 and 李, then Up writes the row; no box is expected.
    QVERIFY2(keyboard.type({ QStringLiteral("Multi_key"), QStringLiteral("w"), QStringLiteral("a"),
                 QStringLiteral("Multi_key"), QStringLiteral("l"), QStringLiteral("i"),
                 QStringLiteral("Up") }),
        qPrintable(keyboard.error()));
    QCOMPARE(this->stored(), stored);
    QCOMPARE(m_boxes->texts(), QStringList());
}

// Builds a QApplication and runs every test slot in DbGridTest.
QTEST_MAIN(DbGridTest)
#include "tst_DbGrid.moc"
