/*
 * Tests FlatPainter, which sits among a form's controls. Once it is active and told that the form
 * has loaded, it flattens push buttons, line edits (derived ones too) and group boxes with their
 * contents. Labels, check boxes, grids, calendars and the parts inside composite controls keep the
 * application style. init builds a fresh Form for each test, and hasNormalStyle is the check for a
 * control left untouched. Other tests cover settings read back by name, colour names resolved
 * through layoutColor, controls added after loading, switching the painter off and on, the drawn
 * border, and deleting the painter before its controls.
 */
#include "platform/forms/FlatPainter.h"
#include "platform/forms/LayoutValues.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <memory>

using platform::forms::FlatPainter;

namespace {

// An edit of the kind the data-bound controls derive from QLineEdit.
class BoundEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
};

// A form laid out the way the loader builds one: controls, the painter among them, and a
// control after it.
struct Form {
    // All the controls are children of this window and are destroyed with it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    FlatPainter* painter = nullptr;
    // A 2 by 2 model, so the grid has cells and one of them can hold an editor.
    QStandardItemModel model { 2, 2 };

    Form()
    {
        QWidget* w = window.get();
        named(new QPushButton(QStringLiteral("OK"), w), "button");
        named(new QLineEdit(w), "edit");
        named(new BoundEdit(w), "boundEdit");
        auto* group = named(new QGroupBox(QStringLiteral("Group"), w), "group");
        named(new QPushButton(QStringLiteral("Inner"), group), "groupButton");
        named(new QLineEdit(group), "groupEdit");
        named(new QLabel(QStringLiteral("Label"), w), "label");
        named(new QCheckBox(QStringLiteral("Check"), w), "check");
        auto* grid = named(new QTableView(w), "grid");
        grid->setModel(&model);
        // The persistent editor puts a line edit inside the grid.
        // insidesOfCompositeControlsKeepTheirStyle expects it to stay unflattened.
        grid->openPersistentEditor(model.index(0, 0));
        named(new QCalendarWidget(w), "calendar");
        // The painter is created after most controls but before editAfterPainter. This checks that
        // it reaches children on both sides of it in creation order.
        painter = new FlatPainter(w);
        named(new QLineEdit(w), "editAfterPainter");
    }

    // Returns the widget with its own static type, so callers can keep using it as a group or a
    // grid.
    template <typename W> W* named(W* widget, const char* name)
    {
        widget->setObjectName(QLatin1String(name));
        return widget;
    }

    // findChild searches recursively, so controls inside the group box are found by name too.
    QWidget* child(const QString& name) const { return window->findChild<QWidget*>(name); }
};

bool hasNormalStyle(const QWidget* widget)
{
    // A control counts as normal only if no style was set on it and it uses the same style object
    // as the application.
    return !widget->testAttribute(Qt::WA_SetStyle) && widget->style() == QApplication::style();
}

} // namespace

class TestFlatPainter : public QObject {
    Q_OBJECT

    std::unique_ptr<Form> m_form;

private slots:
    void init() { m_form = std::make_unique<Form>(); }
    void cleanup() { m_form.reset(); }

