#include "platform/report/PreviewWindow.h"

#include "platform/report/Failures.h"
#include "platform/report/PrinterSetup.h"
#include "platform/report/Report.h"

#include <QAction>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeySequence>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QShortcut>
#include <QToolBar>

#include <exception>

namespace platform::report {

namespace {
const QString kReportFilter = QStringLiteral("Report files (*.qrp)");
const QString kPdfFilter = QStringLiteral("PDF files (*.pdf)");
constexpr quint32 kReportMagic = 0x50524550; // "PREP"
constexpr quint32 kReportVersion = 1;
}

PreviewWindow::PreviewWindow(Report* report)
    : m_report(report)
    , m_screenPrinter(new QPrinter(QPrinter::HighResolution))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));

    // The screen's page needs no printer of the system: a PDF printer stands in for it.
    m_screenPrinter->setOutputFormat(QPrinter::PdfFormat);
    m_screenPrinter->setFullPage(true);
    m_page = report->generate();
    m_paper = report->paperSize();
    fitScreenPage();

    m_view = new QPrintPreviewWidget(m_screenPrinter, this);
    m_view->setObjectName(QStringLiteral("PreviewPages"));
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &PreviewWindow::paintRequested);
    setCentralWidget(m_view);

    auto* bar = addToolBar(tr("Preview"));
    bar->setObjectName(QStringLiteral("PreviewToolBar"));
    bar->setMovable(false);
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
    add("fitWidth", tr("Page Width"), QKeySequence(), [this] { m_view->fitToWidth(); });
    add("fitPage", tr("Whole Page"), QKeySequence(), [this] { m_view->fitInView(); });
    add("actualSize", tr("100 %"), QKeySequence(), [this] { m_view->setZoomFactor(1.0); });
    bar->addSeparator();
    add("firstPage", tr("First Page"), QKeySequence(Qt::CTRL | Qt::Key_Home),
        [this] { m_view->setCurrentPage(1); });
    add("previousPage", tr("Previous Page"), QKeySequence(Qt::Key_PageUp),
        [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    add("nextPage", tr("Next Page"), QKeySequence(Qt::Key_PageDown),
        [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    add("lastPage", tr("Last Page"), QKeySequence(Qt::CTRL | Qt::Key_End),
        [this] { m_view->setCurrentPage(m_view->pageCount()); });
    bar->addSeparator();
    add("printerSetup", tr("Printer Setup…"), QKeySequence(), &PreviewWindow::printerSetup);
    add("print", tr("Print"), QKeySequence::Print, &PreviewWindow::printPage);
    add("save", tr("Save…"), QKeySequence::Save, &PreviewWindow::saveDialog);
    add("load", tr("Open…"), QKeySequence::Open, &PreviewWindow::loadDialog);
    bar->addSeparator();
    add("close", tr("Close"), QKeySequence(), &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    m_view->setFocus();
}

PreviewWindow::~PreviewWindow()
{
    delete m_view;
    delete m_screenPrinter;
}

QAction* PreviewWindow::action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

void PreviewWindow::fitScreenPage()
{
    QPageLayout layout(QPageSize(m_paper / 10.0, QPageSize::Millimeter, QString(),
                           QPageSize::FuzzyOrientationMatch),
        m_paper.width() > m_paper.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    m_screenPrinter->setPageLayout(layout);
}

void PreviewWindow::paintRequested(QPrinter* printer)
{
    QPainter painter(printer);
    Report::playPage(m_page, painter);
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
    if (dialog.exec() == QDialog::Accepted && !m_loaded) {
        m_page = m_report->generate();
        m_paper = m_report->paperSize();
        fitScreenPage();
        m_view->updatePreview();
    }
}

bool PreviewWindow::savePage(const QString& fileName)
{
    bool saved = false;
    if (QFileInfo(fileName).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        try {
            QPdfWriter writer(fileName);
            writer.setCreator(QStringLiteral("Pelmora"));
            Report::playPage(m_page, m_paper, writer);
            saved = true;
        } catch (const std::exception&) {
            saved = false;
        }
    } else {
        QSaveFile file(fileName);
        if (file.open(QIODevice::WriteOnly)) {
            QDataStream out(&file);
            out << kReportMagic << kReportVersion << m_paper << m_page;
            saved = out.status() == QDataStream::Ok && file.commit();
        }
    }
    if (!saved)
        reportFailure(QStringLiteral("Cannot create file \"%1\"").arg(fileName));
    return saved;
}

bool PreviewWindow::loadPage(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        reportFailure(QStringLiteral("Cannot open file \"%1\"").arg(fileName));
        return false;
    }
    QDataStream in(&file);
    quint32 magic = 0;
    quint32 version = 0;
    QSizeF paper;
    QPicture loaded;
    in >> magic >> version;
    if (magic == kReportMagic && version == kReportVersion)
        in >> paper >> loaded;
    if (magic != kReportMagic || version != kReportVersion || in.status() != QDataStream::Ok
        || loaded.isNull() || paper.width() <= 0 || paper.height() <= 0) {
        reportFailure(QStringLiteral("\"%1\" is not a report file").arg(fileName));
        return false;
    }
    m_page = loaded;
    m_paper = paper;
    m_loaded = true;
    fitScreenPage();
    m_view->updatePreview();
    return true;
}

void PreviewWindow::saveDialog()
{
    QString filter = kReportFilter;
    const QString fileName = QFileDialog::getSaveFileName(
        this, tr("Save Report"), QString(), kReportFilter + QStringLiteral(";;") + kPdfFilter, &filter);
    if (fileName.isEmpty())
        return;
    QString target = fileName;
    if (QFileInfo(target).suffix().isEmpty())
        target += filter == kPdfFilter ? QStringLiteral(".pdf") : QStringLiteral(".qrp");
    savePage(target);
}

void PreviewWindow::loadDialog()
{
    const QString fileName
        = QFileDialog::getOpenFileName(this, tr("Open Report"), QString(), kReportFilter);
    if (!fileName.isEmpty())
        loadPage(fileName);
}

} // namespace platform::report
