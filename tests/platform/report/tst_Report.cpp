// The report layer on its own: the page a report renders on a PDF (text anchors, page and
// margins, data texts), its shapes, report files, and the preview window. Reports made from
// layouts are tested with the form layer (tst_ReportLayout).

#include "platform/data/Query.h"
#include "platform/report/Band.h"
#include "platform/report/FailureHook.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Printables.h"
#include "platform/report/Report.h"
#include "support/DataFixture.h"
#include "support/PdfText.h"

#include <QAction>
#include <QPdfWriter>
#include <QPicture>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QtTest>

#include <cerrno>

using namespace platform::report;

namespace {

// Layout boxes are in pixels at 96 dpi; one pixel is 25.4 / 96, about 0.2646 mm, so 110 px is
// about 29.1 mm.
constexpr double kMmPerPixel = 25.4 / 96.0;

// A page of the kinds a payslip uses, on A4 with 10 mm margins: anchors of the three
// alignments, data texts, shapes; boxes in pixels at 96 dpi as layouts give them.
class SampleReport {
public:
    // Builds everything closed: the query is not opened here, so each test chooses whether the
    // data texts have a row.
    SampleReport()
    {
        query = new platform::data::Query(&owner);
        query->setConnectionString(QString::fromLatin1(fixture::connectionString()));
        // One row with a text, a number and a NULL, the last one feeding Empty1.
        query->setSql({ QStringLiteral("SELECT 'Lee' AS name, 1234.5 AS amount, NULL AS empty") });
        report = new Report(&owner);
        report->setPage(QJsonObject { { "Orientation", "poPortrait" }, { "PaperSize", "A4" },
            { "Values", QJsonArray { 100, 2970, 100, 2100, 100, 100, 0 } } });
        auto* band = place(new Band(report), "Band1", { 38, 38, 718, 485 });
        shape(band, "Frame1", { 100, 100, 200, 100 }, Shape::qrsRectangle)
            ->setPen(QJsonObject { { "Width", 2 } });
        label(band, "Left1", { 110, 110, 65, 17 }, "LEFTWORD");
        label(band, "Right1", { 110, 140, 150, 17 }, "RIGHTWORD")
            ->setAlignment(TextPrintable::taRightJustify);
        auto* centre = label(band, "Centre1", { 400, 110, 100, 17 }, "MIDWORD");
        centre->setAlignment(TextPrintable::taCenter);
        QFont own(QStringLiteral("Arial"));
        own.setPixelSize(19);
        centre->setFont(own);
        dataText(band, "Name1", { 400, 200, 20, 17 }, "name");
        dataText(band, "Amount1", { 400, 240, 100, 17 }, "amount")
            ->setAlignment(TextPrintable::taRightJustify);
        dataText(band, "Empty1", { 400, 280, 100, 17 }, "empty");
        shape(band, "Vert1", { 600, 100, 6, 100 }, Shape::qrsVertLine);
        shape(band, "Hor1", { 600, 300, 100, 4 }, Shape::qrsHorLine);
        shape(band, "TopBottom1", { 100, 400, 300, 30 }, Shape::qrsTopAndBottom);
    }

