/*
 * Tests that LayoutLoader builds a form from a JSON layout: it makes each listed component, sets
 * its properties, binds events to the form's slots by name, scales geometry and fonts by the
 * screen's text height, and then calls each component's loaded() before the form's onCreate
 * handler. Probe and KeySource are test components: Probe writes into the shared g_log, and
 * KeySource passes an argument by reference. TFixture is the form whose declared Button1 every
 * layout must supply. init pins the logical DPI to 96, and cleanup resets the DPI and the layout
 * directory, so each test starts from the same loader state. Failures are seen either as a thrown
 * platform::Error or as text captured by a BoxRecorder in place of a shown box.
 */
#include "platform/Error.h"
#include "platform/forms/ComponentRegistry.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/LayoutLoader.h"
#include "platform/forms/MessageBox.h"

#include <QtTest>

using namespace platform::forms;

namespace {
// Shared record of loader steps, written by Probe's setter and loaded() and by
// TFixture::FormCreate; init clears it so each test compares only its own entries.
QStringList g_log;
}

// A non-visual component that logs the loader's steps.
class Probe : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Tag READ tag WRITE setTag)

public:
    QString tag() const { return m_tag; }
    // Logs with objectName(), so the expected "set A" entries also show that the loader names a
    // component before it applies the component's properties.
    void setTag(const QString& tag)
    {
        m_tag = tag;
        g_log << QStringLiteral("set ") + objectName();
    }
    // Called by the loader after every component exists. A Tag of "fail" makes it throw, which the
    // failing-component test expects to see as one error box prefixed with the component's name
    // while loading carries on.
    Q_INVOKABLE void loaded()
    {
        g_log << QStringLiteral("loaded ") + objectName();
        if (m_tag == QLatin1String("fail"))
            throw platform::Error(objectName(), QStringLiteral("Table not found"));
    }

private:
    QString m_tag;
};

// A component whose event passes an argument by reference, as key events do.
class KeySource : public QObject {
    Q_OBJECT
public:
    // Emits KeyPress with the local key by reference and returns it afterwards, so the return
    // value shows what a connected handler wrote into it: with KeysKeyPress connected, press(13)
    // returns 0 and press('a') returns 'a'.
    char press(char key)
    {
        emit KeyPress(key);
        return key;
    }
signals:
    // The reference parameter is what the loader must carry through to the handler; the layout
    // binds this signal under the name onKeyPress.
    void KeyPress(char& Key);
};

// Declares one control, as the program's forms do: a layout of it must hold Button1.
class TFixture : public Form {
    Q_OBJECT
    Q_PROPERTY(platform::forms::Button* Button1 MEMBER Button1)

public:
    using Form::Form;
    // Exposed as a MEMBER property so the loader can store the created control here; a layout
    // without a Button1 of this type is refused.
    Button* Button1 = nullptr;
    // Every Sender passed to Button1Click and KeysKeyPress, in call order.
    QList<QObject*> senders;

public slots:
    void Button1Click(QObject* Sender) { senders << Sender; }
    // Throws out of a slot so the test can check that the loader's binding turns the exception
    // into one error box per call.
    void ThrowingClick(QObject*) { throw platform::Error(QStringLiteral("Handler failed")); }
    // Its int parameter matches no event's arguments, which provokes the signature error.
    void WrongArgs(int) { }
    void FormCreate(QObject*) { g_log << QStringLiteral("FormCreate"); }
    void KeysKeyPress(QObject* Sender, char& Key)
    {
        senders << Sender;
        if (Key == 13)
            Key = 0;
    }
};

class LayoutLoaderTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void componentsAreMadeThenLoadedThenTheFormIsCreated();
    void aFailingComponentIsReportedAndLoadingGoesOn();
    void eventsAreBoundToHandlersByName();
    void aThrowingHandlerGivesOneErrorBox();
    void eventArgumentsReachTheHandlerByReference();
    void malformedLayoutsAreRefused_data();
    void malformedLayoutsAreRefused();
    void scalesByTheMeasuredTextHeight_data();
    void scalesByTheMeasuredTextHeight();
    void groupBoxChildrenArePlacedRelativeToIt();
    void readsLayoutsFromTheLayoutDirectory();
    void labelsAndPicturesLieBehindOtherControls();
};

