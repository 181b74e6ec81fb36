// Enter moves on: a key-press handler queues a Tab for its successor; the form moves the focus
// from the field where Enter was pressed, by its tab order list, with the modifiers held with
// Enter. Keys go through the window, as real input does, so the order against later input is
// the real one.

#include "support/DataFixture.h"

#include "platform/data/DataSource.h"
#include "platform/data/RecordCatalog.h"
#include "platform/data/Table.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DbEdit.h"
#include "platform/forms/EnterMovesOn.h"
#include "platform/forms/Form.h"
#include "platform/forms/LayoutLoader.h"
#include "platform/forms/MessageBox.h"

#include <QtTest>

#include <memory>

using namespace platform::forms;
using platform::data::FieldDef;
using platform::data::FieldKind;

// TChain is the form class that kLayout names. Its properties carry the same names as the loaded
// controls, so the tests reach those controls through these pointers. Its slots are the handler
// names that the layout's events refer to.
class TChain : public Form {
    Q_OBJECT
    Q_PROPERTY(platform::forms::Button* Before MEMBER Before)
    Q_PROPERTY(platform::forms::Edit* E1 MEMBER E1)
    Q_PROPERTY(platform::forms::DbEdit* E2 MEMBER E2)
    Q_PROPERTY(platform::forms::Edit* E3 MEMBER E3)
    Q_PROPERTY(platform::forms::Edit* Search MEMBER Search)
    Q_PROPERTY(platform::forms::Button* Go MEMBER Go)
    Q_PROPERTY(platform::data::Table* Items MEMBER Items)

public:
    using Form::Form;
    Button* Before = nullptr;
    Edit* E1 = nullptr;
    DbEdit* E2 = nullptr;
    Edit* E3 = nullptr;
    Edit* Search = nullptr;
    Button* Go = nullptr;
    platform::data::Table* Items = nullptr;
    // Holds the sender name of each Click, in order. The tests compare it with an empty list or
    // with an exact sequence.
    QStringList clicks;
    // Records which widget held the focus while E1's handler was still running. A test uses it to
    // show that the Tab has not yet been handled when the handler returns.
    QString focusInHandler;

public slots:
    // Key is passed by reference, so enterMovesOn can act on the key that the control goes on to
    // receive. E2 is named as the successor to move to.
    void E1KeyPress(QObject*, char& Key)
    {
        enterMovesOn(Key, E2);
        // The Tab is queued, not handled here.
        focusInHandler = QApplication::focusWidget()->objectName();
    }
    // E3 has no key handler of its own, so the chain ends at E3.
    void E2KeyPress(QObject*, char& Key) { enterMovesOn(Key, E3); }
    // Go is a button, so this chain ends on a button and does not step through a following edit.
    void SearchKeyPress(QObject*, char& Key) { enterMovesOn(Key, Go); }
    void Click(QObject* Sender) { clicks << Sender->objectName(); }
};

namespace {
// Tab orders: Before is 0, Box is 1 and After is 2 on the form; inside Box, E1 to Go are 0 to 4.
// Shift+Enter in E1, the first stop in Box, therefore goes out to Before. E2 is bound through
// Source to i_amount of the single row that initTestCase inserts. The $DB placeholder is replaced
// in init.
const char* const kLayout = R"({"class": "TChain", "components": [
  {"name": "Items", "kind": "Table", "properties": {"ConnectionString": "$DB", "TableName": "item",
     "Active": true, "Fields": {"record": "ChainItem"}}},
  {"name": "Source", "kind": "DataSource", "properties": {"DataSet": "Items"}},
  {"name": "Before", "kind": "Button", "properties": {"Left": 10, "Top": 10, "Width": 75, "Height": 25,
     "TabOrder": 0, "Caption": "Before"}, "events": {"onClick": "Click"}},
  {"name": "Box", "kind": "GroupBox", "properties": {"Left": 0, "Top": 40, "Width": 300, "Height": 150,
     "TabOrder": 1, "Caption": "Box"},
   "components": [
    {"name": "E1", "kind": "Edit", "properties": {"Left": 10, "Top": 20, "Width": 134, "Height": 21,
       "TabOrder": 0}, "events": {"onKeyPress": "E1KeyPress"}},
    {"name": "E2", "kind": "DBEdit", "properties": {"Left": 10, "Top": 45, "Width": 134, "Height": 21,
       "TabOrder": 1, "DataSource": "Source", "DataField": "i_amount"},
     "events": {"onKeyPress": "E2KeyPress"}},
    {"name": "E3", "kind": "Edit", "properties": {"Left": 10, "Top": 70, "Width": 134, "Height": 21,
       "TabOrder": 2}},
    {"name": "Search", "kind": "Edit", "properties": {"Left": 150, "Top": 20, "Width": 134, "Height": 21,
       "TabOrder": 3}, "events": {"onKeyPress": "SearchKeyPress"}},
    {"name": "Go", "kind": "Button", "properties": {"Left": 150, "Top": 45, "Width": 63, "Height": 17,
       "TabOrder": 4, "Caption": "Go"}, "events": {"onClick": "Click"}}]},
  {"name": "After", "kind": "Button", "properties": {"Left": 10, "Top": 200, "Width": 75, "Height": 25,
     "TabOrder": 2, "Caption": "After"}, "events": {"onClick": "Click"}}]})";
}

class EnterMovesOnTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void enterMovesAlongTheChainAndStopsAtItsEnd();
    void theTabComesAfterTheEnterAndBeforeLaterInput();
    void modifiersHeldWithEnterDecide_data();
    void modifiersHeldWithEnterDecide();
    void aHeldEnterMovesOneStepPerRepeat();
    void enterOnTheSuccessorButtonClicksIt();
    void aTextThatDoesNotConvertKeepsTheFocus();

private:
    // Keys go to the window handle, not to a widget, so they pass through the focus handling as
    // real input does. keyClick sends a press and then a release.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_form->windowHandle(), key, modifiers);
    }
    QString focus() const
    {
        // Gives an empty string when nothing has the focus, so a failing QCOMPARE prints a name
        // rather than crashing.
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    // Created once in initTestCase and shared by all the tests.
    std::unique_ptr<fixture::Database> m_db;
    std::unique_ptr<TChain> m_form;
    std::unique_ptr<BoxRecorder> m_boxes;
};

// The ChainItem record, with its single float field, is registered before the table is created.
// The row value 1.5 is what E2 shows later.
void EnterMovesOnTest::initTestCase()
{
    FieldDef amount;
    amount.name = QStringLiteral("i_amount");
    amount.kind = FieldKind::Float;
    platform::data::RecordCatalog::add(QStringLiteral("ChainItem"), { amount });
    m_db = std::make_unique<fixture::Database>(
        QStringLiteral("CREATE TABLE item (i_amount REAL); INSERT INTO item VALUES (1.5);"));
}

