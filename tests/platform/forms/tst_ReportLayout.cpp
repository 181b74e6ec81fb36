// Reports made from layouts: the loader keeps the report's tree and its settings, never scales
// its boxes with the screen, refuses bad settings naming the component, and the report's
// failures reach the program's box seam.

#include "platform/Error.h"
#include "platform/data/Query.h"
#include "platform/forms/Form.h"
#include "platform/forms/LayoutLoader.h"
#include "platform/forms/MessageBox.h"
#include "platform/report/Band.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Printables.h"
#include "platform/report/Report.h"

#include <QAction>
#include <QPrinterInfo>
#include <QtTest>

using namespace platform::report;
using platform::forms::BoxKind;
using platform::forms::BoxRecorder;
using platform::forms::Form;
using platform::forms::LayoutLoader;

// The form a report layout fills: the loader stores the created Report and Query in these MEMBER
// properties by their names.
class ReportForm : public Form {
    Q_OBJECT
    Q_PROPERTY(platform::report::Report* Report1 MEMBER Report1)
    Q_PROPERTY(platform::data::Query* Query1 MEMBER Query1)
public:
    platform::report::Report* Report1 = nullptr;
    platform::data::Query* Query1 = nullptr;
};

namespace {

// A page of the kinds a payslip uses: anchors of the three alignments, data texts, shapes.
QByteArray layout(const QByteArray& extraBand = QByteArray())
{
    // One detail band whose printables cover three text alignments, data fields from Query1
    // including a NULL one, and four shape kinds; "Scaled": false keeps the form itself unscaled.
    // extraBand is spliced after TopBottom1 inside Band1's component list, so it must begin with a
    // comma.
    return R"({
  "class": "ReportForm", "name": "Sample",
  "properties": { "Scaled": false },
  "components": [
    { "name": "Query1", "kind": "Query", "properties": {
        "ConnectionString": "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=borvoqel.mdb;Persist Security Info=False",
        "SQL": [ "SELECT 'Lee' AS name, 1234.5 AS amount, NULL AS empty" ] } },
    { "name": "Report1", "kind": "Report", "properties": {
        "Left": 10, "Top": -4, "Width": 794, "Height": 1123,
        "Font": { "name": "Arial", "height": 13 },
        "Frame": { "Color": "clBlack", "DrawTop": false, "DrawBottom": false, "DrawLeft": false, "DrawRight": false },
        "Functions": { "PAGENUMBER": "0", "COLUMNNUMBER": "0", "REPORTTITLE": "''" },
        "Options": [ "FirstPageHeader", "LastPageFooter" ],
        "Page": { "Columns": 1, "Orientation": "poPortrait", "PaperSize": "A4",
                  "Values": [ 100, 2970, 100, 2100, 100, 100, 0 ] },
        "PrinterSettings": { "Copies": 1, "Duplex": false, "FirstPage": 0, "LastPage": 0, "OutputBin": "Auto" },
        "PrintIfEmpty": true, "SnapToGrid": true, "Units": "MM", "Zoom": 100 },
      "components": [
        { "name": "Band1", "kind": "Band", "properties": {
            "Left": 38, "Top": 38, "Width": 718, "Height": 485, "BandType": "rbDetail", "Color": "clWhite" },
          "components": [
            { "name": "Frame1", "kind": "Shape", "properties": {
                "Left": 100, "Top": 100, "Width": 200, "Height": 100, "Shape": "qrsRectangle", "Pen": { "Width": 2 } } },
            { "name": "Left1", "kind": "ReportLabel", "properties": {
                "Left": 110, "Top": 110, "Width": 65, "Height": 17, "Caption": "LEFTWORD" } },
            { "name": "Right1", "kind": "ReportLabel", "properties": {
                "Left": 110, "Top": 140, "Width": 150, "Height": 17, "Caption": "RIGHTWORD",
                "Alignment": "taRightJustify" } },
            { "name": "Centre1", "kind": "ReportLabel", "properties": {
                "Left": 400, "Top": 110, "Width": 100, "Height": 17, "Caption": "MIDWORD",
                "Alignment": "taCenter", "Font": { "name": "Arial", "height": 19 } } },
            { "name": "Name1", "kind": "DataText", "properties": {
                "Left": 400, "Top": 200, "Width": 20, "Height": 17, "DataSet": "Query1", "DataField": "name" } },
            { "name": "Amount1", "kind": "DataText", "properties": {
                "Left": 400, "Top": 240, "Width": 100, "Height": 17, "DataSet": "Query1", "DataField": "amount",
                "Alignment": "taRightJustify" } },
            { "name": "Empty1", "kind": "DataText", "properties": {
                "Left": 400, "Top": 280, "Width": 100, "Height": 17, "DataSet": "Query1", "DataField": "empty" } },
            { "name": "Vert1", "kind": "Shape", "properties": {
                "Left": 600, "Top": 100, "Width": 6, "Height": 100, "Shape": "qrsVertLine" } },
            { "name": "Hor1", "kind": "Shape", "properties": {
                "Left": 600, "Top": 300, "Width": 100, "Height": 4, "Shape": "qrsHorLine" } },
            { "name": "TopBottom1", "kind": "Shape", "properties": {
                "Left": 100, "Top": 400, "Width": 300, "Height": 30, "Shape": "qrsTopAndBottom" } }
            )"
        + extraBand + R"(
          ] } ] } ] })";
}

} // namespace

class ReportLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theLayoutKeepsItsTree();
    void boxesAreNeverScaledWithTheScreen();
    void badSettingsAreRefused_data();
    void badSettingsAreRefused();
    void failuresShowInTheErrorBox();

private:
    std::unique_ptr<ReportForm> m_form;
};

void ReportLayoutTest::initTestCase()
{
    // No printer: a CUPS server that does not exist, whatever this machine has.
    qputenv("CUPS_SERVER", QDir::tempPath().toUtf8() + "/no-such-cups-server.sock");
}

void ReportLayoutTest::init()
{
    LayoutLoader::setLogicalDpi(96);
    // Each test gets a fresh form loaded at 96 dpi, so it sees the untouched layout.
    m_form = std::make_unique<ReportForm>();
    LayoutLoader().load(m_form.get(), layout(), QStringLiteral("SAMPLE"));
}

void ReportLayoutTest::cleanup()
{
    m_form.reset();
    LayoutLoader::setLogicalDpi(0);
    // The form is destroyed first, so any top-level widget still counted here outlived its test.
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

void ReportLayoutTest::theLayoutKeepsItsTree()
{
    Report* report = m_form->Report1;
    QVERIFY(report);
    QCOMPARE(report->parent(), m_form.get());
    QCOMPARE(report->bands().size(), 1);
    Band* band = report->bands().first();
    QCOMPARE(band->objectName(), QStringLiteral("Band1"));
    QStringList order;
    for (Printable* printable : band->printables()) {
        order << printable->objectName();
        QCOMPARE(printable->report(), report);
    }
    // Printables keep their layout order, and each one points back to its report.
    QCOMPARE(order,
        QStringList({ "Frame1", "Left1", "Right1", "Centre1", "Name1", "Amount1", "Empty1", "Vert1",
            "Hor1", "TopBottom1" }));
    // Page.Values give a page of 2100 by 2970 with 100 on each side, the size of A4 in tenths of a
    // millimetre.
    QCOMPARE(report->pageSize(), QSizeF(2100, 2970));
    QCOMPARE(report->margins(), QMarginsF(100, 100, 100, 100));
    QCOMPARE(report->printerSettings().value("Copies").toInt(), 1);
    auto* amount = band->findChild<DataText*>(QStringLiteral("Amount1"));
    QCOMPARE(amount->dataSet(), m_form->Query1);
    QCOMPARE(amount->alignment(), TextPrintable::taRightJustify);
    // Amount1 has no Font of its own, so it reports the report's 13 px font.
    QVERIFY(!amount->hasOwnFont());
    QCOMPARE(amount->font().pixelSize(), 13);
    QCOMPARE(band->findChild<Shape*>(QStringLiteral("Frame1"))->penWidth(), 2);
}

void ReportLayoutTest::boxesAreNeverScaledWithTheScreen()
{
    // A form drawn for 13 px text is scaled on a 192 dpi screen; a report's page is not.
    LayoutLoader::setLogicalDpi(192);
    ReportForm form;
    QByteArray json = layout();
    // Removing "Scaled": false lets the form scale, which loader.scale() confirms as 2.0 at 192
    // dpi.
    json.replace(R"("properties": { "Scaled": false })", R"("properties": { })");
    LayoutLoader loader;
    loader.load(&form, json, QStringLiteral("SAMPLE"));
    QCOMPARE(loader.scale(), 2.0);
    auto* label = form.findChild<ReportLabel*>(QStringLiteral("Left1"));
    // Report boxes are converted from 96-dpi pixels by 254/96 whatever the screen: Left1's 110
    // becomes about 291.04, and the band's 718 width about 1899.71.
    QCOMPARE(label->box().topLeft(), QPointF(110 * 254.0 / 96, 110 * 254.0 / 96));
    QCOMPARE(form.Report1->bands().first()->size().width(), 718 * 254.0 / 96);
}

// Each row edits one setting of the sample layout and expects the exact message, which names the
// component.
void ReportLayoutTest::badSettingsAreRefused_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("paper") << QByteArray(R"("PaperSize": "A4")")
                           << QByteArray(R"("PaperSize": "A5")")
                           << "Report1: Invalid value for Page.PaperSize";
    // Cuts Page.Values to three numbers.
    QTest::newRow("margins") << QByteArray("100, 2970, 100, 2100, 100, 100, 0")
                             << QByteArray("100, 2970, 100")
                             << "Report1: Invalid value for Page.Values";
    QTest::newRow("copies") << QByteArray(R"("Copies": 1)") << QByteArray(R"("Copies": 0)")
                            << "Report1: Invalid value for PrinterSettings.Copies";
    // This text ends both Right1 and Amount1, and replace changes every occurrence; the expected
    // message names Right1, which comes first.
    QTest::newRow("alignment") << QByteArray(R"("taRightJustify" } },)")
                               << QByteArray(R"("taJustify" } },)")
                               << "Invalid value for Right1.Alignment";
    QTest::newRow("shape") << QByteArray(R"("qrsVertLine")") << QByteArray(R"("qrsCircle")")
                           << "Invalid value for Vert1.Shape";
    // "Style" is not accepted inside Pen, unlike "Width".
    QTest::newRow("pen") << QByteArray(R"("Pen": { "Width": 2 })")
                         << QByteArray(R"("Pen": { "Style": 2 })")
                         << "Frame1: Invalid pen setting Style";
    // A DataSet that names the report rather than the query is refused.
    QTest::newRow("data set") << QByteArray(R"("DataSet": "Query1", "DataField": "name")")
                              << QByteArray(R"("DataSet": "Report1", "DataField": "name")")
                              << "Invalid value for Name1.DataSet";
}

