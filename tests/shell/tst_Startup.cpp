/*
 * Drives the whole program start-up path through setUpPelmora, createPelmoraForms and runPelmora,
 * and checks which forms exist, where and how they are laid out, which are visible, how the three
 * main-menu buttons move between forms, and how the program ends with exit code 0 or 1. Each case
 * builds its own Application, or lets runPelmora build one, inside a temporary database directory
 * made by init. cleanup then insists that the global form pointers are null and that no top-level
 * widget survives. Cases that call runPelmora queue their actions with a zero-delay timer, so they
 * run once the program's event loop is spinning.
 */
#include "../platform/data/DataFixture.h"
#include "employees/TUser_p.h"
#include "employees/Tqeluser.h"
#include "payroll/TQel_p.h"
#include "payslip/Repost1_p.h"
#include "platform/forms/Application.h"
#include "platform/forms/LayoutLoader.h"
#include "platform/forms/MessageBox.h"
#include "shell/Startup.h"
#include "shell/TDate_p.h"
#include "shell/TMain_p.h"

#include <QtTest>

#include <csignal>
#include <functional>
#include <memory>

using namespace platform::forms;

namespace {

// Sorted so that comparisons do not depend on the order in which Qt lists its top-level widgets.
QStringList visibleWindows()
{
    QStringList names;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            names << widget->objectName();
    names.sort();
    return names;
}

QStringList names(const QList<QWidget*>& widgets)
{
    QStringList result;
    for (QWidget* widget : widgets)
        result << widget->objectName();
    return result;
}

Form* formNamed(const Application& application, const QString& name)
{
    for (Form* form : application.forms())
        if (form->objectName() == name)
            return form;
    return nullptr;
}

// Counts the program's visible forms at every show and hide, to catch a moment with none.
class VisibilityWatch : public QObject {
public:
    // Filters only the forms passed in here, so a Show or Hide on any other widget is never
    // counted.
    explicit VisibilityWatch(const QList<Form*>& forms)
        : m_forms(forms)
    {
        for (Form* form : forms)
            form->installEventFilter(this);
    }
    // Starts far above any possible count, so the first Show or Hide always replaces it.
    int fewestVisible = 1000;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
            int visible = 0;
            for (Form* form : m_forms)
                visible += form->isVisible() ? 1 : 0;
            fewestVisible = std::min(fewestVisible, visible);
        }
        // Returning false lets every event go on to the form unchanged; the watch only observes.
        return false;
    }

private:
    QList<Form*> m_forms;
};

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyResourceFileIsLinkedIn();
    void formsAreCreatedInOrderAndDestroyedInReverse();
    void formsOpenAtTheirStoredPlaces_data();
    void formsOpenAtTheirStoredPlaces();
    void theMainMenuIsLaidOutAsStored();
    void theCalendarFormIsNeverShown();
    void aNormalStartShowsOnlyTheMainMenu();
    void theButtonsSwitchForms_data();
    void theButtonsSwitchForms();
    void theMainMenuGetsItsFocusBack();
    void keysOnTheMainMenu();
    void closingTheMainFormEndsTheProgram_data();
    void closingTheMainFormEndsTheProgram();
    void closingAnotherFormLeavesTheProgramRunning();
    void aFormThatCannotBeCreatedEndsWithExitCode1_data();
    void aFormThatCannotBeCreatedEndsWithExitCode1();

private:
    // Declared here but not read by any of the cases below.
    QList<QPointer<QWidget>> m_strays;
    // The forms open their tables at start-up: every case runs beside a database file.
    std::unique_ptr<fixture::Database> m_database;
};

void StartupTest::init()
{
    // Pins the logical DPI so that the stored pixel geometries below compare exactly, whatever
    // screen the test runs on.
    LayoutLoader::setLogicalDpi(96);
    m_database = std::make_unique<fixture::Database>();
}