    // Parent of the query and the report, so both are deleted with the sample; declared first, it
    // is constructed before them and destroyed after the pointers.
    QObject owner;
    platform::data::Query* query;
    Report* report;

private:
    // Copies a rectangle given as left, top, width and height onto the item and returns it with
    // its own type, so callers can chain type-specific setters.
    template <class T> static T* place(T* item, const char* name, const QRect& box)
    {
        item->setObjectName(QLatin1String(name));
        item->setLeft(box.left());
        item->setTop(box.top());
        item->setWidth(box.width());
        item->setHeight(box.height());
        return item;
    }
    static ReportLabel* label(Band* band, const char* name, const QRect& box, const char* caption)
    {
        auto* item = place(new ReportLabel(band), name, box);
        item->setCaption(QLatin1String(caption));
        return item;
    }
    // Not static, because each data text is bound to this sample's query.
    DataText* dataText(Band* band, const char* name, const QRect& box, const char* field) const
    {
        auto* item = place(new DataText(band), name, box);
        item->setDataSet(query);
        item->setDataField(QLatin1String(field));
        return item;
    }
    static Shape* shape(Band* band, const char* name, const QRect& box, Shape::Kind kind)
    {
        auto* item = place(new Shape(band), name, box);
        item->setKind(kind);
        return item;
    }
};

// Records the report's failures for its lifetime, in place of the form layer's error box.
class FailureRecorder {
public:
    // setFailureHandler returns the handler it replaces, and the destructor puts that one back, so
    // recorders nest and the earlier handling resumes once the recorder is gone.
    FailureRecorder()
        : m_previous(setFailureHandler([this](const QString& message) { messages << message; }))
    {
    }
    ~FailureRecorder() { setFailureHandler(m_previous); }
    // The installed lambda captures this, so a copy would record into the original's list; copying
    // is disabled.
    FailureRecorder(const FailureRecorder&) = delete;
    FailureRecorder& operator=(const FailureRecorder&) = delete;

    QStringList messages;

private:
    FailureHandler m_previous;
};

// Prints to page.pdf in the given folder, overwriting the file from any earlier call in the same
// test.
QString pdfOf(Report& report, const QString& folder)
{
    const QString path = folder + QStringLiteral("/page.pdf");
    QPdfWriter writer(path);
    report.print(writer);
    return path;
}

// Returns the first word whose text matches exactly, or null; the pointer refers into words and is
// valid only while that list lives.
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
    // At 254 dpi a pixel is 0.1 mm, so millimetres times ten give pixel indices: 39.1 mm becomes
    // 391. The 5 by 5 search allows 0.2 mm either way, pixels outside the image are skipped, and
    // grey below 128 counts as dark.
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

    void textsStandAtTheirAnchorsOnAnA4Page_data();
    void textsStandAtTheirAnchorsOnAnA4Page();
    void dataTextsAreEmptyWithoutARow();
    void shapesDrawByTheirKind();
    void aReportFileReplaysThePage();
    void aSaveThatFailsSaysWhichFileAndWhy_data();
    void aSaveThatFailsSaysWhichFileAndWhy();
    void thePreviewWindow();
    void printWithoutAPrinterSaysSo();
    void aSecondPreviewClosesTheFirst();

private:
    QString inFolder(const char* name) const
    {
        return m_database->folder() + QLatin1Char('/') + QLatin1String(name);
    }

    // A new database for each test; its folder also holds every file the tests write.
    std::unique_ptr<fixture::Database> m_database;
    std::unique_ptr<SampleReport> m_sample;
    // A socket path under the temporary folder on which no CUPS server is listening.
    QString m_noServer = QDir::tempPath() + QStringLiteral("/no-such-cups-server.sock");
};

// Runs once before all tests, so every printer lookup in this process uses the address in
// m_noServer.
void ReportTest::initTestCase()
{
    // No printer: a CUPS server that does not exist, whatever this machine has.
    qputenv("CUPS_SERVER", m_noServer.toUtf8());
}

void ReportTest::init()
{
    m_database = std::make_unique<fixture::Database>();
    m_sample = std::make_unique<SampleReport>();
}

void ReportTest::cleanup()
{
    // The sample goes before the database its query connects to; after that, no window, such as a
    // preview, may outlive a test.
    m_sample.reset();
    m_database.reset();
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

void ReportTest::textsStandAtTheirAnchorsOnAnA4Page_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<double>("anchorPx"); // from the band's left edge
    QTest::addColumn<int>("topPx");
    // anchorPx is the point of the box that each alignment anchors to: the left edge for left
    // (110), left plus width for right (110 + 150 = 260, 400 + 100 = 500), and left plus half the
    // width for centre (400 + 50 = 450).
    QTest::newRow("left") << "LEFTWORD" << int(TextPrintable::taLeftJustify) << 110.0 << 110;
    QTest::newRow("right") << "RIGHTWORD" << int(TextPrintable::taRightJustify) << 260.0 << 140;
    QTest::newRow("centre, own font") << "MIDWORD" << int(TextPrintable::taCenter) << 450.0 << 110;
    QTest::newRow("data text") << "Lee" << int(TextPrintable::taLeftJustify) << 400.0 << 200;
    QTest::newRow("amount, right")
        << "1234.5" << int(TextPrintable::taRightJustify) << 500.0 << 240;
}

