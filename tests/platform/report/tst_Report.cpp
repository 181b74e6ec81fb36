// The report layer: a report built from a layout (its tree, its settings, boxes never scaled),
// the page it renders on a PDF (text anchors, page and margins, data texts), its shapes on a
// picture, report files, and the preview window.

#include "PdfText.h"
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
#include <QPdfWriter>
#include <QPicture>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QtTest>
#include <sqlite3.h>

using namespace platform::report;
using platform::forms::BoxRecorder;
using platform::forms::Form;
using platform::forms::LayoutLoader;

class ReportForm : public Form {
    Q_OBJECT
    Q_PROPERTY(platform::report::Report* Report1 MEMBER Report1)
    Q_PROPERTY(platform::data::Query* Query1 MEMBER Query1)
public:
    platform::report::Report* Report1 = nullptr;
    platform::data::Query* Query1 = nullptr;
};

namespace {

constexpr double kMmPerPixel = 25.4 / 96.0;

// A page of the kinds a payslip uses: anchors of the three alignments, data texts, shapes.
QByteArray layout(const QByteArray& extraBand = QByteArray())
{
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
            )" + extraBand + R"(
          ] } ] } ] })";
}

QString pdfOf(Report& report, const QString& folder)
{
    const QString path = folder + QStringLiteral("/page.pdf");
    QPdfWriter writer(path);
    report.print(writer);
    return path;
}

const pdftext::Word* findWord(const QList<pdftext::Word>& words, const QString& text)
{
    for (const auto& word : words)
        if (word.text == text)
            return &word;
    return nullptr;
}

// Dark pixels of a grey picture at 254 dpi (one pixel a tenth of a millimetre) around a spot.
bool darkAt(const QImage& image, double xMm, double yMm)
{
    const int x = int(xMm * 10), y = int(yMm * 10);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (image.valid(x + dx, y + dy) && qGray(image.pixel(x + dx, y + dy)) < 128)
                return true;
    return false;
}

} // namespace

class ReportTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theLayoutKeepsItsTree();
    void boxesAreNeverScaledWithTheScreen();
    void badSettingsAreRefused_data();
    void badSettingsAreRefused();
    void textsStandAtTheirAnchorsOnAnA4Page_data();
    void textsStandAtTheirAnchorsOnAnA4Page();
    void dataTextsAreEmptyWithoutARow();
    void shapesDrawByTheirKind();
    void aReportFileReplaysThePage();
    void thePreviewWindow();
    void printWithoutAPrinterSaysSo();
    void aSecondPreviewClosesTheFirst();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldCwd;
    std::unique_ptr<ReportForm> m_form;
    QString m_noServer = QDir::tempPath() + QStringLiteral("/no-such-cups-server.sock");
};

void ReportTest::initTestCase()
{
    // No printer: a CUPS server that does not exist, whatever this machine has.
    qputenv("CUPS_SERVER", m_noServer.toUtf8());
}

void ReportTest::init()
{
    LayoutLoader::setLogicalDpi(96);
    m_dir = std::make_unique<QTemporaryDir>();
    m_oldCwd = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    sqlite3* db = nullptr;
    sqlite3_open("borvoqel.mdb", &db);
    sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    m_form = std::make_unique<ReportForm>();
    LayoutLoader().load(m_form.get(), layout(), QStringLiteral("SAMPLE"));
}

void ReportTest::cleanup()
{
    m_form.reset();
    QDir::setCurrent(m_oldCwd);
    m_dir.reset();
    LayoutLoader::setLogicalDpi(0);
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

void ReportTest::theLayoutKeepsItsTree()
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
    QCOMPARE(order,
        QStringList({ "Frame1", "Left1", "Right1", "Centre1", "Name1", "Amount1", "Empty1", "Vert1",
            "Hor1", "TopBottom1" }));
    QCOMPARE(report->pageSize(), QSizeF(2100, 2970));
    QCOMPARE(report->margins(), QMarginsF(100, 100, 100, 100));
    QCOMPARE(report->printerSettings().value("Copies").toInt(), 1);
    auto* amount = band->findChild<DataText*>(QStringLiteral("Amount1"));
    QCOMPARE(amount->dataSet(), m_form->Query1);
    QCOMPARE(amount->alignment(), TextPrintable::taRightJustify);
    QVERIFY(!amount->hasOwnFont());
    QCOMPARE(amount->font().pixelSize(), 13);
    QCOMPARE(band->findChild<Shape*>(QStringLiteral("Frame1"))->penWidth(), 2);
}