void StartupTest::cleanup()
{
    // Released before the checks, so the working directory is already restored when a QCOMPARE
    // below fails and returns.
    m_database.reset();
    LayoutLoader::setLogicalDpi(0);
    // Clears any directory set by the exit-code cases, so later cases load the linked-in layouts
    // again.
    LayoutLoader::setLayoutDirectory(QString());
    // Every run leaves the forms destroyed and the form variables cleared.
    QCOMPARE(tMain, nullptr);
    QCOMPARE(TUser, nullptr);
    QCOMPARE(Repost1, nullptr);
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

void StartupTest::everyResourceFileIsLinkedIn()
{
    // TTMAIN.json must be in the listing, so a wrong or empty directory cannot let the loop pass
    // without comparing anything.
    const QDir sources(QStringLiteral(PELMORA_SOURCE_DIR "/src/resources"));
    const QStringList files = sources.entryList(QDir::Files);
    QVERIFY(files.contains(QStringLiteral("TTMAIN.json")));
    for (const QString& name : files) {
        // The build file lives in the same directory but is not a resource.
        if (name == QLatin1String("CMakeLists.txt"))
            continue;
        QFile linked(QStringLiteral(":/resources/") + name);
        QVERIFY2(linked.open(QIODevice::ReadOnly), qPrintable(name));
        QFile original(sources.filePath(name));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(linked.readAll(), original.readAll());
    }
}

void StartupTest::formsAreCreatedInOrderAndDestroyedInReverse()
{
    // Declared outside the block so it outlives the Application whose destruction fills it.
    QStringList destroyed;
    {
        Application application;
        setUpPelmora(application);
        QCOMPARE(application.title(), QStringLiteral("Pelmora"));
        QVERIFY(createPelmoraForms(application));

        QStringList created;
        for (Form* form : application.forms()) {
            created << QString::fromLatin1(form->metaObject()->className());
            const QString name = form->objectName();
            // The name is captured by value because the form is already being torn down when
            // destroyed fires.
            connect(form, &QObject::destroyed, [&destroyed, name] { destroyed << name; });
            QVERIFY(form->isHidden());
        }
        // These are class names; the object names differ, for example TtMain versus tMain.
        QCOMPARE(created,
            QStringList({ "TtMain", "TTUser", "TTQel", "Tqeluser1", "TTDate", "TRepost1" }));
        QCOMPARE(
            application.forms(), QList<Form*>({ tMain, TUser, TQel, qeluser1, TDate, Repost1 }));
        QCOMPARE(application.mainForm(), tMain);
    }
    // The Application is destroyed at the closing brace above, and it destroys the forms
    // last-created-first.
    QCOMPARE(destroyed, QStringList({ "Repost1", "TDate", "qeluser1", "TQel", "TUser", "tMain" }));
}

void StartupTest::formsOpenAtTheirStoredPlaces_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("outer");
    // The index is the form's place in creation order, as the creation-order case checks; the
    // rectangle includes the window frame.
    QTest::newRow("tMain") << 0 << "tMain" << QRect(290, 191, 356, 422);
    QTest::newRow("TUser") << 1 << "TUser" << QRect(234, 163, 458, 392);
    QTest::newRow("TQel") << 2 << "TQel" << QRect(200, 112, 538, 504);
    QTest::newRow("qeluser1") << 3 << "qeluser1" << QRect(258, 209, 594, 382);
    QTest::newRow("TDate") << 4 << "TDate" << QRect(258, 123, 442, 262);
    QTest::newRow("Repost1") << 5 << "Repost1" << QRect(114, 113, 886, 622);
}

void StartupTest::formsOpenAtTheirStoredPlaces()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QRect, outer);
    Application application;
    setUpPelmora(application);
    QVERIFY(createPelmoraForms(application));
    Form* form = application.forms().at(index);
    QCOMPARE(form->objectName(), caption);
    QCOMPARE(form->windowTitle(), caption);
    QCOMPARE(form->storedGeometry(), outer);
    QCOMPARE(form->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(form->font().pixelSize(), 11);
    QCOMPARE(form->color(), QApplication::palette().color(QPalette::Button));
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The stored rectangle is the outer frame, so it is compared to frameGeometry and not to
    // geometry.
    QCOMPARE(form->frameGeometry(), outer);
}

