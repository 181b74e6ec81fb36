/*
 * Shows a report's single page in a maximised window around a print preview widget, with toolbar
 * actions to zoom, move between pages, set up the printer, print, save and open. The page comes
 * from one of two sources: generated anew from the report, or loaded from a report file. Once a
 * file is loaded, the loaded page and its paper serve every later paint, print and save. Failures
 * of these commands go through reportFailure. ReportPreview::run shows one window at a time and
 * waits in its own event loop until that window is gone or the application quits.
 */
#include "platform/report/PreviewWindow.h"

#include "platform/Error.h"
#include "platform/report/FailureHook.h"
#include "platform/report/PageSetup.h"
#include "platform/report/PageUnits.h"
#include "platform/report/PrinterSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QToolBar>

#include <exception>

namespace platform::report {

namespace {
// saveDialog compares the chosen filter with these strings to pick the suffix.
const QString kReportFilter = QStringLiteral("Report files (*.qrp)");
const QString kPdfFilter = QStringLiteral("PDF files (*.pdf)");

// QPdfWriter opens its file only when painting begins and then says no more than that it could
// not begin; the file is opened here instead, so the clerk reads which file and why. Saved
// whole or not at all: a failed save leaves an earlier file of that name as it was.
template <class Paint> void writePdf(const QString& fileName, const Paint& paint)
{
    // A save file writes to a temporary file, and commit puts it in place only when all went well.
    QSaveFile file(fileName);
    bool saved = false;
    if (file.open(QIODevice::WriteOnly)) {
        {
            QPdfWriter writer(&file);
            writer.setCreator(QStringLiteral("Pelmora"));
            paint(writer);
        }
        saved = file.commit();
    }
    if (!saved)
        throw Error(
            QStringLiteral("Cannot create file \"%1\": %2").arg(fileName, file.errorString()));
}
}

PreviewWindow::PreviewWindow(Report* report)
    : m_report(report)
    , m_screenPrinter(report->screenPrinter())
{
    // Closing deletes the window, and its destroyed signal ends the loop waiting in run.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));

    // The paper must be known before the screen printer's layout is set, and that must happen
    // before the view is made on it.
    m_paper = report->paperSize();
    fitScreenPage();

    m_view = new QPrintPreviewWidget(m_screenPrinter, this);
    m_view->setObjectName(QStringLiteral("PreviewPages"));
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &PreviewWindow::paintRequested);
    setCentralWidget(m_view);

