/*
 * Tests forms run by an Application. createForm loads each form from a JSON layout written under
 * the upper-case class name in a temporary directory, leaves the form hidden and sets the caller's
 * pointer; the first form created is the main form. The tests cover placement from the layout,
 * focus given back on Show, Hide on a hidden form, and Close on another form versus the main form.
 * They also cover an exception from a click handler shown in a box while the loop goes on,
 * destruction order, and a layout that cannot be loaded.
 */
#include "platform/Error.h"
#include "platform/forms/Application.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/LayoutLoader.h"
#include "platform/forms/MessageBox.h"

#include <QtTest>

using namespace platform::forms;

class TFirst : public Form {
    Q_OBJECT
public:
    using Form::Form;
public slots:
    void CloseClick(QObject*) { Close(); }
    // The message has no final full stop; aThrowingHandlerLeavesTheLoopRunning expects the box to
    // show one.
    void ThrowClick(QObject*)
    {
        throw platform::Error(QStringLiteral("Cannot perform this operation on a closed dataset"));
    }
};

class TSecond : public Form {
    Q_OBJECT
public:
    using Form::Form;
public slots:
    void CloseClick(QObject*) { Close(); }
    // TSecond loads the same kButtons, whose events name both CloseClick and ThrowClick, so it
    // declares both.
    void ThrowClick(QObject*) { }
};

// TBroken's layout holds a component of an unknown kind, so loading it throws.
class TBroken : public Form {
    Q_OBJECT
public:
    using Form::Form;
};

// The geometry 40, 50 and 300 by 200 is what opensHiddenAtItsStoredPlace checks. Tab orders 0 to 3
// make A the first stop and B the second.
static const char* const kButtons
    = R"({"properties": {"Left": 40, "Top": 50, "Width": 300, "Height": 200},
  "components": [
    {"name": "A", "kind": "Button", "properties": {"TabOrder": 0}},
    {"name": "B", "kind": "Button", "properties": {"TabOrder": 1}},
    {"name": "Quit", "kind": "Button", "properties": {"TabOrder": 2}, "events": {"onClick": "CloseClick"}},
    {"name": "Fail", "kind": "Button", "properties": {"TabOrder": 3}, "events": {"onClick": "ThrowClick"}}]})";

class FormTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void opensHiddenAtItsStoredPlace();
    void showGivesBackTheFocusItHadWhenHidden();
    void hideOfAHiddenFormDoesNothing();
    void closingAnotherFormOnlyHidesIt();
    void closingTheMainFormEndsTheLoop();
    void aThrowingHandlerLeavesTheLoopRunning();
    void formsAreDestroyedNewestFirst();
    void aFormThatCannotBeCreatedClearsItsVariable();

private:
    QTemporaryDir m_layouts;
};