void ReportTest::textsStandAtTheirAnchorsOnAnA4Page()
{
    if (!pdftext::available())
        QSKIP("poppler-utils (pdftotext) is not installed");
    QFETCH(QString, word);
    QFETCH(int, alignment);
    QFETCH(double, anchorPx);
    QFETCH(int, topPx);
    // Opened so that the data texts print the row's name and amount.
    m_sample->query->open();
    const QString pdf = pdfOf(*m_sample->report, m_database->folder());

    const QList<QSizeF> pages = pdftext::pageSizes(pdf);
    QCOMPARE(pages.size(), 1);
    // A4 is 210 by 297 mm, and the page must match that to within 0.2 mm.
    QVERIFY(qAbs(pages.first().width() - 210) < 0.2 && qAbs(pages.first().height() - 297) < 0.2);

    const auto words = pdftext::words(pdf);
    const pdftext::Word* found = findWord(words, word);
    QVERIFY2(found, qPrintable(word));
    // 10 mm margins; the band's boxes in pixels at 96 dpi.
    const double anchor = 10 + anchorPx * kMmPerPixel;
    // The word's edge that must meet the anchor depends on the alignment. For "right", anchor = 10
    // + 260 × 0.2646 ≈ 78.8 mm, and the word's right edge must lie within 0.5 mm of it.
    const double measured = alignment == TextPrintable::taLeftJustify ? found->box.left()
        : alignment == TextPrintable::taRightJustify                  ? found->box.right()
                                                                      : found->box.center().x();
    QVERIFY2(qAbs(measured - anchor) < 0.5,
        qPrintable(QStringLiteral("%1 at %2 mm, expected %3").arg(word).arg(measured).arg(anchor)));
    // The top gets a looser 1 mm tolerance; for LEFTWORD the expected top is 10 + 110 × 0.2646 ≈
    // 39.1 mm.
    QVERIFY2(qAbs(found->box.top() - (10 + topPx * kMmPerPixel)) < 1.0,
        qPrintable(QStringLiteral("top %1").arg(found->box.top())));
}

void ReportTest::dataTextsAreEmptyWithoutARow()
{
    if (!pdftext::available())
        QSKIP("poppler-utils (pdftotext) is not installed");
    // Closed query: every label prints, no data text does.
    QStringList texts;
    for (const auto& word : pdftext::words(pdfOf(*m_sample->report, m_database->folder())))
        texts << word.text;
    // Sorted, so the comparison does not depend on the order in which the words are extracted.
    texts.sort();
    QCOMPARE(texts, QStringList({ "LEFTWORD", "MIDWORD", "RIGHTWORD" }));

    // Open with no row: the same.
    m_sample->query->setSql(
        { QStringLiteral("SELECT 'Lee' AS name, 1.5 AS amount, NULL AS empty WHERE 0") });
    // WHERE 0 makes the query open with no rows, which recordCount confirms.
    m_sample->query->open();
    QCOMPARE(m_sample->query->recordCount(), 0);
    texts.clear();
    for (const auto& word : pdftext::words(pdfOf(*m_sample->report, m_database->folder())))
        texts << word.text;
    texts.sort();
    QCOMPARE(texts, QStringList({ "LEFTWORD", "MIDWORD", "RIGHTWORD" }));
}