    // The colour settings take either colour names or a literal hex string. Font and the numbers
    // and flags cover the other value types.
    void settingsAreKept_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("Active") << QByteArray("Active") << QVariant(true);
        QFont font(QStringLiteral("新細明體"));
        font.setPixelSize(12);
        QTest::newRow("Font") << QByteArray("Font") << QVariant(font);
        QTest::newRow("Color") << QByteArray("Color") << QVariant(QStringLiteral("clWindow"));
        QTest::newRow("IconBackColor")
            << QByteArray("IconBackColor") << QVariant(QStringLiteral("#336699"));
        QTest::newRow("MenuBarColor")
            << QByteArray("MenuBarColor") << QVariant(QStringLiteral("clMenu"));
        QTest::newRow("SeparatorColor")
            << QByteArray("SeparatorColor") << QVariant(QStringLiteral("clBtnShadow"));
        QTest::newRow("SelectColor")
            << QByteArray("SelectColor") << QVariant(QStringLiteral("clInfoBk"));
        QTest::newRow("SelectBorderColor")
            << QByteArray("SelectBorderColor") << QVariant(QStringLiteral("clBtnText"));
        QTest::newRow("CheckedColor")
            << QByteArray("CheckedColor") << QVariant(QStringLiteral("clWindowText"));
        QTest::newRow("SelectFontColor")
            << QByteArray("SelectFontColor") << QVariant(QStringLiteral("clHighlightText"));
        QTest::newRow("DisabledColor")
            << QByteArray("DisabledColor") << QVariant(QStringLiteral("clGrayText"));
        QTest::newRow("DimLevel") << QByteArray("DimLevel") << QVariant(55);
        QTest::newRow("GrayLevel") << QByteArray("GrayLevel") << QVariant(3);
        QTest::newRow("IconWidth") << QByteArray("IconWidth") << QVariant(16);
        QTest::newRow("DrawSelect") << QByteArray("DrawSelect") << QVariant(false);
        QTest::newRow("UseSystemColors") << QByteArray("UseSystemColors") << QVariant(false);
        QTest::newRow("DrawMenuBar") << QByteArray("DrawMenuBar") << QVariant(true);
        QTest::newRow("FlatMenu") << QByteArray("FlatMenu") << QVariant(true);
        QTest::newRow("Gradient") << QByteArray("Gradient") << QVariant(true);
        QTest::newRow("AutoDetect") << QByteArray("AutoDetect") << QVariant(true);
        QTest::newRow("UseDimColor") << QByteArray("UseDimColor") << QVariant(true);
        QTest::newRow("OverrideOwnerDraw") << QByteArray("OverrideOwnerDraw") << QVariant(true);
    }

    // The loader sets every stored setting by its name; each one must be readable back.
    void settingsAreKept()
    {
        QFETCH(QByteArray, name);
        QFETCH(QVariant, value);
        FlatPainter painter;
        // QObject::setProperty returns true only for a declared property, so a misspelled or
        // undeclared setting fails this line.
        QVERIFY2(painter.setProperty(name.constData(), value), name.constData());
        QCOMPARE(painter.property(name.constData()), value);
    }

    void systemColoursResolve_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("expected");
        // The expected colours come from the application palette when the test runs, so no
        // particular theme is assumed.
        const QPalette palette = QApplication::palette();
        QTest::newRow("clBtnFace")
            << QStringLiteral("clBtnFace") << palette.color(QPalette::Button);
        QTest::newRow("clHighlight")
            << QStringLiteral("clHighlight") << palette.color(QPalette::Highlight);
        // clMenuText resolves to WindowText, not to a separate menu colour.
        QTest::newRow("clMenuText")
            << QStringLiteral("clMenuText") << palette.color(QPalette::WindowText);
        QTest::newRow("literal colour") << QStringLiteral("#336699") << QColor(0x33, 0x66, 0x99);
        // An unknown name yields an invalid QColor rather than an error.
        QTest::newRow("unknown name") << QStringLiteral("clNoSuchColour") << QColor();
    }

    void systemColoursResolve()
    {
        QFETCH(QString, name);
        QFETCH(QColor, expected);
        QCOMPARE(platform::forms::layoutColor(name), expected);
    }

    void activePainterFlattensTheFormsControls_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("flat");
        QTest::newRow("push button") << QStringLiteral("button") << true;
        QTest::newRow("line edit") << QStringLiteral("edit") << true;
        QTest::newRow("derived edit") << QStringLiteral("boundEdit") << true;
        QTest::newRow("group box") << QStringLiteral("group") << true;
        QTest::newRow("button in a group box") << QStringLiteral("groupButton") << true;
        QTest::newRow("edit in a group box") << QStringLiteral("groupEdit") << true;
        QTest::newRow("control after the painter") << QStringLiteral("editAfterPainter") << true;
        QTest::newRow("label") << QStringLiteral("label") << false;
        QTest::newRow("check box") << QStringLiteral("check") << false;
        QTest::newRow("grid") << QStringLiteral("grid") << false;
        QTest::newRow("calendar") << QStringLiteral("calendar") << false;
    }

    void activePainterFlattensTheFormsControls()
    {
        QFETCH(QString, control);
        QFETCH(bool, flat);
        QWidget* widget = m_form->child(control);
        QVERIFY(widget);
        // Active is set by property name, as the loader does, and loaded is not yet called.
        m_form->painter->setProperty("Active", true);
        QVERIFY(hasNormalStyle(widget)); // nothing happens before the form has loaded
        // The style is applied only from this call onwards.
        m_form->painter->loaded();
        QCOMPARE(FlatPainter::isFlat(widget), flat);
        if (!flat)
            QVERIFY(hasNormalStyle(widget));

        // Switching off gives every control its normal style back. Switching on again reapplies
        // the flat style without a second call to loaded.
        m_form->painter->setActive(false);
        QVERIFY(hasNormalStyle(widget));
        m_form->painter->setActive(true);
        QCOMPARE(FlatPainter::isFlat(widget), flat);
    }

    // Parts of composite controls belong to them: the grid's cell editor, the calendar's
    // month buttons and year box.
    void insidesOfCompositeControlsKeepTheirStyle()
    {
        m_form->painter->setActive(true);
        m_form->painter->loaded();
        // findChildren is recursive, so the viewport, headers, cell editor and calendar parts are
        // all checked.
        for (const char* composite : { "grid", "calendar" }) {
            const auto insides = m_form->child(QLatin1String(composite))->findChildren<QWidget*>();
            // Guards against the loop passing without checking anything.
            QVERIFY(!insides.isEmpty());
            for (QWidget* inside : insides)
                QVERIFY2(
                    !FlatPainter::isFlat(inside), qPrintable(inside->metaObject()->className()));
        }
    }

    void inactivePainterTouchesNothing()
    {
        // loaded is called while Active is still unset.
        m_form->painter->loaded();
        for (QWidget* widget : m_form->window->findChildren<QWidget*>())
            QVERIFY2(hasNormalStyle(widget), qPrintable(widget->objectName()));
    }

    void controlsAddedLaterAreCaught_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::newRow("on the form") << QString();
        QTest::newRow("in a group box") << QStringLiteral("group");
    }

    void controlsAddedLaterAreCaught()
    {
        QFETCH(QString, parent);
        m_form->painter->setActive(true);
        m_form->painter->loaded();
        // The window is shown first, so the late controls join a live form.
        m_form->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form->window.get()));
        QWidget* holder = parent.isEmpty() ? m_form->window.get() : m_form->child(parent);
        auto* late = new QLineEdit(holder);
        auto* lateLabel = new QLabel(QStringLiteral("late"), holder);
        late->show();
        lateLabel->show();
        // The late edit is flattened without another call to loaded, and the late label is left
        // alone.
        QVERIFY(FlatPainter::isFlat(late));
        QVERIFY(hasNormalStyle(lateLabel));
    }

    // The flat look really shows: a one-pixel border in the palette's mid colour instead of
    // the normal bevel.
    void flatButtonsAreDrawnFlat()
    {
        auto* button = static_cast<QPushButton*>(m_form->child(QStringLiteral("button")));
        // A fixed 75 by 25 size gives known pixels: x 0 and 74 are the left and right edges, and y
        // 12 is the middle row.
        button->resize(75, 25);
        // Grabbed before activation, so the flat image can be shown to differ.
        const QImage normal = button->grab().toImage();
        m_form->painter->setActive(true);
        m_form->painter->loaded();
        const QImage flat = button->grab().toImage();
        QVERIFY(flat != normal);
        const QRgb border = button->palette().color(QPalette::Mid).rgb();
        QCOMPARE(flat.pixel(0, 12), border);
        QCOMPARE(flat.pixel(74, 12), border);
        // Pixel (37, 2), just inside the top edge, must be the plain Button colour, so no bevel is
        // drawn there.
        QCOMPARE(flat.pixel(37, 2), button->palette().color(QPalette::Button).rgb());
    }

    // The painter goes with its form; the controls left after it must not keep a style that
    // no longer exists.
    void painterDestroyedBeforeItsControls()
    {
        m_form->painter->setActive(true);
        m_form->painter->loaded();
        QWidget* late = m_form->child(QStringLiteral("editAfterPainter"));
        QVERIFY(FlatPainter::isFlat(late));
        // The painter is deleted directly while the form and its controls live on.
        delete m_form->painter;
        QVERIFY(hasNormalStyle(late));
        // Painting after the deletion must work with the style the control has been given back.
        late->grab();
    }
};

QTEST_MAIN(TestFlatPainter)
#include "tst_FlatPainter.moc"