void EnterMovesOnTest::init()
{
    // Sets the DPI for each load; cleanup sets it back to 0.
    LayoutLoader::setLogicalDpi(96);
    // The recorder exists before loading, so a message box raised during the load would show up in
    // the check that follows.
    m_boxes = std::make_unique<BoxRecorder>();
    QByteArray json(kLayout);
    json.replace("$DB", fixture::connectionString());
    m_form = std::make_unique<TChain>();
    LayoutLoader().load(m_form.get(), json, QStringLiteral("TCHAIN"));
    QCOMPARE(m_boxes->texts(), QStringList());
    m_form->resize(320, 240);
    // The window must be active before the tests send keys to it and read the focus widget.
    m_form->Show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void EnterMovesOnTest::cleanup()
{
    // The form is destroyed before the recorder, the reverse of the order in which they were made.
    m_form.reset();
    m_boxes.reset();
    LayoutLoader::setLogicalDpi(0);
}

void EnterMovesOnTest::enterMovesAlongTheChainAndStopsAtItsEnd()
{
    m_form->E1->setFocus(Qt::TabFocusReason);
    // The text is checked after Enter to show that Enter does not edit the field it was pressed
    // in.
    m_form->E1->setText(QStringLiteral("kept"));
    press(Qt::Key_Return);
    QCOMPARE(focus(), QStringLiteral("E2"));
    QCOMPARE(m_form->E1->text(), QStringLiteral("kept"));
    // Entering E2 by Tab selects its whole text, which is the stored 1.5.
    QCOMPARE(m_form->E2->selectedText(), QStringLiteral("1.5"));
    // The keypad Enter carries KeypadModifier, which is not Shift, Ctrl or Alt, so it moves
    // forward like Return.
    press(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(focus(), QStringLiteral("E3"));
    // Enter in a field without a handler ends the chain; nothing was edited on the way.
    press(Qt::Key_Return);
    QCOMPARE(focus(), QStringLiteral("E3"));
    // Browse state shows that passing through the bound E2 started no edit.
    QCOMPARE(m_form->Items->state(), platform::data::DatasetState::Browse);
}

void EnterMovesOnTest::theTabComesAfterTheEnterAndBeforeLaterInput()
{
    m_form->E1->setFocus(Qt::TabFocusReason);
    // Only a press is sent and no events are processed, so when the handler runs the focus is
    // still in E1.
    QTest::keyPress(m_form->windowHandle(), Qt::Key_Return);
    QCOMPARE(m_form->focusInHandler, QStringLiteral("E1"));
    // No event loop in between: the next keystroke still lands in the next field.
    QTest::keyClick(m_form->windowHandle(), Qt::Key_2);
    QCOMPARE(focus(), QStringLiteral("E2"));
    // The 2 lands in E2 and E1 stays empty, so the queued Tab was handled before the later key.
    QCOMPARE(m_form->E2->text(), QStringLiteral("2"));
    QCOMPARE(m_form->E1->text(), QString());
}

void EnterMovesOnTest::modifiersHeldWithEnterDecide_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("to");
    QTest::newRow("Shift goes back") << "E2" << int(Qt::ShiftModifier) << "E1";
    // E1 is first inside Box, so the previous stop is Before, at form level with TabOrder 0.
    QTest::newRow("Shift across the group box") << "E1" << int(Qt::ShiftModifier) << "Before";
    QTest::newRow("Ctrl stays") << "E1" << int(Qt::ControlModifier) << "E1";
    QTest::newRow("Alt stays") << "E1" << int(Qt::AltModifier) << "E1";
    QTest::newRow("Ctrl+Shift stays")
        << "E2" << int(Qt::ControlModifier | Qt::ShiftModifier) << "E2";
}

void EnterMovesOnTest::modifiersHeldWithEnterDecide()
{
    QFETCH(QString, from);
    QFETCH(int, modifiers);
    QFETCH(QString, to);
    // TabFocusReason makes the field behave as if it had been reached by Tab.
    m_form->findChild<QWidget*>(from)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    // Lets the queued Tab run, since no later keystroke follows here to flush it.
    QCoreApplication::processEvents();
    QCOMPARE(focus(), to);
    // Focus landing on a button, such as Before, must not click it.
    QVERIFY(m_form->clicks.isEmpty());
}

void EnterMovesOnTest::aHeldEnterMovesOneStepPerRepeat()
{
    m_form->E1->setFocus(Qt::TabFocusReason);
    // Two presses without a release stand for auto-repeat. Each repeat moves one step: E1 to E2,
    // then E2 to E3.
    QTest::keyPress(m_form->windowHandle(), Qt::Key_Return);
    QTest::keyPress(m_form->windowHandle(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(focus(), QStringLiteral("E3"));
    // E3 has no handler, so a further repeat leaves the focus where it is.
    QTest::keyPress(m_form->windowHandle(), Qt::Key_Return);
    QTest::keyRelease(m_form->windowHandle(), Qt::Key_Return);
    QCOMPARE(focus(), QStringLiteral("E3"));
}

void EnterMovesOnTest::enterOnTheSuccessorButtonClicksIt()
{
    m_form->Search->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    QCOMPARE(focus(), QStringLiteral("Go"));
    QVERIFY(m_form->clicks.isEmpty());
    press(Qt::Key_Return, Qt::ShiftModifier); // no click with a modifier held
    QVERIFY(m_form->clicks.isEmpty());
    // Plain Enter on the focused Go clicks it exactly once.
    press(Qt::Key_Return);
    QCOMPARE(m_form->clicks, QStringList({ "Go" }));
}

void EnterMovesOnTest::aTextThatDoesNotConvertKeepsTheFocus()
{
    m_form->E2->setFocus(Qt::TabFocusReason);
    // The keys go straight to E2. The text 1.2.3 cannot convert to a float.
    QTest::keyClicks(m_form->E2, QStringLiteral("1.2.3"));
    press(Qt::Key_Return);
    QCOMPARE(m_boxes->texts(),
        QStringList({ "'1.2.3' is not a valid floating point value for field 'i_amount'" }));
    // QTRY_COMPARE waits, because the focus is checked as it settles after the message box rather
    // than at once.
    QTRY_COMPARE(focus(), QStringLiteral("E2"));
    QCOMPARE(m_form->E2->selectedText(), QStringLiteral("1.2.3"));
    // The failed conversion left the stored value at 1.5.
    QCOMPARE(m_form->Items->fieldByName(QStringLiteral("i_amount")).asFloat(), 1.5);
}

QTEST_MAIN(EnterMovesOnTest)
#include "tst_EnterMovesOn.moc"
