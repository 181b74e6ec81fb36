// Builds a database with one payslip in a temporary folder, starts the program's forms, then
// prints, as ratios against baselines measured in the same run (medians of repeated runs):
//  - the print command (Button15Click) from the click to the preview's page painted, against a
//    bare QPrintPreviewWidget showing one blank A4 page (target: at most 2x);
//  - the payslip rendered to a PDF through the report, against QPdfWriter drawing the same 149
//    items (boxes, lines, texts in their fonts) directly (target: at most 1.5x).

#include "payroll/TQel_p.h"
#include "payslip/Repost1_p.h"
#include "platform/forms/Application.h"
#include "platform/forms/GuardedCall.h"
#include "platform/report/Band.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Printables.h"
#include "platform/report/Report.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

using namespace platform::report;

namespace {

// Creates the schema and inserts one employee, A001, with one salary record, S1, that fills all 32
// amounts, the note and the day counts. sqlite3_exec runs the two INSERT statements in the string
// one after the other.
void buildDatabase(const QString& path)
{
    QFile schema(QStringLiteral(PELMORA_SOURCE_DIR "/src/resources/schema.sql"));
    schema.open(QIODevice::ReadOnly);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db,
        "INSERT INTO t_user (u_name, u_number, u_title, u_lv, u_class, u_add1, u_add2, u_add3) "
        "VALUES ('王小明', 'A001', '技術員', '三等', '二級', 1.5, 2, 12.25);"
        "INSERT INTO m_money (m_sn, m_number, m_date, m_i1, m_u1, m_i2, m_u2, m_i3, m_u3, m_i4, "
        "m_u4, m_i5, m_u5, m_i6, m_u6, m_i7, m_u7, m_i8, m_u8, m_i9, m_u9, m_di1, m_du1, m_di2, "
        "m_du2, m_di3, m_du3, m_di4, m_du4, m_di5, m_du5, m_di6, m_du6, m_di7, m_du7, m_note, "
        "m_day, m_offday, m_freeday) VALUES ('S1', 'A001', '2003-03-28 00:00:00', 30000, 29500, "
        "2000, 1800, 3000, 3000, 1500, 1500, 1000, 1000, 2500, 2400, 500, 500, 800, 800, 100, "
        "90, 600, 600, 400, 400, 1000, 1000, 50, 50, 300, 300, 0, 0, 20, 20, '備註', 160, 8, 4);",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Takes the vector by value, so sorting leaves the caller's copy alone. It returns the element at
// size/2, which is the upper middle for an even count; with 15 values it returns the one at index
// 7. The vector must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from `start` to the first time `window`'s page is painted (grabbed, which paints
// the preview's view of the page), run inside whatever loop shows the window.
double timeToPaint(const std::function<void()>& open, const std::function<QWidget*()>& window,
    const std::function<void()>& close)
{
    // The zero-delay timer fires only once an event loop runs, and that loop is the one entered
    // inside `open`. The callback therefore sees the window that open has built, and grab forces
    // the page to paint before the time is taken. close then ends that loop so open can return. If
    // window() gives null, elapsed stays 0, but close still runs.
    QElapsedTimer clock;
    double elapsed = 0;
    QTimer::singleShot(0, [&] {
        QWidget* shown = window();
        if (shown) {
            shown->grab();
            elapsed = clock.nsecsElapsed() / 1e6;
        }
        close();
    });
    // The clock starts after the timer is queued, immediately before open, so the figure runs from
    // the command to the painted page.
    clock.start();
    open();
    return elapsed;
}

// One item as the direct baseline draws it, in device units of a 1200 dpi PDF.
struct Item {
    // Rect uses box, Line uses line, and Text uses box, font and text. penWidth is already in 1200
    // dpi device units.
    enum Kind { Rect, Line, Text } kind;
    QRectF box;
    QLineF line;
    QFont font;
    QString text;
    double penWidth = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    buildDatabase(folder.filePath(QStringLiteral("borvoqel.mdb")));
    QDir::setCurrent(folder.path());

    platform::forms::Application application;
    setUpPelmora(application);
    if (!createPelmoraForms(application))
        return 1;
    // The first employee's first salary record is current: DBEdit52 shows "S1".
    Report* report = Repost1->QuickRep1;

    // Each measurement runs kRuns + 2 times, and the first two runs are dropped as warm-up.
    constexpr int kRuns = 15;
    std::vector<double> command, bare;
    for (int run = 0; run < kRuns + 2; ++run) {
        // The print command runs under runGuarded, and the preview it opens supplies the event
        // loop that fires timeToPaint's timer.
        const double printed
            = timeToPaint([] { platform::forms::runGuarded([] { TQel->Button15Click(nullptr); }); },
                [report]() -> QWidget* { return report->previewWindow(); },
                [report] { report->closePreview(); });

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QPrintPreviewWidget* widget = nullptr;
        QEventLoop loop;
        // The baseline is a QPrintPreviewWidget over a high-resolution A4 PDF printer. Its
        // paintRequested handler only opens a painter, so it shows one blank page. The widget gets
        // the screen's geometry and runs in a local event loop that the close callback quits.
        const double blank = timeToPaint(
            [&] {
                widget = new QPrintPreviewWidget(&printer);
                QObject::connect(widget, &QPrintPreviewWidget::paintRequested,
                    [](QPrinter* p) { QPainter painter(p); });
                widget->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
                widget->showMaximized();
                loop.exec();
            },
            [&]() -> QWidget* { return widget; }, [&] { loop.quit(); });
        // The widget is created inside open with no parent, so it is deleted here once the loop
        // returns.
        delete widget;
        if (run >= 2) { // the first runs warm the fonts and caches
            command.push_back(printed);
            bare.push_back(blank);
        }
    }

    // The same page drawn directly: the items computed once, outside the timing.
    std::vector<Item> items;
    {
        // One inch is 254 tenths of a millimetre, so the factor is about 4.72; a 100-unit (10 mm)
        // box becomes about 472 device pixels.
        const double unit = 1200.0 / 254.0; // device pixels per tenth of a millimetre
        // Item positions are relative to the band, so each one is offset by the report's left and
        // top margins converted to device units.
        const QPointF band(report->margins().left() * unit, report->margins().top() * unit);
        QPdfWriter probe(QStringLiteral("probe.pdf"));
        QPainter measure(&probe);
        for (Printable* printable : Repost1->QRBand3->printables()) {
            const QRectF box(
                band + printable->box().topLeft() * unit, printable->box().size() * unit);
            if (auto* shape = qobject_cast<Shape*>(printable)) {
                // Converts pen widths from 96 dpi pixels to 1200 dpi by a factor of 12.5, so a pen
                // of 1 becomes 12.5.
                const double pen = shape->penWidth() * 1200.0 / 96.0;
                switch (shape->kind()) {
                case Shape::qrsRectangle:
                    items.push_back({ Item::Rect, box, {}, {}, {}, pen });
                    break;
                case Shape::qrsVertLine:
                    // A vertical line runs through the box's horizontal centre from top to bottom;
                    // the horizontal case mirrors it through the vertical centre.
                    items.push_back({ Item::Line, {},
                        QLineF(box.center().x(), box.top(), box.center().x(), box.bottom()), {}, {},
                        pen });
                    break;
                case Shape::qrsHorLine:
                    items.push_back({ Item::Line, {},
                        QLineF(box.left(), box.center().y(), box.right(), box.center().y()), {}, {},
                        pen });
                    break;
                case Shape::qrsTopAndBottom:
                    // A top-and-bottom shape becomes two line items, one at each edge of its box.
                    items.push_back(
                        { Item::Line, {}, QLineF(box.topLeft(), box.topRight()), {}, {}, pen });
                    items.push_back({ Item::Line, {}, QLineF(box.bottomLeft(), box.bottomRight()),
                        {}, {}, pen });
                    break;
                }
            } else if (auto* text = qobject_cast<TextPrintable*>(printable)) {
                QFont font = text->font();
                // Scales the font's pixel size by 12.5 and truncates the result; for example, 12
                // px becomes 150.
                font.setPixelSize(int(font.pixelSize() * 1200.0 / 96.0));
                items.push_back({ Item::Text, box, {}, font, text->text(), 0 });
            }
        }
    }

    std::vector<double> viaReport, direct;
    for (int run = 0; run < kRuns + 2; ++run) {
        QElapsedTimer clock;
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            clock.start();
            QPdfWriter writer(&buffer);
            // The writer lives inside the scope, so the PDF is finished when the scope closes and
            // before the clock is read. The report timing therefore covers creating the writer,
            // printing and finishing the file.
            report->print(writer);
        }
        const double a = clock.nsecsElapsed() / 1e6;
        const qsizetype reportBytes = bytes.size();

        // Reuses the same byte array, emptied, as the target for the direct drawing.
        bytes.clear();
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            clock.start();
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QPageSize::A4));
            // Uses zero margins because the item coordinates already include the report's margins.
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter painter(&writer);
            for (const Item& item : items) {
                switch (item.kind) {
                case Item::Rect:
                    painter.setPen(QPen(Qt::black, item.penWidth));
                    painter.setBrush(Qt::white);
                    painter.drawRect(item.box);
                    break;
                case Item::Line:
                    painter.setPen(QPen(Qt::black, item.penWidth));
                    painter.drawLine(item.line);
                    break;
                case Item::Text:
                    // Empty texts draw nothing and are skipped, with no font or pen set.
                    if (item.text.isEmpty())
                        break;
                    painter.setFont(item.font);
                    painter.setPen(Qt::black);
                    painter.drawText(
                        item.box, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, item.text);
                    break;
                }
            }
        }
        const double b = clock.nsecsElapsed() / 1e6;
        if (run >= 2) {
            viaReport.push_back(a);
            direct.push_back(b);
        }
        // Prints the two PDF sizes once, from the first warm-up run.
        if (run == 0)
            std::printf("PDF sizes: report %lld bytes, direct %lld bytes\n", qlonglong(reportBytes),
                qlonglong(bytes.size()));
    }

    // Where the print command's time goes: the query, the page recorded for the screen.
    std::vector<double> query, record, window, shown;
    // Breaks the print command into four steps timed separately: reopening the query, recording
    // the page, building the preview window, and showing it with a forced paint. Nothing is
    // dropped as warm-up here, since the loops above have already run.
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        Repost1->ADOQuery1->close();
        Repost1->ADOQuery1->open();
        query.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        const QPicture page = report->generate();
        record.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        auto* preview = new PreviewWindow(report);
        window.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        preview->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        preview->show();
        preview->grab();
        shown.push_back(clock.nsecsElapsed() / 1e6);
        delete preview;
    }
    std::printf(
        "parts: query reopened %.2f ms, page recorded %.2f ms, preview window built %.2f ms, "
        "shown and painted %.2f ms\n",
        median(query), median(record), median(window), median(shown));

    // Each ratio divides the median of a measured path by the median of its baseline.
    const double c = median(command), p = median(bare), r = median(viaReport), d = median(direct);
    std::printf(
        "print command to painted preview: %.2f ms; bare preview of a blank A4 page: %.2f ms; "
        "ratio %.2fx (target <= 2x)\n",
        c, p, c / p);
    std::printf(
        "payslip to PDF through the report: %.2f ms; QPdfWriter drawing the 149 items: %.2f ms; "
        "ratio %.2fx (target <= 1.5x)\n",
        r, d, r / d);
    return 0;
}