// Wraps component JSON in a TFixture form at 10,20 sized 200x100 with an 11 px font. formExtra is
// spliced into the form's properties object after the Font entry, so it must begin with a comma,
// as in ", \"Scaled\": false".
static QByteArray layout(const QByteArray& components, const QByteArray& formExtra = QByteArray())
{
    return R"({"class": "TFixture", "name": "Fixture",
               "properties": {"Left": 10, "Top": 20, "Width": 200, "Height": 100,
                              "Caption": "Fixture",
                              "Font": {"name": "MS Sans Serif", "height": 11})"
        + formExtra + R"(},
               "components": [)"
        + components + "]}";
}

void LayoutLoaderTest::initTestCase()
{
    // Registered once for the whole run so layouts can use the kind "Probe".
    ComponentRegistry::instance().add<Probe>(QStringLiteral("Probe"));
}

void LayoutLoaderTest::init()
{
    g_log.clear();
    // Pins scaling to 96 dpi, at which the stored sizes are used unchanged, so results do not
    // depend on the machine's screen.
    LayoutLoader::setLogicalDpi(96);
}

void LayoutLoaderTest::cleanup()
{
    // Undoes the global settings a test may have changed, so they do not carry into the next test.
    LayoutLoader::setLogicalDpi(0);
    LayoutLoader::setLayoutDirectory(QString());
}

void LayoutLoaderTest::componentsAreMadeThenLoadedThenTheFormIsCreated()
{
    TFixture form;
    BoxRecorder boxes;
    const QByteArray json = R"({"class": "TFixture", "properties": {"Caption": "F"},
        "events": {"onCreate": "FormCreate"},
        "components": [
          {"name": "A", "kind": "Probe", "properties": {"Tag": "a"}},
          {"name": "G", "kind": "GroupBox", "properties": {"Left": 1, "Top": 1, "Width": 50, "Height": 50},
           "components": [{"name": "B", "kind": "Probe", "properties": {"Tag": "b"}}]},
          {"name": "C", "kind": "Probe", "properties": {"Tag": "c"}},
          {"name": "Button1", "kind": "Button"}]})";
    LayoutLoader().load(&form, json, QStringLiteral("TFIXTURE"));

    // Every property is set in tree order, with B from inside the group box between A and C,
    // before any loaded() call; onCreate runs only after all of them.
    QCOMPARE(g_log,
        QStringList(
            { "set A", "set B", "set C", "loaded A", "loaded B", "loaded C", "FormCreate" }));
    QVERIFY(boxes.boxes().isEmpty());
    // Non-visual components belong to the form even when listed inside a container.
    QCOMPARE(form.findChild<QObject*>("B")->parent(), &form);
    // Loading builds the form but does not show it.
    QVERIFY(form.isHidden());
}

void LayoutLoaderTest::aFailingComponentIsReportedAndLoadingGoesOn()
{
    TFixture form;
    BoxRecorder boxes;
    // This layout has no "class" and no form properties, and it is still loaded into the TFixture.
    const QByteArray json = R"({"events": {"onCreate": "FormCreate"}, "components": [
          {"name": "A", "kind": "Probe", "properties": {"Tag": "a"}},
          {"name": "B", "kind": "Probe", "properties": {"Tag": "fail"}},
          {"name": "C", "kind": "Probe", "properties": {"Tag": "c"}},
          {"name": "Button1", "kind": "Button"}]})";
    // load returns normally here: the exception from B's loaded() is shown in a box rather than
    // thrown to the caller.
    LayoutLoader().load(&form, json, QStringLiteral("TFIXTURE"));

    // The component's name leads the message, and a full stop is added to it.
    QCOMPARE(boxes.texts(), QStringList({ "B: Table not found." }));
    // mid(3) skips the three "set" entries; C is still loaded and FormCreate still runs after B
    // fails.
    QCOMPARE(g_log.mid(3), QStringList({ "loaded A", "loaded B", "loaded C", "FormCreate" }));
}