void StartupTest::theMainMenuIsLaidOutAsStored()
{
    Application application;
    setUpPelmora(application);
    QVERIFY(createPelmoraForms(application));
    tMain->Show();
    QVERIFY(QTest::qWaitForWindowExposed(tMain));

    QCOMPARE(tMain->Image1->geometry(), QRect(2, 2, 343, 391));
    QCOMPARE(tMain->Image1->image().size(), QSize(343, 391));
    QCOMPARE(tMain->Label2->text(), QStringLiteral("版本:1.0"));
    QCOMPARE(tMain->Label2->pos(), QPoint(226, 346));
    QCOMPARE(tMain->Label2->size(), tMain->Label2->sizeHint());
    QCOMPARE(tMain->Label2->font().family(), QStringLiteral("新細明體"));
    QCOMPARE(tMain->Label2->font().pixelSize(), 13);
    // Opaque on the form colour, over the picture.
    QVERIFY(tMain->Label2->autoFillBackground());
    QCOMPARE(tMain->Label2->color(), tMain->color());
    const QList<Button*> buttons = { tMain->Button1, tMain->Button2, tMain->Button3 };
    const QStringList captions = { "員工管理", "薪資管理", "離開" };
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(buttons[i]->text(), captions[i]);
        // The buttons sit 108 pixels apart, so x is 26, 134 and 242 for i = 0, 1 and 2.
        QCOMPARE(buttons[i]->geometry(), QRect(26 + 108 * i, 236, 75, 25));
        // In front of the picture and the label.
        QCOMPARE(tMain->childAt(buttons[i]->geometry().center()), buttons[i]);
    }
    QCOMPARE(names(tMain->tabOrderList()), QStringList({ "Button1", "Button2", "Button3" }));
    QVERIFY(tMain->XPMenu1->active());
    QCOMPARE(tMain->XPMenu1->font().family(), QStringLiteral("新細明體"));
    QCOMPARE(tMain->XPMenu1->font().pixelSize(), 12);
    QCOMPARE(tMain->XPMenu1->parent(), tMain);

    // Nothing follows the window's size.
    tMain->resize(700, 700);
    QCoreApplication::processEvents();
    QCOMPARE(tMain->Image1->geometry(), QRect(2, 2, 343, 391));
    // Button3 is i = 2, which gives 26 + 216 = 242, unchanged after the resize.
    QCOMPARE(tMain->Button3->geometry(), QRect(242, 236, 75, 25));
    QCOMPARE(tMain->Label2->pos(), QPoint(226, 346));
}

void StartupTest::theCalendarFormIsNeverShown()
{
    Application application;
    setUpPelmora(application);
    QVERIFY(createPelmoraForms(application));
    QVERIFY(TDate->isHidden());
    QCOMPARE(TDate->MonthCalendar1->geometry(), QRect(4, 2, 267, 154));
    QCOMPARE(TDate->MonthCalendar1->date(), QDate(2003, 3, 28));
    tMain->Show();
    // Each button hides tMain, as the switching cases show, so tMain is shown again before the
    // second click.
    tMain->Button1->click();
    tMain->Show();
    tMain->Button2->click();
    QVERIFY(TDate->isHidden());
    QVERIFY(qeluser1->isHidden());
    QVERIFY(Repost1->isHidden());
}

void StartupTest::aNormalStartShowsOnlyTheMainMenu()
{
    BoxRecorder boxes;
    QStringList visible;
    QPoint position;
    QString focus;
    // Runs once runPelmora has started its event loop; the results are only recorded here and
    // compared after the program has ended.
    QTimer::singleShot(0, [&] {
        QVERIFY(QTest::qWaitForWindowActive(tMain));
        // Focus can arrive an event after activation, so this polls instead of checking once.
        QTRY_VERIFY(QApplication::focusWidget());
        visible = visibleWindows();
        position = tMain->frameGeometry().topLeft();
        focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        // Button3 ends the program, so runPelmora returns and the checks below run.
        tMain->Button3->click();
    });
    QCOMPARE(runPelmora(), 0);
    QCOMPARE(visible, QStringList({ "tMain" }));
    QCOMPARE(position, QPoint(290, 191));
    QCOMPARE(focus, QStringLiteral("Button1"));
    QVERIFY(boxes.boxes().isEmpty());
}

