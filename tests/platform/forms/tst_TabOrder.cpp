/*
 * Tests how keyboard focus moves over a form built from the inline JSON layout kLayout. It covers
 * the order of tab stops, Tab and Shift+Tab with wrap-around and skipping of unavailable controls,
 * arrow keys, and Enter or Space on a button. init builds, loads and shows a new TTabs form for
 * each test and waits until it is the active window, and cleanup deletes it, so each test starts
 * with focus on the first tab stop. The layout wires three buttons' onClick to TTabs::Click, so
 * the clicks list tells a test whether a key pressed a button.
 */
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/LayoutLoader.h"

#include <QtTest>

using namespace platform::forms;

// Form whose Click slot is the target that the layout's "onClick": "Click" entries name; it takes
// Form's constructors unchanged.
class TTabs : public Form {
    Q_OBJECT

public:
    using Form::Form;
    // Object names of Click's senders, in call order; each test gets a new form, so the list
    // starts empty.
    QStringList clicks;

public slots:
    // Sender is the control that fired the event, so one entry is one press.
    void Click(QObject* Sender) { clicks << Sender->objectName(); }
};

// Tab orders out of layout order, a group box inside a group box, and a label with none.
static const char* const kLayout = R"({"components": [
    {"name": "E3", "kind": "Edit", "properties": {"Left": 0, "Top": 0, "TabOrder": 2}},
    {"name": "G", "kind": "GroupBox", "properties": {"Left": 0, "Top": 30, "Width": 300, "Height": 200, "TabOrder": 1},
     "components": [
       {"name": "B2", "kind": "Button", "properties": {"TabOrder": 1}, "events": {"onClick": "Click"}},
       {"name": "B1", "kind": "Edit", "properties": {"TabOrder": 0}},
       {"name": "G2", "kind": "GroupBox", "properties": {"Left": 0, "Top": 60, "Width": 200, "Height": 100, "TabOrder": 2},
        "components": [{"name": "C1", "kind": "Edit", "properties": {"TabOrder": 0}}]}]},
    {"name": "E1", "kind": "Button", "properties": {"TabOrder": 0}, "events": {"onClick": "Click"}},
    {"name": "L", "kind": "Label", "properties": {"Caption": "no tab stop"}},
    {"name": "E4", "kind": "Button", "properties": {"TabOrder": 3}, "events": {"onClick": "Click"}}]})";

class TabOrderTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theListIsDepthFirstInTabOrder();
    void tabWalksTheStopsAndWraps_data();
    void tabWalksTheStopsAndWraps();
    void focusStaysWhenNothingElseCanTakeIt();
    void arrowKeysMoveAmongButtons_data();
    void arrowKeysMoveAmongButtons();
    void enterOrSpacePressTheFocusedButton_data();
    void enterOrSpacePressTheFocusedButton();

private:
    // Finds a widget by object name anywhere under the form, including inside nested group boxes.
    QWidget* child(const char* name) { return m_form->findChild<QWidget*>(name); }
    QStringList names(const QList<QWidget*>& widgets)
    {
        QStringList result;
        for (QWidget* widget : widgets)
            result << widget->objectName();
        return result;
    }
    // Owned by the test: created in init and deleted in cleanup for every test function and every
    // data row.
    TTabs* m_form = nullptr;
};

void TabOrderTest::init()
{
    m_form = new TTabs;
    LayoutLoader().load(m_form, kLayout, QStringLiteral("TTABS"));
    m_form->Show();
    // Key clicks go to the focused widget, so the form must be the active window before a test
    // sends any.
    QVERIFY(QTest::qWaitForWindowActive(m_form));
}

void TabOrderTest::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

void TabOrderTest::theListIsDepthFirstInTabOrder()
{
    // Top-level stops sort by TabOrder (E1 0, G 1, E3 2, E4 3), and each group box is followed by
    // its own children in their order (B1, B2, then G2 and its C1). The label L has no TabOrder
    // and is left out.
    QCOMPARE(names(m_form->tabOrderList()),
        QStringList({ "E1", "G", "B1", "B2", "G2", "C1", "E3", "E4" }));
    // Shown the first time: the first tab stop.
    QCOMPARE(m_form->focusWidget(), child("E1"));
}