void ReportLayoutTest::badSettingsAreRefused()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, message);
    QByteArray json = layout();
    // Guards against a row whose text no longer occurs, which would leave the layout valid and
    // fail only at QFAIL.
    QVERIFY(json.contains(from));
    json.replace(from, to);
    ReportForm form;
    try {
        LayoutLoader().load(&form, json, QStringLiteral("SAMPLE"));
        QFAIL("loaded");
    } catch (const platform::Error& error) {
        // Compares the whole message, not just a part of it.
        QCOMPARE(error.message(), message);
    }
}

void ReportLayoutTest::failuresShowInTheErrorBox()
{
    // Relies on the CUPS_SERVER setting from initTestCase leaving no printers.
    QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty());
    BoxRecorder boxes;
    auto window = std::make_unique<PreviewWindow>(m_form->Report1);
    // Printing without a printer must not throw out of the action; it must show one Error box.
    window->action(QStringLiteral("print"))->trigger();
    QCOMPARE(boxes.texts(), QStringList({ "There is no default printer currently selected." }));
    QCOMPARE(boxes.boxes().first().kind, BoxKind::Error);
    // A missing page file makes loadPage return false and adds a second box.
    QVERIFY(!window->loadPage(QDir::tempPath() + QStringLiteral("/no-such-report.qrp")));
    QCOMPARE(boxes.boxes().size(), 2);
}

QTEST_MAIN(ReportLayoutTest)
#include "tst_ReportLayout.moc"