void ReportTest::shapesDrawByTheirKind()
{
    if (!pdftext::available())
        QSKIP("poppler-utils (pdftoppm) is not installed");
    const QImage page = pdftext::picture(pdfOf(*m_sample->report, m_database->folder()), 254);
    // At 254 dpi, A4 is 2100 by 2970 pixels of 0.1 mm each, so the first 100 columns checked at
    // the end are the 10 mm left margin, sampled every fifth column and every 50th row.
    QVERIFY(qAbs(page.width() - 2100) <= 1 && qAbs(page.height() - 2970) <= 1);
    // at maps a position in layout pixels to millimetres, the 10 mm margin included, and looks for
    // ink there. The boxes give the spots: Vert1 spans 600 to 606 px, so its line is at 603; Hor1
    // spans 300 to 304 px down, giving 302; TopBottom1 spans 400 to 430 px down, with nothing at
    // its side (100) or its middle (415).
    auto at = [&](double xPx, double yPx) {
        return darkAt(page, 10 + xPx * kMmPerPixel, 10 + yPx * kMmPerPixel);
    };
    // Rectangle: its four edges, white inside.
    QVERIFY(at(100, 150) && at(300, 150) && at(200, 100) && at(200, 200));
    // Frame1 spans 100 to 300 px across and 100 to 200 px down; the checks before this one sit on
    // the midpoints of its four edges, and (250, 180) lies inside it.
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
        QSKIP("poppler-utils is not installed");
    m_sample->query->open();
    // At 127 dpi a pixel is 0.2 mm, the tolerance that the comparison below uses.
    const QImage direct = pdftext::picture(pdfOf(*m_sample->report, m_database->folder()), 127);

    PreviewWindow* window = new PreviewWindow(m_sample->report);
    // savePage writes this .qrp file, which loadPage reads back below; the window is deleted
    // before the check, so a failed save leaves no window open for cleanup.
    const QString file = inFolder("page.qrp");
    const bool saved = window->savePage(file);
    delete window;
    QVERIFY(saved);

    // A new preview, the query closed: the loaded file still shows the row it was made from,
    // every mark where the report put it (to a fifth of a millimetre).
    m_sample->query->close();
    window = new PreviewWindow(m_sample->report);
    std::unique_ptr<PreviewWindow> owner(window);
    QVERIFY(window->loadPage(file));
    const QString replayed = inFolder("replayed.pdf");
    // Saving under a .pdf name gives a PDF that renders like the direct one.
    QVERIFY(window->savePage(replayed));
    const QImage again = pdftext::picture(replayed, 127);
    QCOMPARE(again.size(), direct.size());
    // True when any pixel in the 3 by 3 block around (x, y) has some ink, using a looser threshold
    // of 160 than the 100 that marks a pixel as ink.
    auto inkNear = [](const QImage& image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.valid(x + dx, y + dy) && qGray(image.pixel(x + dx, y + dy)) < 160)
                    return true;
        return false;
    };
    int ink = 0, strays = 0;
    for (int y = 0; y < direct.height(); ++y)
        for (int x = 0; x < direct.width(); ++x) {
            const bool a = qGray(direct.pixel(x, y)) < 100, b = qGray(again.pixel(x, y)) < 100;
            ink += a ? 1 : 0;
            // A stray is a dark pixel in either picture with no ink within one pixel (0.2 mm) in
            // the other, so any mark that is moved, missing or added counts.
            strays += (a && !inkNear(again, x, y)) || (b && !inkNear(direct, x, y)) ? 1 : 0;
        }
    // More than 1000 ink pixels rules out two blank pages, which would also match.
    QVERIFY(ink > 1000);
    QCOMPARE(strays, 0);

    // Not a report file: an error, and the page stays.
    FailureRecorder failures;
    QFile junk(inFolder("junk.qrp"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    // The failed load reports through the recorder and leaves the page that was loaded from the
    // file.
    QVERIFY(!window->loadPage(junk.fileName()));
    QCOMPARE(failures.messages.size(), 1);
    QVERIFY(failures.messages.first().contains(QStringLiteral("is not a report file")));
    QVERIFY(!window->page().isNull());
}

void ReportTest::aSaveThatFailsSaysWhichFileAndWhy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folderIsAFile");
    QTest::addColumn<int>("reason"); // errno
    // ENOENT where the folder is missing; ENOTDIR where a part of the path is a regular file.
    QTest::newRow("report file, no such folder") << "missing/page.qrp" << false << ENOENT;
    QTest::newRow("PDF, no such folder") << "missing/page.pdf" << false << ENOENT;
    QTest::newRow("report file, folder is a file") << "plain/page.qrp" << true << ENOTDIR;
    QTest::newRow("PDF, folder is a file") << "plain/page.pdf" << true << ENOTDIR;
}