void TabOrderTest::tabWalksTheStopsAndWraps_data()
{
    QTest::addColumn<QStringList>("unavailable"); // hidden (h:) or disabled (d:)
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QStringList>("visits"); // from E1 on

    // Tab lands on controls only: G and G2 are in the list, but focus passes into them, and after
    // E4 it wraps back to E1.
    QTest::newRow("Tab") << QStringList() << true
                         << QStringList({ "B1", "B2", "C1", "E3", "E4", "E1" });
    QTest::newRow("Shift+Tab") << QStringList() << false
                               << QStringList({ "E4", "E3", "C1", "B2", "B1", "E1" });
    QTest::newRow("hidden and disabled passed over")
        << QStringList({ "h:B2", "d:E3" }) << true << QStringList({ "B1", "C1", "E4", "E1" });
    // Disabling G2 disables C1 with it, so C1 drops out of the walk.
    QTest::newRow("disabled group box takes its controls along")
        << QStringList({ "d:G2" }) << true << QStringList({ "B1", "B2", "E3", "E4", "E1" });
    // Hiding G hides B1, B2, G2 and C1, leaving only the three top-level stops; going backwards
    // from E1 wraps to E4.
    QTest::newRow("hidden group box, backwards")
        << QStringList({ "h:G" }) << false << QStringList({ "E4", "E3", "E1" });
}

void TabOrderTest::tabWalksTheStopsAndWraps()
{
    QFETCH(QStringList, unavailable);
    QFETCH(bool, forward);
    QFETCH(QStringList, visits);

    for (const QString& entry : unavailable) {
        // mid(2) drops the two-character prefix, so "d:E3" names E3.
        QWidget* widget = child(entry.mid(2).toLatin1().constData());
        if (entry.startsWith(QLatin1String("h:")))
            widget->hide();
        else
            widget->setEnabled(false);
    }
    child("E1")->setFocus();
    QStringList visited;
    for (int i = 0; i < visits.size(); ++i) {
        // Each key goes to whichever widget holds focus after the previous press, so one press is
        // one step along the order.
        QTest::keyClick(
            QApplication::focusWidget(), Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, visits);
}

void TabOrderTest::focusStaysWhenNothingElseCanTakeIt()
{
    // With E3, E4 and group box G (and so all of its controls) disabled, E1 is the only stop left;
    // both directions must leave focus on it rather than clear it.
    for (const char* name : { "E3", "G", "E4" })
        child(name)->setEnabled(false);
    child("E1")->setFocus();
    QTest::keyClick(child("E1"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child("E1"));
    QTest::keyClick(child("E1"), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), child("E1"));
}

void TabOrderTest::arrowKeysMoveAmongButtons_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Right and Down step forward and Left and Up step back, along the same order as Tab: E1 to
    // B1, B2 to C1, B2 to B1, and both ends wrap.
    QTest::newRow("Right") << int(Qt::Key_Right) << "E1"
                           << "B1";
    QTest::newRow("Down") << int(Qt::Key_Down) << "B2"
                          << "C1";
    QTest::newRow("Left") << int(Qt::Key_Left) << "B2"
                          << "B1";
    QTest::newRow("Up wraps") << int(Qt::Key_Up) << "E1"
                              << "E4";
    QTest::newRow("Down wraps") << int(Qt::Key_Down) << "E4"
                                << "E1";
}

void TabOrderTest::arrowKeysMoveAmongButtons()
{
    QFETCH(int, key);
    QFETCH(QString, from);
    QFETCH(QString, to);
    child(from.toLatin1().constData())->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    // Moving focus with an arrow must not press the button it leaves or reaches.
    QVERIFY(m_form->clicks.isEmpty());
}

void TabOrderTest::enterOrSpacePressTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("pressed");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    // Only unmodified Return, keypad Enter and Space press the button; with Shift or Ctrl held,
    // Return does nothing.
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
}

void TabOrderTest::enterOrSpacePressTheFocusedButton()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, pressed);
    // B2 is a button wired to Click, so a press adds exactly "B2".
    child("B2")->setFocus();
    QTest::keyClick(child("B2"), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(m_form->clicks, pressed ? QStringList({ "B2" }) : QStringList());
}

QTEST_MAIN(TabOrderTest)
#include "tst_TabOrder.moc"
