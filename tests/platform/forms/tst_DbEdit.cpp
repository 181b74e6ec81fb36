// The data-bound edit over a real table: what it shows, when typing starts an edit, what it
// refuses, when the typed text reaches the field and the database, and what a bad text does.

#include "support/DataFixture.h"

#include "platform/data/DataSource.h"
#include "platform/data/RecordCatalog.h"
#include "platform/data/Table.h"
#include "platform/forms/Beep.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DbEdit.h"
#include "platform/forms/Form.h"
#include "platform/forms/GuardedCall.h"
#include "platform/forms/LayoutLoader.h"
#include "platform/forms/MessageBox.h"

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QtTest>

#include <memory>

using namespace platform::forms;
using platform::data::DatasetState;
using platform::data::FieldDef;
using platform::data::FieldKind;
using platform::data::Table;

// The form that kLayout fills: each component named in kLayout has a property of the same name
// here, declared with MEMBER so it can be set through Qt's property system. Each event handler
// kLayout names is one of the slots below.
class TEdits : public Form {
    Q_OBJECT
    Q_PROPERTY(platform::data::Table* Items MEMBER Items)
    Q_PROPERTY(platform::data::DataSource* Source MEMBER Source)
    Q_PROPERTY(platform::forms::DbEdit* Name MEMBER Name)
    Q_PROPERTY(platform::forms::DbEdit* Amount MEMBER Amount)
    Q_PROPERTY(platform::forms::DbEdit* Joined MEMBER Joined)
    Q_PROPERTY(platform::forms::DbEdit* Twice MEMBER Twice)
    Q_PROPERTY(platform::forms::Button* Post MEMBER Post)

public:
    using Form::Form;
    // The table over the item rows, opened by kLayout with the EditItem field list; null until
    // load() runs.
    Table* Items = nullptr;
    platform::data::DataSource* Source = nullptr;
    DbEdit* Name = nullptr;
    DbEdit* Amount = nullptr;
    DbEdit* Joined = nullptr;
    DbEdit* Twice = nullptr;
    Button* Post = nullptr;
    // The key codes that reach Twice's onKeyPress, in order, for
    // aCalculatedFieldNeverEditsButTakesKeys to compare.
    QList<int> twiceKeys;

public slots:
    // Runs whenever the table computes its calculated fields, and sets i_twice to twice i_amount:
    // 1.5 gives 3 and 7 gives 14, the texts showsTheCurrentRowAndNothingWithoutOne expects in
    // Twice.
    void ItemsCalcFields(QObject*)
    {
        Items->fieldByName(QStringLiteral("i_twice"))
            .setAsFloat(2 * Items->fieldByName(QStringLiteral("i_amount")).asFloat());
    }
    // Only records the key; the character passed by reference is left as it came, so the edit
    // handles it as usual afterwards.
    void TwiceKeyPress(QObject*, char& Key) { twiceKeys << int(Key); }
    // The Post button's click; a click on it posts the table without runGuarded, unlike
    // runGuardedPost.
    void PostClick(QObject*) { Items->post(); }
};

// How everyWayInTakesOneLine brings text into the edit; Q_DECLARE_METATYPE lets it be a QTest data
// column.
enum class WayIn { CtrlV, ContextMenu, MiddleClick, Drop, InputMethod };
Q_DECLARE_METATYPE(WayIn)