void ReportTest::boxesAreNeverScaledWithTheScreen()
{
    // A form drawn for 13 px text is scaled on a 192 dpi screen; a report's page is not.
    LayoutLoader::setLogicalDpi(192);
    ReportForm form;
    QByteArray json = layout();
    json.replace(R"("properties": { "Scaled": false })", R"("properties": { })");
    LayoutLoader loader;
    loader.load(&form, json, QStringLiteral("SAMPLE"));
    QCOMPARE(loader.scale(), 2.0);
    auto* label = form.findChild<ReportLabel*>(QStringLiteral("Left1"));
    QCOMPARE(label->box().topLeft(), QPointF(110 * 254.0 / 96, 110 * 254.0 / 96));
    QCOMPARE(form.Report1->bands().first()->size().width(), 718 * 254.0 / 96);
}

void ReportTest::badSettingsAreRefused_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("paper") << QByteArray(R"("PaperSize": "A4")") << QByteArray(R"("PaperSize": "A5")")
                           << "Report1: Invalid value for Page.PaperSize";
    QTest::newRow("margins") << QByteArray("100, 2970, 100, 2100, 100, 100, 0")
                             << QByteArray("100, 2970, 100") << "Report1: Invalid value for Page.Values";
    QTest::newRow("copies") << QByteArray(R"("Copies": 1)") << QByteArray(R"("Copies": 0)")
                            << "Report1: Invalid value for PrinterSettings.Copies";
    QTest::newRow("alignment") << QByteArray(R"("taRightJustify" } },)")
                               << QByteArray(R"("taJustify" } },)") << "Invalid value for Right1.Alignment";
    QTest::newRow("shape") << QByteArray(R"("qrsVertLine")") << QByteArray(R"("qrsCircle")")
                           << "Invalid value for Vert1.Shape";
    QTest::newRow("pen") << QByteArray(R"("Pen": { "Width": 2 })") << QByteArray(R"("Pen": { "Style": 2 })")
                         << "Frame1: Invalid pen setting Style";
    QTest::newRow("data set") << QByteArray(R"("DataSet": "Query1", "DataField": "name")")
                              << QByteArray(R"("DataSet": "Report1", "DataField": "name")")
                              << "Invalid value for Name1.DataSet";
}

void ReportTest::badSettingsAreRefused()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, message);
    QByteArray json = layout();
    QVERIFY(json.contains(from));
    json.replace(from, to);
    ReportForm form;
    try {
        LayoutLoader().load(&form, json, QStringLiteral("SAMPLE"));
        QFAIL("loaded");
    } catch (const platform::Error& error) {
        QCOMPARE(error.message(), message);
    }
}

void ReportTest::textsStandAtTheirAnchorsOnAnA4Page_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<double>("anchorPx"); // from the band's left edge
    QTest::addColumn<int>("topPx");
    QTest::newRow("left") << "LEFTWORD" << int(TextPrintable::taLeftJustify) << 110.0 << 110;
    QTest::newRow("right") << "RIGHTWORD" << int(TextPrintable::taRightJustify) << 260.0 << 140;
    QTest::newRow("centre, own font") << "MIDWORD" << int(TextPrintable::taCenter) << 450.0 << 110;
    QTest::newRow("data text") << "Lee" << int(TextPrintable::taLeftJustify) << 400.0 << 200;
    QTest::newRow("amount, right") << "1234.5" << int(TextPrintable::taRightJustify) << 500.0 << 240;
}