void LayoutLoaderTest::eventsAreBoundToHandlersByName()
{
    TFixture form;
    LayoutLoader().load(&form, layout(R"({"name": "Button1", "kind": "Button",
                   "properties": {"Left": 5, "Top": 5, "Width": 75, "Height": 25, "Caption": "Go"},
                   "events": {"onClick": "Button1Click"}})"),
        QStringLiteral("TFIXTURE"));

    QVERIFY(form.Button1);
    QCOMPARE(form.Button1->text(), QStringLiteral("Go"));
    // Both a real mouse click and a programmatic click() must reach the handler, each passing the
    // button as Sender.
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    form.Button1->click();
    QCOMPARE(form.senders, QList<QObject*>({ form.Button1, form.Button1 }));
}

void LayoutLoaderTest::aThrowingHandlerGivesOneErrorBox()
{
    TFixture form;
    BoxRecorder boxes;
    LayoutLoader().load(&form,
        layout(R"({"name": "Button1", "kind": "Button", "events": {"onClick": "ThrowingClick"}})"),
        QStringLiteral("TFIXTURE"));

    // The exception from ThrowingClick does not escape click(); it ends as the text of one error
    // box, with a full stop added.
    form.Button1->click();
    QCOMPARE(boxes.texts(), QStringList({ "Handler failed." }));
    // Nothing is left broken: the next click reports again, once.
    form.Button1->click();
    QCOMPARE(boxes.boxes().size(), 2);
}

void LayoutLoaderTest::eventArgumentsReachTheHandlerByReference()
{
    // Registered here rather than in initTestCase, since only this test lays out a KeySource.
    ComponentRegistry::instance().add<KeySource>(QStringLiteral("KeySource"));
    TFixture form;
    LayoutLoader().load(&form,
        layout(
            R"({"name": "Keys", "kind": "KeySource", "events": {"onKeyPress": "KeysKeyPress"}},
               {"name": "Button1", "kind": "Button"})"),
        QStringLiteral("TFIXTURE"));
    auto* keys = form.findChild<KeySource*>("Keys");
    QCOMPARE(keys->press('a'), 'a');
    // 13 goes through the signal by reference, KeysKeyPress sets it to 0, and press returns the
    // changed value.
    QCOMPARE(keys->press(13), char(0));
    QCOMPARE(form.senders, QList<QObject*>({ keys, keys }));
}

// Each row pairs a layout with text its error message must contain; most rows expect the offending
// component's name at the front.
void LayoutLoaderTest::malformedLayoutsAreRefused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown handler")
        << layout(R"({"name": "Button1", "kind": "Button", "events": {"onClick": "NoSuchClick"}})")
        << "Button1: handler NoSuchClick not found in TFixture";
    QTest::newRow("handler of another signature")
        << layout(R"({"name": "Button1", "kind": "Button", "events": {"onClick": "WrongArgs"}})")
        << "Button1: handler WrongArgs does not take the arguments of onClick";
    QTest::newRow("unknown event")
        << layout(R"({"name": "Button1", "kind": "Button", "events": {"onSwipe": "Button1Click"}})")
        << "Button1: event onSwipe not found";
    QTest::newRow("unknown form event")
        << QByteArray(R"({"events": {"onPaint": "FormCreate"}})") << "event onPaint not found";
    QTest::newRow("unknown kind") << layout(R"({"name": "Grid1", "kind": "Grid"})")
                                  << "Grid1: Class Grid not found";
    QTest::newRow("unknown setting")
        << layout(R"({"name": "Button1", "kind": "Button", "properties": {"Colour": "clRed"}})")
        << "Button1: unknown setting Colour";
    QTest::newRow("value of the wrong type")
        << layout(R"({"name": "Button1", "kind": "Button", "properties": {"Caption": 5}})")
        << "Invalid value for Button1.Caption";
    QTest::newRow("unknown colour")
        << layout(R"({"name": "G", "kind": "GroupBox", "properties": {"Color": "clPlaid"}})")
        << "Invalid value for G.Color";
    QTest::newRow("font without a name")
        << layout(R"({"name": "L", "kind": "Label", "properties": {"Font": {"height": 11}}})")
        << "L.Font: A font must name its family";
    QTest::newRow("geometry on a non-visual component")
        << layout(R"({"name": "P", "kind": "Probe", "properties": {"Left": 3}})")
        << "P: invalid setting Left";
    QTest::newRow("component without a name")
        << layout(R"({"kind": "Button"})") << "a component has no name";
    QTest::newRow("two components of one name")
        << layout(R"({"name": "B", "kind": "Button"}, {"name": "B", "kind": "Label"})")
        << "A component named B already exists";
    QTest::newRow("field of another type")
        << layout(R"({"name": "Button1", "kind": "Label"})")
        << "Button1: the form declares it as platform::forms::Button*";
    // Its handlers would find the control null.
    QTest::newRow("declared control missing")
        << layout(R"({"name": "Button2", "kind": "Button"})")
        << "Layout TFIXTURE has no Button1, which form TFixture declares";
    QTest::newRow("picture that is no JPEG") << layout(
        R"({"name": "I", "kind": "Image", "properties": {"picture": "bm90IGEganBlZw=="}})")
                                             << "I: ";
    QTest::newRow("layout of another class") << QByteArray(R"({"class": "TtMain"})")
                                             << "Layout TFIXTURE is for class TtMain, not TFixture";
    // Truncated JSON and a top-level array are both refused with a message that names the layout
    // by the name passed to load.
    QTest::newRow("not JSON") << QByteArray("{\"class\": ") << "Layout TFIXTURE is malformed";
    QTest::newRow("not an object") << QByteArray("[1, 2]") << "Layout TFIXTURE is malformed";
}