namespace {
// The form's layout, with $DB replaced by the test database's connection string in load(). The
// Fields record names the definitions initTestCase registers. The TabOrder values give the chain
// Name, Amount, Joined, Twice, Post that Tab follows in the tests, for example from Joined to
// Twice and from Twice to Post.
const char* const kLayout = R"({"class": "TEdits", "components": [
  {"name": "Items", "kind": "Table",
   "properties": {"ConnectionString": "$DB", "TableName": "item", "Active": true,
                  "Fields": {"record": "EditItem"}},
   "events": {"onCalcFields": "ItemsCalcFields"}},
  {"name": "Source", "kind": "DataSource", "properties": {"DataSet": "Items"}},
  {"name": "Name", "kind": "DBEdit", "properties": {"Left": 10, "Top": 10, "Width": 134, "Height": 21,
     "TabOrder": 0, "DataSource": "Source", "DataField": "i_name"}},
  {"name": "Amount", "kind": "DBEdit", "properties": {"Left": 10, "Top": 40, "Width": 134, "Height": 21,
     "TabOrder": 1, "DataSource": "Source", "DataField": "i_amount"}},
  {"name": "Joined", "kind": "DBEdit", "properties": {"Left": 10, "Top": 70, "Width": 134, "Height": 21,
     "TabOrder": 2, "DataSource": "Source", "DataField": "i_date"}},
  {"name": "Twice", "kind": "DBEdit", "properties": {"Left": 10, "Top": 100, "Width": 134, "Height": 21,
     "TabOrder": 3, "DataSource": "Source", "DataField": "i_twice"},
   "events": {"onKeyPress": "TwiceKeyPress"}},
  {"name": "Post", "kind": "Button", "properties": {"Left": 10, "Top": 130, "Width": 75, "Height": 25,
     "TabOrder": 4, "Caption": "Post"}, "events": {"onClick": "PostClick"}}]})";
}

// Each test loads a fresh form over a fresh two-row database made in init(), then drives the edits
// through Qt's key, mouse and input events and checks the text, the table's state, the boxes shown
// and what the database holds.
class DbEditTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsTheCurrentRowAndNothingWithoutOne();
    void alignmentFollowsTheFieldUntilFocused();
    void keysThatChangeTheTextStartAnEdit_data();
    void keysThatChangeTheTextStartAnEdit();
    void typingOnAnEmptyTableInserts();
    void aCharacterTheKindRefusesBeepsAndChangesNothing();
    void textStopsAtItsSizeInCodePageBytes_data();
    void textStopsAtItsSizeInCodePageBytes();
    void everyWayInTakesOneLine_data();
    void everyWayInTakesOneLine();
    void theTextReachesTheFieldOnLeavingAndOnPost();
    void aTextThatDoesNotConvertKeepsTheValueAndTheFocus();
    void escapePutsTheValueBack();
    void keyboardFocusSelectsAllAClickPlacesTheCaret();
    void aCalculatedFieldNeverEditsButTakesKeys();
    void theDatasetMayGoFirst();

private:
    // Runs SQL on the test database directly, outside the form's table.
    void exec(const char* sql) { m_db->exec(QString::fromUtf8(sql)); }
    // Reads one value back from the database, to see what a post or settle actually wrote.
    QVariant scalar(const char* sql) { return m_db->text(QString::fromUtf8(sql)); }
    void load();
    // Returns false when the post fails; the failure is then shown as a box rather than left to
    // the caller.
    bool runGuardedPost()
    {
        return platform::forms::runGuarded([this] { m_form->Items->post(); });
    }
    // The focus entering by the keyboard, from another control.
    void enter(QWidget* edit)
    {
        // Focusing Post first means the edit gains focus anew, even when it already had it, so a
        // keyboard entry's handling, such as selecting the whole text, happens every time.
        m_form->Post->setFocus(Qt::TabFocusReason);
        edit->setFocus(Qt::TabFocusReason);
    }

    std::unique_ptr<fixture::Database> m_db;
    // Destroyed in cleanup before the database, so the form and its table go while their database
    // still exists.
    std::unique_ptr<TEdits> m_form;
    // Never a modal box that would wait for a click.
    std::unique_ptr<BoxRecorder> m_unexpected;
};