    auto* bar = addToolBar(tr("Preview"));
    bar->setObjectName(QStringLiteral("PreviewToolBar"));
    bar->setMovable(false);
    // Each action gets an object name, so action() can find it; an empty key sequence sets no
    // shortcut.
    auto add = [&](const char* name, const QString& text, const QKeySequence& keys, auto slot) {
        QAction* action = bar->addAction(text);
        action->setObjectName(QLatin1String(name));
        if (!keys.isEmpty())
            action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add("zoomIn", tr("Zoom In"), QKeySequence::ZoomIn, [this] { m_view->zoomIn(); });
    add("zoomOut", tr("Zoom Out"), QKeySequence::ZoomOut, [this] { m_view->zoomOut(); });
    add("fitWidth", tr("Page Width"), QKeySequence(Qt::CTRL | Qt::Key_2),
        [this] { m_view->fitToWidth(); });
    add("fitPage", tr("Whole Page"), QKeySequence(Qt::CTRL | Qt::Key_1),
        [this] { m_view->fitInView(); });
    add("actualSize", tr("100 %"), QKeySequence(Qt::CTRL | Qt::Key_0),
        [this] { m_view->setZoomFactor(1.0); });
    bar->addSeparator();
    // The preview widget counts pages from 1.
    add("firstPage", tr("First Page"), QKeySequence(Qt::CTRL | Qt::Key_Home),
        [this] { m_view->setCurrentPage(1); });
    add("previousPage", tr("Previous Page"), QKeySequence(Qt::Key_PageUp),
        [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    add("nextPage", tr("Next Page"), QKeySequence(Qt::Key_PageDown),
        [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    add("lastPage", tr("Last Page"), QKeySequence(Qt::CTRL | Qt::Key_End),
        [this] { m_view->setCurrentPage(m_view->pageCount()); });
    bar->addSeparator();
    add("printerSetup", tr("Printer Setup…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
        &PreviewWindow::printerSetup);
    add("print", tr("Print"), QKeySequence::Print, &PreviewWindow::printPage);
    add("save", tr("Save…"), QKeySequence::Save, &PreviewWindow::saveDialog);
    add("load", tr("Open…"), QKeySequence::Open, &PreviewWindow::loadDialog);
    bar->addSeparator();
    add("close", tr("Close"), QKeySequence(), &QWidget::close);
    // Escape closes as well, apart from the Close action, which has no shortcut.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    m_view->setFocus();
}

PreviewWindow::~PreviewWindow()
{
    // The view is deleted here, while the window is still whole, instead of among the children the
    // base class deletes later.
    delete m_view;
}

QAction* PreviewWindow::action(const QString& objectName) const
{
    // Searches all descendants by object name; null when none has it.
    return findChild<QAction*>(objectName);
}

void PreviewWindow::fitScreenPage()
{
    // Landscape when the paper is wider than tall: 2970 × 2100 tenths gives landscape.
    m_screenPrinter->setPageLayout(fullPageLayout(m_paper, m_paper.width() > m_paper.height()));
}

void PreviewWindow::paintRequested(QPrinter* printer)
{
    QPainter painter(printer);
    // A loaded page replays as recorded.
    if (m_loaded) {
        Report::playPage(m_page, painter);
        return;
    }
    // The preview records the page and replays it on the screen.
    painter.scale(units::devicePixelsPerHundredth(printer->logicalDpiX()),
        units::devicePixelsPerHundredth(printer->logicalDpiY()));
    m_report->paintPage(painter, TextMode::Recorded);
}

void PreviewWindow::printPage()
{
    try {
        QPrinter* printer = m_report->printer();
        if (!printer) {
            reportFailure(QStringLiteral("There is no default printer currently selected"));
            return;
        }
        // The report has one page: a range that leaves it out prints nothing.
        if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 1)
            return;
        // A null cancel text shows no cancel button; a minimum duration of 0 shows the dialog at
        // once.
        QProgressDialog progress(tr("Printing page 1 of 1"), QString(), 0, 1, this);
        progress.setWindowTitle(tr("Printing"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        progress.setValue(0);
        // A loaded report file prints as loaded; otherwise the page is generated anew.
        if (m_loaded)
            Report::playPage(m_page, m_paper, *printer);
        else
            m_report->print(*printer);
        progress.setValue(1);
    } catch (const std::exception& error) {
        reportFailure(QString::fromUtf8(error.what()));
    }
}

void PreviewWindow::printerSetup()
{
    QPrinter* printer = m_report->printer();
    if (!printer) {
        reportFailure(QStringLiteral("There is no default printer currently selected"));
        return;
    }
    PrinterSetup dialog(m_report, printer, this);
    // A loaded page keeps its own paper; only a generated page takes the new paper and is painted
    // again.
    if (dialog.exec() == QDialog::Accepted && !m_loaded) {
        m_paper = m_report->paperSize();
        fitScreenPage();
        m_view->updatePreview();
    }
}

bool PreviewWindow::savePage(const QString& fileName)
{
    try {
        // The suffix is compared without case, so "Out.PDF" writes a PDF; any other suffix writes
        // a report file.
        if (QFileInfo(fileName).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
            writePdf(fileName, [this](QPdfWriter& writer) {
                if (m_loaded)
                    Report::playPage(m_page, m_paper, writer);
                else
                    m_report->print(writer);
            });
        } else {
            // Without a loaded page, the report is generated again for the file.
            ReportFile { m_paper, m_loaded ? m_page : m_report->generate() }.write(fileName);
        }
        return true;
    } catch (const std::exception& error) {
        reportFailure(QString::fromUtf8(error.what()));
        return false;
    }
}

bool PreviewWindow::loadPage(const QString& fileName)
{
    try {
        // The page and paper are replaced only after the whole file is read, so a failed read
        // leaves the preview as it was.
        const ReportFile file = ReportFile::read(fileName);
        m_page = file.page;
        m_paper = file.paper;
    } catch (const std::exception& error) {
        reportFailure(QString::fromUtf8(error.what()));
        return false;
    }
    // Set after a successful read; from now on the loaded page serves printing and saving too.
    m_loaded = true;
    fitScreenPage();
    m_view->updatePreview();
    return true;
}

void PreviewWindow::saveDialog()
{
    // Starts as the report filter and receives the one the clerk chose.
    QString filter = kReportFilter;
    const QString fileName = QFileDialog::getSaveFileName(this, tr("Save Report"), QString(),
        kReportFilter + QStringLiteral(";;") + kPdfFilter, &filter);
    if (fileName.isEmpty())
        return;
    QString target = fileName;
    // A suffix is added only when none was typed: "march" under the PDF filter becomes
    // "march.pdf", while "march.txt" stays a report file.
    if (QFileInfo(target).suffix().isEmpty())
        target += filter == kPdfFilter ? QStringLiteral(".pdf") : QStringLiteral(".qrp");
    savePage(target);
}

void PreviewWindow::loadDialog()
{
    const QString fileName
        = QFileDialog::getOpenFileName(this, tr("Open Report"), QString(), kReportFilter);
    // An empty name means the dialog was cancelled.
    if (!fileName.isEmpty())
        loadPage(fileName);
}

void ReportPreview::close()
{
    // Freed at once, not later: the waiting run() returns as soon as it can, whatever event
    // loop is running now.
    if (PreviewWindow* window = m_window.data()) {
        // Cleared before the delete, so a call made while the window is being destroyed finds no
        // window.
        m_window = nullptr;
        window->hide();
        delete window;
    }
}

void ReportPreview::run(Report* report)
{
    // Only one preview at a time: an earlier window goes first.
    close();
    if (QCoreApplication::closingDown())
        return;
    auto* window = new PreviewWindow(report);
    m_window = window;
    // Tells, once the loop ends, whether the window still exists.
    QPointer<PreviewWindow> guard(window);
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    // Quitting the application also ends the wait.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    // Sized to the screen as well: without a window manager "maximised" alone changes nothing.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    window->showMaximized();
    // Returns at once when the application is ending.
    loop.exec();
    // Only a run whose window still exists and is still the current one closes it. A window
    // already deleted, or replaced by a later run, is left alone.
    if (guard && m_window == guard)
        close();
}

} // namespace platform::report