void FormTest::initTestCase()
{
    // Stops a closed or hidden last window from quitting the application. The loop then ends only
    // through the main form's Close or an explicit exit.
    QApplication::setQuitOnLastWindowClosed(false);
    for (const char* name : { "TFIRST", "TSECOND" }) {
        QFile file(m_layouts.filePath(QString::fromLatin1(name) + ".json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kButtons);
    }
    QFile broken(m_layouts.filePath("TBROKEN.json"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(R"({"components": [{"name": "X", "kind": "NoSuchKind"}]})");
    // Holds for the whole test run; cleanupTestCase clears it.
    LayoutLoader::setLayoutDirectory(m_layouts.path());
}

void FormTest::cleanupTestCase()
{
    LayoutLoader::setLayoutDirectory(QString());
}

void FormTest::opensHiddenAtItsStoredPlace()
{
    // Each test has its own Application, whose forms are destroyed with it at the end of the
    // scope.
    Application application;
    TFirst* first = nullptr;
    application.createForm(first);
    QVERIFY(first->isHidden());
    first->Show();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    // No frame offscreen: the outer edge is the window's own.
    QCOMPARE(first->frameGeometry().topLeft(), QPoint(40, 50));
    QCOMPARE(first->frameGeometry().size(), QSize(300, 200));
}

void FormTest::showGivesBackTheFocusItHadWhenHidden()
{
    Application application;
    TFirst* first = nullptr;
    TSecond* second = nullptr;
    application.createForm(first);
    application.createForm(second);
    first->Show();
    QVERIFY(QTest::qWaitForWindowActive(first));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("A"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("B"));
    second->Show();
    first->Hide();
    QVERIFY(QTest::qWaitForWindowActive(second));
    // The second form starts at its first tab stop, A.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("A"));

    first->Show();
    second->Hide();
    QVERIFY(QTest::qWaitForWindowActive(first));
    // The first form gets back B, the widget that had the focus when it was hidden, not its first
    // stop.
    QCOMPARE(QApplication::focusWidget(), first->findChild<QWidget*>("B"));
}

void FormTest::hideOfAHiddenFormDoesNothing()
{
    Application application;
    TFirst* first = nullptr;
    application.createForm(first);
    int hides = 0;
    // Counts the Hide events that reach the form; zero shows that Hide on a hidden form sends
    // none.
    struct Counter : QObject {
        int* hides;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Hide)
                ++*hides;
            return false;
        }
    } counter;
    counter.hides = &hides;
    first->installEventFilter(&counter);
    first->Hide();
    QCOMPARE(hides, 0);
    QVERIFY(first->isHidden());
}

void FormTest::closingAnotherFormOnlyHidesIt()
{
    Application application;
    TFirst* first = nullptr;
    TSecond* second = nullptr;
    application.createForm(first);
    application.createForm(second);
    second->Show();
    QVERIFY(QTest::qWaitForWindowExposed(second));
    second->Close();
    QVERIFY(second->isHidden());
    // The closed form is still second in the list, so it was hidden and not destroyed.
    QCOMPARE(second, application.forms().at(1));
    // No quit request was posted: the loop would go on.
    QCoreApplication::processEvents();
    bool ended = false;
    // exec returning this test's own 7 shows that no earlier quit request from Close stopped the
    // loop.
    QTimer::singleShot(0, [&] { QCoreApplication::exit(7); });
    QTimer::singleShot(0, [&] { ended = true; });
    QCOMPARE(QCoreApplication::exec(), 7);
    QVERIFY(ended);
}

void FormTest::closingTheMainFormEndsTheLoop()
{
    Application application;
    TFirst* first = nullptr;
    TSecond* second = nullptr;
    application.createForm(first);
    application.createForm(second);
    // The click is queued so that it happens inside run.
    QTimer::singleShot(0, first, [first] { first->findChild<Button*>("Quit")->click(); });
    // A hung loop would fail here through the test timeout.
    QCOMPARE(application.run(), 0);
    QVERIFY(first->isHidden());
}

void FormTest::aThrowingHandlerLeavesTheLoopRunning()
{
    Application application;
    application.setTitle(QStringLiteral("Pelmora"));
    TFirst* first = nullptr;
    application.createForm(first);
    BoxRecorder boxes;
    // Fail is clicked before Quit. The loop reaching Quit and run returning 0 show that the
    // exception did not end it.
    QTimer::singleShot(0, first, [first] { first->findChild<Button*>("Fail")->click(); });
    QTimer::singleShot(0, first, [first] { first->findChild<Button*>("Quit")->click(); });
    QCOMPARE(application.run(), 0);
    QCOMPARE(boxes.boxes().size(), 1);
    // The box caption is the application title that was set above.
    QCOMPARE(boxes.boxes().first().caption, QStringLiteral("Pelmora"));
    QCOMPARE(boxes.boxes().first().text,
        QStringLiteral("Cannot perform this operation on a closed dataset."));
}

void FormTest::formsAreDestroyedNewestFirst()
{
    QStringList destroyed;
    TFirst* first = nullptr;
    TSecond* second = nullptr;
    {
        Application application;
        application.createForm(first);
        application.createForm(second);
        QCOMPARE(application.mainForm(), first);
        for (Form* form : application.forms()) {
            const QString name = QString::fromLatin1(form->metaObject()->className());
            connect(form, &QObject::destroyed, [&destroyed, name] { destroyed << name; });
        }
    }
    // Forms are destroyed newest first, and each caller pointer is set back to nullptr.
    QCOMPARE(destroyed, QStringList({ "TSecond", "TFirst" }));
    QCOMPARE(first, nullptr);
    QCOMPARE(second, nullptr);
}

void FormTest::aFormThatCannotBeCreatedClearsItsVariable()
{
    Application application;
    TFirst* first = nullptr;
    TBroken* broken = nullptr;
    application.createForm(first);
    try {
        application.createForm(broken);
        QFAIL("a broken layout made a form");
    } catch (const platform::Error& error) {
        // The error message is prefixed with the name of the component that failed.
        QCOMPARE(error.message(), QStringLiteral("X: Class NoSuchKind not found"));
    }
    QCOMPARE(broken, nullptr);
    QCOMPARE(application.forms().size(), 1);
    // Only the first form's window remains, so the failed form left no top-level widget behind.
    QCOMPARE(QApplication::topLevelWidgets().size(), 1);
}

QTEST_MAIN(FormTest)
#include "tst_Form.moc"