void ReportTest::textsStandAtTheirAnchorsOnAnA4Page()
{
    if (!pdftext::available())
        QSKIP("poppler-utils (pdftotext) is not installed");
    QFETCH(QString, word);
    QFETCH(int, alignment);
    QFETCH(double, anchorPx);
    QFETCH(int, topPx);
    m_form->Query1->open();
    const QString pdf = pdfOf(*m_form->Report1, m_dir->path());

    const QList<QSizeF> pages = pdftext::pageSizes(pdf);
    QCOMPARE(pages.size(), 1);
    QVERIFY(qAbs(pages.first().width() - 210) < 0.2 && qAbs(pages.first().height() - 297) < 0.2);

    const auto words = pdftext::words(pdf);
    const pdftext::Word* found = findWord(words, word);
    QVERIFY2(found, qPrintable(word));
    // 10 mm margins; the band's boxes in pixels at 96 dpi.
    const double anchor = 10 + anchorPx * kMmPerPixel;
    const double measured = alignment == TextPrintable::taLeftJustify ? found->box.left()
        : alignment == TextPrintable::taRightJustify                  ? found->box.right()
                                                                      : found->box.center().x();
    QVERIFY2(qAbs(measured - anchor) < 0.5,
        qPrintable(QStringLiteral("%1 at %2 mm, expected %3").arg(word).arg(measured).arg(anchor)));
    QVERIFY2(qAbs(found->box.top() - (10 + topPx * kMmPerPixel)) < 1.0,
        qPrintable(QStringLiteral("top %1").arg(found->box.top())));
}

void ReportTest::dataTextsAreEmptyWithoutARow()
{
    if (!pdftext::available())
        QSKIP("poppler-utils (pdftotext) is not installed");
    // Closed query: every label prints, no data text does.
    QStringList texts;
    for (const auto& word : pdftext::words(pdfOf(*m_form->Report1, m_dir->path())))
        texts << word.text;
    texts.sort();
    QCOMPARE(texts, QStringList({ "LEFTWORD", "MIDWORD", "RIGHTWORD" }));

    // Open with no row: the same.
    m_form->Query1->setSql({ QStringLiteral("SELECT 'Lee' AS name, 1.5 AS amount, NULL AS empty WHERE 0") });
    m_form->Query1->open();
    QCOMPARE(m_form->Query1->recordCount(), 0);
    texts.clear();
    for (const auto& word : pdftext::words(pdfOf(*m_form->Report1, m_dir->path())))
        texts << word.text;
    texts.sort();
    QCOMPARE(texts, QStringList({ "LEFTWORD", "MIDWORD", "RIGHTWORD" }));
}

void ReportTest::shapesDrawByTheirKind()
{
    if (!pdftext::available())
        QSKIP("poppler-utils (pdftoppm) is not installed");
    const QImage page = pdftext::picture(pdfOf(*m_form->Report1, m_dir->path()), 254);
    QVERIFY(qAbs(page.width() - 2100) <= 1 && qAbs(page.height() - 2970) <= 1);
    auto at = [&](double xPx, double yPx) { return darkAt(page, 10 + xPx * kMmPerPixel, 10 + yPx * kMmPerPixel); };
    // Rectangle: its four edges, white inside.
    QVERIFY(at(100, 150) && at(300, 150) && at(200, 100) && at(200, 200));
    QVERIFY(!at(250, 180));
    // Vertical line in the middle of its box, not at its edges.
    QVERIFY(at(603, 150) && !at(600 - 3, 150) && !at(606 + 3, 150));
    // Horizontal line in the middle of its box.
    QVERIFY(at(650, 302) && !at(650, 297));
    // Top and bottom: two lines, nothing at the sides.
    QVERIFY(at(250, 400) && at(250, 430) && !at(100, 415) && !at(250, 415));
    // Nothing left of the margin or above it.
    for (int x = 0; x < 100; x += 5)
        for (int y = 0; y < 2970; y += 50)
            QVERIFY(qGray(page.pixel(x, y)) > 200);
}