void DbEditTest::initTestCase()
{
    // The EditItem record: a text of 10 code-page bytes, a float whose label appears in its
    // conversion error, a date and time, and a calculated float.
    FieldDef name;
    name.name = QStringLiteral("i_name");
    name.size = 10;
    FieldDef amount;
    amount.name = QStringLiteral("i_amount");
    amount.kind = FieldKind::Float;
    amount.displayLabel = QStringLiteral("Amount");
    FieldDef date;
    date.name = QStringLiteral("i_date");
    date.kind = FieldKind::DateTime;
    // Copied from amount, so i_twice is a Float with the same label before it is renamed and
    // marked calculated.
    FieldDef twice = amount;
    twice.name = QStringLiteral("i_twice");
    twice.calculated = true;
    platform::data::RecordCatalog::add(QStringLiteral("EditItem"), { name, amount, date, twice });
}

// Each test gets its own database with two rows, so rowid 1 is always 'first' at the start and
// nothing written by one test reaches the next.
void DbEditTest::init()
{
    // Set before any form loads; cleanup sets it back to 0.
    LayoutLoader::setLogicalDpi(96);
    m_unexpected = std::make_unique<BoxRecorder>();
    m_db = std::make_unique<fixture::Database>(
        QStringLiteral("CREATE TABLE item (i_name TEXT, i_amount REAL, i_date DATETIME);"
                       "INSERT INTO item VALUES ('first', 1.5, NULL), ('second', 7, NULL);"));
}

// In reverse order of creation: the form, and with it the table, before the recorder and the
// database.
void DbEditTest::cleanup()
{
    m_form.reset();
    m_unexpected.reset();
    m_db.reset();
    LayoutLoader::setLogicalDpi(0);
}