void ReportTest::aSaveThatFailsSaysWhichFileAndWhy()
{
    QFETCH(QString, name);
    QFETCH(bool, folderIsAFile);
    QFETCH(int, reason);
    if (folderIsAFile) {
        // Creating the empty file "plain", which is closed at the end of this block, makes
        // "plain/page..." a path under a file rather than a folder.
        QFile plain(inFolder("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    const QString target = m_database->folder() + QLatin1Char('/') + name;
    auto window = std::make_unique<PreviewWindow>(m_sample->report);
    FailureRecorder failures;
    QVERIFY(!window->savePage(target));
    // The message names the full target path and qt_error_string's text for the errno, for both
    // kinds of file.
    QCOMPARE(failures.messages,
        QStringList({ QStringLiteral("Cannot create file \"%1\": %2")
                          .arg(target, qt_error_string(reason)) }));
}

void ReportTest::thePreviewWindow()
{
    Report* report = m_sample->report;
    bool returned = false;
    bool sawWindow = false;
    // The timer fires inside the event loop that preview() runs, so these checks see the open
    // window; sawWindow, checked afterwards, shows the lambda ran before preview() returned.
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
        // Escape is sent to close the window; if it is still open, closePreview closes it so that
        // preview() can return.
        QTest::keyClick(window, Qt::Key_Escape);
        if (report->previewWindow())
            report->closePreview();
    });
    report->preview();
    returned = true;
    QVERIFY(sawWindow);
    QVERIFY(returned);
    // The window may go away only after further events, so this polls.
    QTRY_VERIFY(!report->previewWindow());
    // Deletes windows scheduled with deleteLater now, before cleanup counts the top-level widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ReportTest::printWithoutAPrinterSaysSo()
{
    // Holds because initTestCase pointed CUPS at a server that does not exist.
    QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty());
    auto window = std::make_unique<PreviewWindow>(m_sample->report);
    {
        FailureRecorder failures;
        window->action(QStringLiteral("print"))->trigger();
        // While a recorder is installed, the error goes to it and to nothing else.
        QCOMPARE(
            failures.messages, QStringList({ "There is no default printer currently selected" }));
    }
    // No hook (no form layer above): logged, never a box of the report's own that would wait
    // for a click.
    QTest::ignoreMessage(QtCriticalMsg, "There is no default printer currently selected");
    // With the recorder gone and the earlier handler back, the same error must arrive as exactly
    // the critical message declared above.
    window->action(QStringLiteral("print"))->trigger();
}

void ReportTest::aSecondPreviewClosesTheFirst()
{
    Report* report = m_sample->report;
    QPointer<PreviewWindow> first;
    QPointer<PreviewWindow> second;
    int returns = 0;
    // The outer timer runs inside the first preview's loop and calls preview() again; the inner
    // timer runs inside the second preview's loop.
    QTimer::singleShot(0, this, [&] {
        first = report->previewWindow();
        QTimer::singleShot(0, this, [&] {
            second = report->previewWindow();
            QVERIFY(second && second != first);
            // Read before closing the second window, so it shows that opening the second preview
            // already closed the first.
            const bool firstGone = first.isNull();
            second->close();
            QVERIFY(firstGone);
        });
        report->preview();
        ++returns;
    });
    report->preview();
    ++returns;
    // Both preview() calls returned: the inner one when the second window closed, then the outer
    // one.
    QCOMPARE(returns, 2);
    // The first window's QPointer is already cleared; the second is checked only after the
    // deferred deletions are processed.
    QVERIFY(first.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(second.isNull());
}

QTEST_MAIN(ReportTest)
#include "tst_Report.moc"