void LayoutLoaderTest::malformedLayoutsAreRefused()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, message);
    ComponentRegistry::instance().add<Probe>(QStringLiteral("Probe"));
    TFixture form;
    BoxRecorder boxes;
    // The error must be thrown to the caller; the check after the catch confirms that none of
    // these were shown as boxes, unlike a failing loaded() call.
    try {
        LayoutLoader().load(&form, json, QStringLiteral("TFIXTURE"));
        QFAIL("the layout was accepted");
    } catch (const platform::Error& error) {
        // contains rather than equality, so a row's text may be part of a longer message; on
        // failure the actual message is printed.
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
    }
    QVERIFY(boxes.boxes().isEmpty());
}

// Rows give the logical DPI, whether the form keeps its default scaling, and the expected button
// geometry, font pixel size and form size.
void LayoutLoaderTest::scalesByTheMeasuredTextHeight_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("scaled");
    QTest::addColumn<QRect>("button");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<QSize>("formSize");

    // Stored: button 10,20 75x25; font 11 px; form 200x100.
    QTest::newRow("96 dpi: as stored")
        << 96 << true << QRect(10, 20, 75, 25) << 11 << QSize(200, 100);
    // At 192 dpi the factor is exactly 2. At 120 dpi each value is multiplied by 16/13 and rounded
    // to the nearest pixel: 10 becomes 12, 20 becomes 25, 75 becomes 92, 25 becomes 31, the 11 px
    // font becomes 14, and the form's 200x100 becomes 246x123.
    QTest::newRow("192 dpi: doubled")
        << 192 << true << QRect(20, 40, 150, 50) << 22 << QSize(400, 200);
    // 13 px text becomes 16 px: everything by 16/13.
    QTest::newRow("120 dpi: by 16/13")
        << 120 << true << QRect(12, 25, 92, 31) << 14 << QSize(246, 123);
    // With "Scaled": false spliced into the form's properties, the stored values hold even at 192
    // dpi.
    QTest::newRow("not scaled at 192 dpi")
        << 192 << false << QRect(10, 20, 75, 25) << 11 << QSize(200, 100);
}