// Loading happens per test rather than in init(), so a test can change the database first, as
// typingOnAnEmptyTableInserts deletes every row.
void DbEditTest::load()
{
    QByteArray json(kLayout);
    json.replace("$DB", fixture::connectionString());
    m_form = std::make_unique<TEdits>();
    // Records any box shown while the layout loads; none is expected.
    BoxRecorder boxes;
    LayoutLoader().load(m_form.get(), json, QStringLiteral("TEDITS"));
    QCOMPARE(boxes.texts(), QStringList());
    m_form->resize(300, 200);
    m_form->Show();
    // Key and mouse events sent before the window is active would not reach the edits as focus
    // events expect.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

// The edits show the current row's field texts, follow the table when it moves, and show nothing
// when the table is closed or open with no row.
void DbEditTest::showsTheCurrentRowAndNothingWithoutOne()
{
    load();
    QCOMPARE(m_form->Name->text(), QStringLiteral("first"));
    QCOMPARE(m_form->Amount->text(), QStringLiteral("1.5"));
    QCOMPARE(m_form->Twice->text(), QStringLiteral("3"));
    m_form->Items->next();
    QCOMPARE(m_form->Name->text(), QStringLiteral("second"));
    QCOMPARE(m_form->Twice->text(), QStringLiteral("14"));
    m_form->Items->close();
    QCOMPARE(m_form->Name->text(), QString());
    QCOMPARE(m_form->Amount->text(), QString());
    // Deleted behind the closed table; reopening finds no row to show.
    exec("DELETE FROM item");
    m_form->Items->open();
    QCOMPARE(m_form->Name->text(), QString());
}

// A float field's edit is right-aligned while it shows the value and left-aligned while it has
// focus; a text field is left-aligned throughout.
void DbEditTest::alignmentFollowsTheFieldUntilFocused()
{
    load();
    QCOMPARE(m_form->Name->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    QCOMPARE(m_form->Amount->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    enter(m_form->Amount);
    QCOMPARE(m_form->Amount->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    enter(m_form->Name);
    QCOMPARE(m_form->Amount->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

// With the whole text selected, a key that would change the text starts an edit and changes it: a
// letter replaces "first" with "x", Backspace, Delete and cut remove it, and paste of an empty
// clipboard replaces it with nothing. Enter, an arrow and copy leave the table browsing and the
// text as it was.
void DbEditTest::keysThatChangeTheTextStartAnEdit_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("edits");
    QTest::newRow("letter") << int(Qt::Key_X) << 0 << "x" << true;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << "" << true;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << "" << true;
    QTest::newRow("paste") << int(Qt::Key_V) << int(Qt::ControlModifier) << "" << true;
    QTest::newRow("cut") << int(Qt::Key_X) << int(Qt::ControlModifier) << "" << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << "first" << false;
    QTest::newRow("arrow") << int(Qt::Key_Left) << 0 << "first" << false;
    QTest::newRow("copy") << int(Qt::Key_C) << int(Qt::ControlModifier) << "first" << false;
}

void DbEditTest::keysThatChangeTheTextStartAnEdit()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, edits);
    load();
    // An empty clipboard makes the paste row's result "", the selection replaced by nothing.
    QGuiApplication::clipboard()->setText(QString());
    enter(m_form->Name); // all selected
    QTest::keyClick(m_form->Name, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The table's state and the edit's modified flag both follow whether the key changed the text.
    QCOMPARE(m_form->Items->state(), edits ? DatasetState::Edit : DatasetState::Browse);
    QCOMPARE(m_form->Name->text(), text);
    QCOMPARE(m_form->Name->isModified(), edits);
}

// With no row, the first typed character puts the table into Insert; the click on Post writes the
// new row. group_concat over the whole table gives "new" only when that is the only row.
void DbEditTest::typingOnAnEmptyTableInserts()
{
    exec("DELETE FROM item");
    load();
    enter(m_form->Name);
    QTest::keyClicks(m_form->Name, QStringLiteral("new"));
    QCOMPARE(m_form->Items->state(), DatasetState::Insert);
    QCOMPARE(m_form->Name->text(), QStringLiteral("new"));
    QTest::mouseClick(m_form->Post, Qt::LeftButton);
    QCOMPARE(scalar("SELECT group_concat(i_name) FROM item").toString(), QStringLiteral("new"));
}

// A float edit refuses characters that cannot be part of a number: 'A' and ',' each beep once and
// start no edit. The refused keys leave the whole text selected, so "-2.5E1" then replaces it
// without another beep.
void DbEditTest::aCharacterTheKindRefusesBeepsAndChangesNothing()
{
    load();
    enter(m_form->Amount);
    // The beep count is global, so the test compares against the count taken here.
    const int beeps = beepCount();
    QTest::keyClick(m_form->Amount, Qt::Key_A);
    QTest::keyClick(m_form->Amount, Qt::Key_Comma);
    QCOMPARE(beepCount(), beeps + 2);
    QCOMPARE(m_form->Items->state(), DatasetState::Browse);
    QCOMPARE(m_form->Amount->text(), QStringLiteral("1.5"));
    QTest::keyClicks(m_form->Amount, QStringLiteral("-2.5E1"));
    QCOMPARE(m_form->Amount->text(), QStringLiteral("-2.5E1"));
    QCOMPARE(beepCount(), beeps + 2);
}

// i_name's size counts code-page bytes: "員工姓名編號" is 12 bytes, so five characters, 10 bytes, are
// kept. "A員工姓名編" is 11 bytes; "A員工姓名" takes 9 and the one byte left holds no two-byte character.
// "AB員工姓名" fills the 10 exactly. A paste keeps only the first line.
void DbEditTest::textStopsAtItsSizeInCodePageBytes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("paste");
    // i_name holds 10 bytes: a Chinese character takes two.
    QTest::newRow("ASCII typed") << "abcdefghijkl"
                                 << "abcdefghij" << false;
    QTest::newRow("Chinese typed") << "員工姓名編號"
                                   << "員工姓名編" << false;
    QTest::newRow("mixed, odd byte left over") << "A員工姓名編"
                                               << "A員工姓名" << false;
    QTest::newRow("mixed, fills exactly") << "AB員工姓名"
                                          << "AB員工姓名" << false;
    QTest::newRow("ASCII pasted") << "abcdefghijkl"
                                  << "abcdefghij" << true;
    QTest::newRow("mixed pasted") << "A員工姓名編"
                                  << "A員工姓名" << true;
    QTest::newRow("pasted, first line only") << "ab\ncd"
                                             << "ab" << true;
}

void DbEditTest::textStopsAtItsSizeInCodePageBytes()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(bool, paste);
    load();
    enter(m_form->Name);
    // Removes the selected "first", so all 10 bytes are free for what comes in.
    QTest::keyClick(m_form->Name, Qt::Key_Delete);
    if (paste) {
        QGuiApplication::clipboard()->setText(typed);
        QTest::keyClick(m_form->Name, Qt::Key_V, Qt::ControlModifier);
    } else {
        // Each character is sent as a key event of its own carrying only its text, so characters
        // no key produces reach the edit as typed ones.
        for (const QChar c : typed)
            QTest::sendKeyEvent(
                QTest::Click, m_form->Name, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(m_form->Name->text(), kept);
    // Tab hands the text to the field and post writes it, so the database holds exactly what the
    // edit kept.
    QTest::keyClick(m_form->Name, Qt::Key_Tab);
    m_form->Items->post();
    QCOMPARE(scalar("SELECT i_name FROM item WHERE rowid = 1").toString(), kept);
}

// After "first", 5 bytes are left. "ab\r\ncd\nef" keeps its first line "ab"; a tab and a leading
// NUL are dropped, leaving "ab"; of "員工姓名", 8 bytes, two characters fit in 4 bytes with one byte
// over; "\nab" has an empty first line and adds nothing.
void DbEditTest::everyWayInTakesOneLine_data()
{
    QTest::addColumn<WayIn>("way");
    QTest::addColumn<QString>("incoming");
    QTest::addColumn<QString>("kept"); // after "first", 5 of i_name's 10 bytes

    // An input method's commit is one typed unit: it comes in whole or not at all.
    const struct {
        const char* name;
        QString incoming;
        QString kept;
        QString keptOfACommit;
    } texts[] = {
        { "lines", QStringLiteral("ab\r\ncd\nef"), QStringLiteral("firstab"),
            QStringLiteral("firstab") },
        { "tab", QStringLiteral("a\tb"), QStringLiteral("firstab"), QStringLiteral("firstab") },
        { "leading NUL", QString(QChar(0)) + QStringLiteral("ab"), QStringLiteral("firstab"),
            QStringLiteral("firstab") },
        { "over-long Chinese", QStringLiteral("員工姓名"), QStringLiteral("first員工"),
            QStringLiteral("first") },
        { "nothing left", QStringLiteral("\nab"), QStringLiteral("first"), QStringLiteral("first") },
    };
    const struct {
        const char* name;
        WayIn way;
    } ways[] = {
        { "Ctrl+V", WayIn::CtrlV },
        { "context menu", WayIn::ContextMenu },
        { "middle click", WayIn::MiddleClick },
        { "drop", WayIn::Drop },
        { "input method", WayIn::InputMethod },
    };
    // Every way crossed with every text, 25 rows; the input method rows expect keptOfACommit.
    for (const auto& way : ways)
        for (const auto& text : texts)
            QTest::addRow("%s: %s", way.name, text.name)
                << way.way << text.incoming
                << (way.way == WayIn::InputMethod ? text.keptOfACommit : text.kept);
}

// Every way text comes into the edit, through the widget's own handling of it.
void DbEditTest::everyWayInTakesOneLine()
{
    QFETCH(WayIn, way);
    QFETCH(QString, incoming);
    QFETCH(QString, kept);
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Middle-click pastes the selection clipboard, which not every platform has.
    if (way == WayIn::MiddleClick && !clipboard->supportsSelection())
        QSKIP("The platform has no selection to paste (offscreen); the X server run takes it.");

    load();
    DbEdit* name = m_form->Name;
    enter(name);
    // Entry by the keyboard selects the whole text; End clears that and puts the caret after
    // "first", so what comes in is added instead of replacing it.
    QTest::keyClick(name, Qt::Key_End);
    // Near the right edge and past the end of "first", so the context menu, the middle click and
    // the drop all act at the end of the text.
    const QPoint end(name->width() - 4, name->height() / 2);
    switch (way) {
    case WayIn::CtrlV:
        clipboard->setText(incoming);
        QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
        break;
    case WayIn::ContextMenu: {
        clipboard->setText(incoming);
        // The menu is the edit's own, from its handling of this event; QTRY waits until it is the
        // active popup.
        QContextMenuEvent event(QContextMenuEvent::Mouse, end, name->mapToGlobal(end));
        QApplication::sendEvent(name, &event);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
        // The menu's entries are known by the shortcut they show.
        const QString shortcut = QLatin1Char('\t')
            + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        QAction* paste = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().endsWith(shortcut))
                paste = action;
        // Paste is enabled only when the clipboard has text and the edit takes it.
        QVERIFY(paste && paste->isEnabled());
        paste->trigger();
        // Closed so no popup stays open over the steps that follow.
        menu->close();
        break;
    }
    case WayIn::MiddleClick:
        clipboard->setText(incoming, QClipboard::Selection);
        // A middle click in a line edit pastes the selection clipboard at the click.
        QTest::mouseClick(name, Qt::MiddleButton, Qt::NoModifier, end);
        break;
    // Enter, move and drop, as a drag delivers them: the edit takes the drop only after it has
    // accepted the drag's entry.
    case WayIn::Drop: {
        QMimeData data;
        data.setText(incoming);
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(name, &enter);
        QDragMoveEvent move(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(name, &move);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(name, &drop);
        break;
    }
    case WayIn::InputMethod: {
        // A commit with no composition before it: one typed unit.
        QInputMethodEvent event;
        event.setCommitString(incoming);
        QApplication::sendEvent(name, &event);
        break;
    }
    }
    QCOMPARE(name->text(), kept);
    // Any text added beyond "first" must have started an edit; where nothing is kept, only the
    // input method's refused commit is checked for staying in Browse.
    if (kept != QStringLiteral("first"))
        QCOMPARE(m_form->Items->state(), DatasetState::Edit);
    else if (way == WayIn::InputMethod)
        QCOMPARE(m_form->Items->state(), DatasetState::Browse); // a refused commit begins nothing
    // Tab hands the text to the field and settle writes it, so rowid 1 holds kept, or "first"
    // where nothing was added.
    QTest::keyClick(name, Qt::Key_Tab);
    m_form->Items->settle();
    QCOMPARE(scalar("SELECT i_name FROM item WHERE rowid = 1").toString(), kept);
}

// Typed text stays in the edit until the focus leaves; then the field takes it, shows it in its
// own text form ("2.50" becomes "2.5"), the calculated field follows with 5, and the row stays in
// Edit with nothing written.
void DbEditTest::theTextReachesTheFieldOnLeavingAndOnPost()
{
    load();
    enter(m_form->Amount);
    QTest::keyClicks(m_form->Amount, QStringLiteral("2.50"));
    QCOMPARE(m_form->Items->fieldByName(QStringLiteral("i_amount")).asFloat(), 1.5);
    QTest::keyClick(m_form->Amount, Qt::Key_Tab);
    // Handed over: the field's own text form, the calculated field follows, nothing written.
    QCOMPARE(m_form->Items->fieldByName(QStringLiteral("i_amount")).asFloat(), 2.5);
    QCOMPARE(m_form->Amount->text(), QStringLiteral("2.5"));
    QCOMPARE(m_form->Twice->text(), QStringLiteral("5"));
    QCOMPARE(m_form->Items->state(), DatasetState::Edit);
    QCOMPARE(scalar("SELECT i_amount FROM item WHERE rowid = 1").toDouble(), 1.5);

    // Still in the edit when the table posts or settles: the text goes in first.
    enter(m_form->Name);
    QTest::keyClicks(m_form->Name, QStringLiteral("renamed"));
    // The post takes the edit's text before writing, though the focus never left it.
    m_form->Items->post();
    QCOMPARE(scalar("SELECT i_name || '/' || i_amount FROM item WHERE rowid = 1").toString(),
        QStringLiteral("renamed/2.5"));
    // After the post the caret stays at the end with nothing selected, so "X" gives "renamedX";
    // moving the table writes that before it moves and the edit then shows the next row.
    QTest::keyClicks(m_form->Name, QStringLiteral("X"));
    m_form->Items->next();
    QCOMPARE(
        scalar("SELECT i_name FROM item WHERE rowid = 1").toString(), QStringLiteral("renamedX"));
    QCOMPARE(m_form->Name->text(), QStringLiteral("second"));
}

// "1.2.3" passes the per-character check, every character being a digit or a point, but does not
// convert. Leaving shows one box naming the field by its label, gives the focus back with the text
// selected, and leaves the field's value at 1.5.
void DbEditTest::aTextThatDoesNotConvertKeepsTheValueAndTheFocus()
{
    load();
    // Records the boxes of this test; cleared before each part so each part counts only its own.
    BoxRecorder boxes;
    enter(m_form->Amount);
    QTest::keyClicks(m_form->Amount, QStringLiteral("1.2.3"));
    QTest::keyClick(m_form->Amount, Qt::Key_Tab);
    QCOMPARE(boxes.texts(),
        QStringList({ "'1.2.3' is not a valid floating point value for field 'Amount'" }));
    // The focus comes back through the event loop, so the check waits for it.
    QTRY_COMPARE(QApplication::focusWidget(), m_form->Amount);
    QCOMPARE(m_form->Amount->selectedText(), QStringLiteral("1.2.3"));
    QCOMPARE(m_form->Items->fieldByName(QStringLiteral("i_amount")).asFloat(), 1.5);

    // A click on a command takes the focus first: the one box of leaving the field, and the
    // command's post that would take the text stops without a second one and writes nothing.
    boxes.clear();
    // The click moves the focus, which hands the text over and fails with the one box; the post
    // that follows shows none, and the row stays in Edit with 1.5 stored.
    QTest::mouseClick(m_form->Post, Qt::LeftButton);
    QCOMPARE(boxes.texts(),
        QStringList({ "'1.2.3' is not a valid floating point value for field 'Amount'" }));
    QCOMPARE(m_form->Items->state(), DatasetState::Edit);
    QCOMPARE(scalar("SELECT i_amount FROM item WHERE rowid = 1").toDouble(), 1.5);
    QTRY_COMPARE(QApplication::focusWidget(), m_form->Amount);

    // A post while the focus stays in the edit shows the failure itself.
    boxes.clear();
    // Waits until the focus is back in Amount, so the post below is made while the edit still
    // holds the text.
    QTRY_COMPARE(QApplication::focusWidget(), m_form->Amount);
    // The failed post returns false and shows its one box itself.
    QVERIFY(!runGuardedPost());
    QCOMPARE(boxes.texts().size(), 1);
    // Once the text is right, the next click runs its command.
    boxes.clear();
    // The refusal leaves "1.2.3" selected, so "4" replaces it and the click's post writes 4.0.
    QTest::keyClicks(m_form->Amount, QStringLiteral("4"));
    QTest::mouseClick(m_form->Post, Qt::LeftButton);
    QCOMPARE(boxes.texts(), QStringList());
    QCOMPARE(scalar("SELECT i_amount FROM item WHERE rowid = 1").toDouble(), 4.0);

    // A date is refused with its own message.
    boxes.clear();
    enter(m_form->Joined);
    // No month is 31, so the text does not convert and the date field's own message is shown.
    QTest::keyClicks(m_form->Joined, QStringLiteral("31/31/99"));
    QTest::keyClick(m_form->Joined, Qt::Key_Tab);
    QVERIFY(boxes.texts().contains(QStringLiteral("'31/31/99' is not a valid date and time.")));
    QTRY_COMPARE(QApplication::focusWidget(), m_form->Joined);
}

// Escape puts the field's text back and selects it, but the row stays in Edit; moving the table
// with nothing set then drops the edit and writes nothing.
void DbEditTest::escapePutsTheValueBack()
{
    load();
    enter(m_form->Name);
    QTest::keyClicks(m_form->Name, QStringLiteral("typed"));
    QTest::keyClick(m_form->Name, Qt::Key_Escape);
    QCOMPARE(m_form->Name->text(), QStringLiteral("first"));
    QCOMPARE(m_form->Name->selectedText(), QStringLiteral("first"));
    QCOMPARE(m_form->Items->state(), DatasetState::Edit);
    m_form->Items->next(); // nothing set: dropped, nothing written
    QCOMPARE(scalar("SELECT i_name FROM item WHERE rowid = 1").toString(), QStringLiteral("first"));
}

// Tab from Name reaches Amount and selects its whole text; a mouse click on Name places the caret
// at the click with nothing selected.
void DbEditTest::keyboardFocusSelectsAllAClickPlacesTheCaret()
{
    load();
    QTest::keyClick(m_form->Name, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_form->Amount);
    QCOMPARE(m_form->Amount->selectedText(), QStringLiteral("1.5"));
    QTest::mouseClick(m_form->Name, Qt::LeftButton, {}, QPoint(2, 10));
    QCOMPARE(QApplication::focusWidget(), m_form->Name);
    QVERIFY(!m_form->Name->hasSelectedText());
}

// An edit over a calculated field takes focus and passes each key to onKeyPress ('9', 'x' and
// Backspace as 8) but changes neither its text "3", twice 1.5, nor the table's state. Only 'x'
// beeps, as no part of a number; Tab still moves on to Post.
void DbEditTest::aCalculatedFieldNeverEditsButTakesKeys()
{
    load();
    const int beeps = beepCount();
    enter(m_form->Joined);
    QTest::keyClick(m_form->Joined, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_form->Twice);
    QTest::keyClicks(m_form->Twice, QStringLiteral("9x"));
    QTest::keyClick(m_form->Twice, Qt::Key_Backspace);
    QCOMPARE(m_form->Twice->text(), QStringLiteral("3"));
    QCOMPARE(m_form->Items->state(), DatasetState::Browse);
    QCOMPARE(m_form->twiceKeys, QList<int>({ '9', 'x', 8 }));
    QCOMPARE(beepCount(), beeps + 1); // "x" is no part of a number
    QTest::keyClick(m_form->Twice, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_form->Post);
}

// Deleting the table while text is pending clears the edit; further typing and leaving reach no
// dataset, and destroying the form then writes nothing.
void DbEditTest::theDatasetMayGoFirst()
{
    load();
    enter(m_form->Name);
    QTest::keyClicks(m_form->Name, QStringLiteral("pending"));
    delete m_form->Items; // the edit outlives its dataset
    QCOMPARE(m_form->Name->text(), QString());
    QTest::keyClicks(m_form->Name, QStringLiteral("more"));
    QTest::keyClick(m_form->Name, Qt::Key_Tab);
    m_form.reset();
    QCOMPARE(scalar("SELECT i_name FROM item WHERE rowid = 1").toString(), QStringLiteral("first"));

    // The usual order: the form closes its table, then its controls go.
    load();
    QTest::keyClicks(m_form->Name, QStringLiteral("pending"));
    // The text typed but never handed over is not written when the form goes.
    m_form.reset();
    QCOMPARE(scalar("SELECT i_name FROM item WHERE rowid = 1").toString(), QStringLiteral("first"));
}

// Builds a QApplication and runs every test slot in DbEditTest.
QTEST_MAIN(DbEditTest)
#include "tst_DbEdit.moc"