void ReportTest::aReportFileReplaysThePage()
{
    if (!pdftext::available())
        QSKIP("poppler-utils (pdftotext) is not installed");
    m_form->Query1->open();
    const auto direct = pdftext::words(pdfOf(*m_form->Report1, m_dir->path()));

    PreviewWindow* window = new PreviewWindow(m_form->Report1);
    const QString file = m_dir->filePath(QStringLiteral("page.qrp"));
    const bool saved = window->savePage(file);
    delete window;
    QVERIFY(saved);

    // A new preview, the query closed: the loaded file still shows the row it was made from.
    m_form->Query1->close();
    window = new PreviewWindow(m_form->Report1);
    std::unique_ptr<PreviewWindow> owner(window);
    QVERIFY(window->loadPage(file));
    const QString replayed = m_dir->filePath(QStringLiteral("replayed.pdf"));
    QVERIFY(window->savePage(replayed));
    const auto words = pdftext::words(replayed);
    QCOMPARE(words.size(), direct.size());
    for (int i = 0; i < words.size(); ++i) {
        QCOMPARE(words[i].text, direct[i].text);
        QVERIFY(qAbs(words[i].box.left() - direct[i].box.left()) < 0.1);
        QVERIFY(qAbs(words[i].box.top() - direct[i].box.top()) < 0.1);
    }

    // Not a report file: an error, and the page stays.
    BoxRecorder boxes;
    QFile junk(m_dir->filePath(QStringLiteral("junk.qrp")));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    QVERIFY(!window->loadPage(junk.fileName()));
    QCOMPARE(boxes.texts().size(), 1);
    QVERIFY(boxes.texts().first().contains(QStringLiteral("is not a report file")));
    QVERIFY(!window->page().isNull());
}

void ReportTest::thePreviewWindow()
{
    Report* report = m_form->Report1;
    bool returned = false;
    bool sawWindow = false;
    QTimer::singleShot(0, this, [&] {
        PreviewWindow* window = report->previewWindow();
        QVERIFY(window);
        sawWindow = true;
        QCOMPARE(window->windowTitle(), QStringLiteral("Print Preview"));
        QVERIFY(window->windowState() & Qt::WindowMaximized);
        QVERIFY(!window->isModal());
        QCOMPARE(window->previewWidget()->pageCount(), 1);
        for (const char* name : { "zoomIn", "zoomOut", "firstPage", "previousPage", "nextPage",
                 "lastPage", "printerSetup", "print", "save", "load", "close" })
            QVERIFY2(window->action(QLatin1String(name)), name);
        const double zoom = window->previewWidget()->zoomFactor();
        window->action(QStringLiteral("zoomIn"))->trigger();
        QVERIFY(window->previewWidget()->zoomFactor() > zoom);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Escape);
        if (report->previewWindow())
            report->closePreview();
    });
    report->preview();
    returned = true;
    QVERIFY(sawWindow);
    QVERIFY(returned);
    QTRY_VERIFY(!report->previewWindow());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ReportTest::printWithoutAPrinterSaysSo()
{
    QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty());
    BoxRecorder boxes;
    PreviewWindow* window = new PreviewWindow(m_form->Report1);
    window->action(QStringLiteral("print"))->trigger();
    QCOMPARE(boxes.texts(), QStringList({ "There is no default printer currently selected." }));
    delete window;
}

void ReportTest::aSecondPreviewClosesTheFirst()
{
    Report* report = m_form->Report1;
    QPointer<PreviewWindow> first;
    QPointer<PreviewWindow> second;
    int returns = 0;
    QTimer::singleShot(0, this, [&] {
        first = report->previewWindow();
        QTimer::singleShot(0, this, [&] {
            second = report->previewWindow();
            QVERIFY(second && second != first);
            const bool firstGone = first.isNull();
            second->close();
            QVERIFY(firstGone);
        });
        report->preview();
        ++returns;
    });
    report->preview();
    ++returns;
    QCOMPARE(returns, 2);
    QVERIFY(first.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(second.isNull());
}

QTEST_MAIN(ReportTest)
#include "tst_Report.moc"