void LayoutLoaderTest::scalesByTheMeasuredTextHeight()
{
    QFETCH(int, dpi);
    QFETCH(bool, scaled);
    QFETCH(QRect, button);
    QFETCH(int, fontHeight);
    QFETCH(QSize, formSize);

    // Set before loading so the loader scales by this row's DPI.
    LayoutLoader::setLogicalDpi(dpi);
    TFixture form;
    LayoutLoader loader;
    loader.load(&form,
        layout(R"({"name": "Button1", "kind": "Button",
                   "properties": {"Left": 10, "Top": 20, "Width": 75, "Height": 25,
                                  "Font": {"name": "MS Sans Serif", "height": 11}}})",
            scaled ? QByteArray() : QByteArray(R"(, "Scaled": false)")),
        QStringLiteral("TFIXTURE"));

    QCOMPARE(form.Button1->geometry(), button);
    QCOMPARE(form.Button1->font().pixelSize(), fontHeight);
    // The form's own font is scaled by the same factor as the button's.
    QCOMPARE(form.font().pixelSize(), fontHeight);
    // storedGeometry holds the form's size after scaling; at 120 dpi, 200x100 becomes 246x123.
    QCOMPARE(form.storedGeometry().size(), formSize);
    // The position on the screen is never scaled.
    QCOMPARE(form.storedGeometry().topLeft(), QPoint(10, 20));
}

void LayoutLoaderTest::groupBoxChildrenArePlacedRelativeToIt()
{
    TFixture form;
    LayoutLoader().load(&form, layout(R"({"name": "GroupBox1", "kind": "GroupBox",
                   "properties": {"Left": 50, "Top": 60, "Width": 120, "Height": 80,
                                  "Caption": "員工基本資料", "Color": "clSkyBlue"},
                   "components": [{"name": "Button1", "kind": "Button",
                                   "properties": {"Left": 5, "Top": 15, "Width": 40, "Height": 20}}]})"),
        QStringLiteral("TFIXTURE"));

    auto* group = form.findChild<QGroupBox*>("GroupBox1");
    QCOMPARE(form.Button1->parentWidget(), group);
    QCOMPARE(form.Button1->pos(), QPoint(5, 15));
    // The button's stored 5,15 stays relative to the group box, so mapped to the form it lands at
    // 50+5, 60+15, that is 55,75.
    QCOMPARE(form.Button1->mapTo(&form, QPoint(0, 0)), QPoint(55, 75));
    // clSkyBlue from the layout ends up as the Window colour of the group box's palette.
    QCOMPARE(group->palette().color(QPalette::Window), QColor(0xa6, 0xca, 0xf0));
}

void LayoutLoaderTest::readsLayoutsFromTheLayoutDirectory()
{
    QTemporaryDir directory;
    QFile file(directory.filePath("TFIXTURE.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(layout(R"({"name": "Button1", "kind": "Button"})"));
    file.close();
    LayoutLoader::setLayoutDirectory(directory.path());

    TFixture form;
    // With no JSON given, load reads TFIXTURE.json from the layout directory for this TFixture
    // form.
    LayoutLoader().load(&form);
    QVERIFY(form.Button1);
    // The form's Caption from the file sets the window title.
    QCOMPARE(form.windowTitle(), QStringLiteral("Fixture"));

    QVERIFY(QFile::remove(file.fileName()));
    TFixture another;
    // Once the file is gone, loading another form throws platform::Error instead of leaving the
    // form empty.
    QVERIFY_THROWS_EXCEPTION(platform::Error, LayoutLoader().load(&another));
}

void LayoutLoaderTest::labelsAndPicturesLieBehindOtherControls()
{
    TFixture form;
    LayoutLoader().load(&form, layout(R"({"name": "Button1", "kind": "Button",
                   "properties": {"Left": 0, "Top": 0, "Width": 80, "Height": 30}},
                  {"name": "Label1", "kind": "Label",
                   "properties": {"Left": 0, "Top": 0, "AutoSize": false, "Width": 100, "Height": 40,
                                  "Caption": "over the button in layout order"}},
                  {"name": "Label2", "kind": "Label",
                   "properties": {"Left": 0, "Top": 0, "AutoSize": false, "Width": 100, "Height": 40}})"),
        QStringLiteral("TFIXTURE"));

    // Label1 and Label2 come after the button and cover it in layout order, yet the button is
    // found at 10,10, so labels are placed behind other controls.
    QCOMPARE(form.childAt(10, 10), form.Button1);
    // At 90,35, outside the 80x30 button but inside both 100x40 labels, Label2 is found: among the
    // labels, the later one stays on top.
    QCOMPARE(form.childAt(90, 35)->objectName(), QStringLiteral("Label2"));
}

QTEST_MAIN(LayoutLoaderTest)
#include "tst_LayoutLoader.moc"