void StartupTest::theButtonsSwitchForms_data()
{
    // The last form shown is tMain in every row, so the main menu is active when the button is
    // clicked.
    QTest::addColumn<QStringList>("before"); // forms shown first, in this order
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("after");

    QTest::newRow("員工管理") << QStringList({ "tMain" }) << "Button1" << QStringList({ "TUser" });
    QTest::newRow("薪資管理") << QStringList({ "tMain" }) << "Button2" << QStringList({ "TQel" });
    QTest::newRow("員工管理 hides the payroll form")
        << QStringList({ "TQel", "tMain" }) << "Button1" << QStringList({ "TUser" });
    QTest::newRow("薪資管理 hides the employee form")
        << QStringList({ "TUser", "tMain" }) << "Button2" << QStringList({ "TQel" });
}

void StartupTest::theButtonsSwitchForms()
{
    QFETCH(QStringList, before);
    QFETCH(QString, button);
    QFETCH(QStringList, after);

    Application application;
    setUpPelmora(application);
    QVERIFY(createPelmoraForms(application));
    // formNamed returns null for a name that is not a form, so every name in this column must be a
    // real form's object name.
    for (const QString& name : before)
        formNamed(application, name)->Show();
    QVERIFY(QTest::qWaitForWindowActive(tMain));

    VisibilityWatch watch(application.forms());
    tMain->findChild<Button*>(button)->click();
    QCOMPARE(visibleWindows(), after);
    // At least one form stays visible at every Show and Hide: the new form is shown before the old
    // one is hidden.
    QVERIFY(watch.fewestVisible >= 1);
    // The new form is the active one.
    QVERIFY(QTest::qWaitForWindowActive(formNamed(application, after.first())));
}

void StartupTest::theMainMenuGetsItsFocusBack()
{
    Application application;
    setUpPelmora(application);
    QVERIFY(createPelmoraForms(application));
    tMain->Show();
    QVERIFY(QTest::qWaitForWindowActive(tMain));
    // Focus starts on Button1, as the normal-start case shows, so one Tab reaches Button2.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), tMain->Button2);
    // Space activates the focused button, which opens TQel and hides the main menu.
    QTest::keyClick(tMain->Button2, Qt::Key_Space);
    QVERIFY(TQel->isVisible());
    QVERIFY(tMain->isHidden());

    tMain->Show();
    TQel->Hide();
    // Qt hands the activation on to the widgets one event later.
    QTRY_COMPARE(QApplication::focusWidget(), tMain->Button2);
}

void StartupTest::keysOnTheMainMenu()
{
    Application application;
    setUpPelmora(application);
    QVERIFY(createPelmoraForms(application));
    tMain->Show();
    QVERIFY(QTest::qWaitForWindowActive(tMain));
    auto focused = [] { return QApplication::focusWidget(); };

    // Tab goes Button1, Button2, Button3 and wraps round to Button1; Backtab goes the other way.
    QTest::keyClick(focused(), Qt::Key_Tab);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), tMain->Button3);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), tMain->Button1);
    QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(focused(), tMain->Button3);
    // The arrows step through the same order and also wrap: Right goes from Button3 to Button1,
    // Down to Button2, Up back to Button1, and Left wraps round to Button3.
    QTest::keyClick(focused(), Qt::Key_Right);
    QCOMPARE(focused(), tMain->Button1);
    QTest::keyClick(focused(), Qt::Key_Down);
    QCOMPARE(focused(), tMain->Button2);
    QTest::keyClick(focused(), Qt::Key_Up);
    QTest::keyClick(focused(), Qt::Key_Left);
    QCOMPARE(focused(), tMain->Button3);
    QVERIFY(tMain->isVisible());

    // Enter on the first button opens the employee form.
    tMain->Button1->setFocus();
    QTest::keyClick(focused(), Qt::Key_Return);
    QCOMPARE(visibleWindows(), QStringList({ "TUser" }));
}

