#pragma once

#include <QMainWindow>
#include <QPicture>
#include <QPointer>

class QAction;
class QPrinter;
class QPrintPreviewWidget;

namespace platform::report {

class Report;

// The report's preview: one generated page in a QPrintPreviewWidget, with zoom, page moves,
// printer setup, print (straight to the report's printer, no print dialog, a progress window
// meanwhile), saving the page to a report file or a PDF, loading a report file, and close
// (Esc too). Caption "Print Preview"; frees itself when closed. Failures go to
// reportFailure() and the window stays.
class PreviewWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit PreviewWindow(Report* report);
    ~PreviewWindow() override;

    QPrintPreviewWidget* previewWidget() const { return m_view; }
    // The page loaded from a report file; null while the report's own page is shown.
    const QPicture& page() const { return m_page; }
    QAction* action(const QString& objectName) const;

public slots:
    // Print to the report's printer. Reports "There is no default printer currently
    // selected" when the system has none.
    void printPage();
    void printerSetup();
    // .pdf writes a PDF; any other name a report file (ReportFile.h).
    bool savePage(const QString& fileName);
    bool loadPage(const QString& fileName);
    void saveDialog();
    void loadDialog();

private:
    void paintRequested(QPrinter* printer);
    void fitScreenPage();

    Report* m_report;
    QPrinter* m_screenPrinter;
    QPrintPreviewWidget* m_view;
    QPicture m_page;
    QSizeF m_paper; // tenths of a millimetre
    bool m_loaded = false;
};

// Runs a report's preview: one window at a time, on a page generated when it opens.
class ReportPreview {
public:
    ReportPreview() = default;
    ReportPreview(const ReportPreview&) = delete;
    ReportPreview& operator=(const ReportPreview&) = delete;
    ~ReportPreview() { close(); }

    // Opens the window (an open one is closed first) and returns when it has closed or the
    // application is ending.
    void run(Report* report);
    PreviewWindow* window() const { return m_window; }
    // Frees the window at once.
    void close();

private:
    QPointer<PreviewWindow> m_window;
};

} // namespace platform::report