void StartupTest::closingTheMainFormEndsTheProgram_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("離開") << "button";
    QTest::newRow("close box") << "close";
    QTest::newRow("close while the employee form is shown") << "hidden";
    // Every way, signals included, is expected to make runPelmora return 0 with no box shown.
    QTest::newRow("termination signal") << "signal";
    QTest::newRow("termination signal while the payroll form is shown") << "signal, hidden";
}

void StartupTest::closingTheMainFormEndsTheProgram()
{
    QFETCH(QString, how);
    BoxRecorder boxes;
    QTimer::singleShot(0, [how] {
        if (how == QLatin1String("button")) {
            tMain->Button3->click();
        } else if (how == QLatin1String("close")) {
            tMain->close();
        } else if (how == QLatin1String("hidden")) {
            // Button1 hides tMain, so the close reaches a form that is hidden.
            tMain->Button1->click();
            tMain->close();
        } else if (how == QLatin1String("signal, hidden")) {
            tMain->Button2->click();
            std::raise(SIGTERM);
        } else {
            std::raise(SIGTERM);
        }
    });
    QCOMPARE(runPelmora(), 0);
    QVERIFY(boxes.boxes().isEmpty());
}

void StartupTest::closingAnotherFormLeavesTheProgramRunning()
{
    BoxRecorder boxes;
    bool stillRunning = false;
    QTimer::singleShot(0, [&] {
        tMain->Button2->click();
        TQel->close();
        // No form is visible now, yet the program must not end.
        QVERIFY(visibleWindows().isEmpty());
        // Headless: the loop goes on until the program is ended from outside.
        QTimer::singleShot(50, [&] {
            // The global pointer is still set 50 ms later, so the forms were not torn down; Close
            // on the main form then ends the run.
            stillRunning = TQel != nullptr;
            tMain->Close();
        });
    });
    QCOMPARE(runPelmora(), 0);
    QVERIFY(stillRunning);
}

void StartupTest::aFormThatCannotBeCreatedEndsWithExitCode1_data()
{
    QTest::addColumn<QString>("layout");
    // An empty QByteArray leaves the file deleted; any other content is written in its place.
    QTest::addColumn<QByteArray>("content"); // empty: the layout is missing
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << "TTQEL" << QByteArray() << "Layout TTQEL not found";
    QTest::newRow("not JSON") << "TTQEL" << QByteArray("{\"class\": \"TTQel\",")
                              << "Layout TTQEL is malformed";
    QTest::newRow("unknown handler")
        << "TTUSER" << QByteArray(R"({"class": "TTUser", "components": [
               {"name": "Button8", "kind": "Button", "events": {"onClick": "Button8Click"}}]})")
        << "Button8: handler Button8Click not found in TTUser";
    // Even the first form's layout failing must give a box and exit code 1.
    QTest::newRow("first form") << "TTMAIN" << QByteArray() << "Layout TTMAIN not found";
}

void StartupTest::aFormThatCannotBeCreatedEndsWithExitCode1()
{
    QFETCH(QString, layout);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    QTemporaryDir directory;
    // The whole layout set is copied, so only the chosen file differs from the linked-in layouts.
    for (const QFileInfo& file : QDir(QStringLiteral(":/resources")).entryInfoList({ "*.json" }))
        QVERIFY(QFile::copy(file.filePath(), directory.filePath(file.fileName())));
    const QString path = directory.filePath(layout + QStringLiteral(".json"));
    // Files copied out of Qt resources are read-only, so write permission is granted before
    // removing the file.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(QFile::remove(path));
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    LayoutLoader::setLayoutDirectory(directory.path());

    BoxRecorder boxes;
    // Exactly one box, captioned with the program title and naming the cause, must precede the
    // exit code 1.
    QCOMPARE(runPelmora(), 1);
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes().first().caption, QStringLiteral("Pelmora"));
    QVERIFY2(boxes.boxes().first().text.contains(reason), qPrintable(boxes.boxes().first().text));
}

QTEST_MAIN(StartupTest)
#include "tst_Startup.moc"
