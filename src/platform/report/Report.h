#pragma once

#include "platform/report/PageSetup.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/Printables.h"
#include "platform/report/ReportPrinters.h"

#include <QFont>
#include <QJsonObject>
#include <QMarginsF>
#include <QObject>
#include <QSizeF>
#include <QStringList>

class QPagedPaintDevice;
class QPainter;
class QPicture;
class QPrinter;

namespace platform::report {

class Band;

// Report component: it paints its page. Its page setup (PageSetup), printers (ReportPrinters)
// and preview (ReportPreview) are kept beside it; the report font and its bands (its children,
// in layout order) are its own. It prints its detail band once on one page, at the top and
// left margins, whether or not there is data (PrintIfEmpty). All lengths on the page are
// tenths of a millimetre (PageUnits.h); rendering places them at each device's own resolution
// on the full page, with the report's own margins, so that preview, PDF and paper agree
// whatever the printer's unprintable area.
//
// Settings as layouts store them:
//   Left, Top, Width, Height  place of the component on its form (pixels; no effect on pages)
//   Font                      the report font, for printables without a font of their own
//   Frame                     {"Color", "DrawTop", "DrawBottom", "DrawLeft", "DrawRight"}
//   Functions                 {"PAGENUMBER": "0", …}: the standard functions' initial values
//   Options                   ["FirstPageHeader", "LastPageFooter", "Compression"]
//   Page                      {"Columns", "Orientation": "poPortrait"|"poLandscape",
//                              "PaperSize": "A4", "Values": [bottom, length, top, width,
//                              left, right, column space] in tenths of a millimetre}
//   PrinterSettings           {"Copies", "Duplex", "FirstPage", "LastPage", "OutputBin"}
//   PrintIfEmpty, SnapToGrid, Units ("MM", …), Zoom
class Report : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Left MEMBER m_left)
    Q_PROPERTY(int Top MEMBER m_top)
    Q_PROPERTY(int Width MEMBER m_width)
    Q_PROPERTY(int Height MEMBER m_height)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(QJsonObject Frame READ frame WRITE setFrame)
    Q_PROPERTY(QJsonObject Functions READ functions WRITE setFunctions)
    Q_PROPERTY(QStringList Options READ options WRITE setOptions)
    Q_PROPERTY(QJsonObject Page READ page WRITE setPage)
    Q_PROPERTY(QJsonObject PrinterSettings READ printerSettings WRITE setPrinterSettings)
    Q_PROPERTY(bool PrintIfEmpty MEMBER m_printIfEmpty)
    Q_PROPERTY(bool SnapToGrid MEMBER m_snapToGrid)
    Q_PROPERTY(QString Units READ units WRITE setUnits)
    Q_PROPERTY(int Zoom READ zoom WRITE setZoom)

public:
    explicit Report(QObject* parent = nullptr);
    // Closes an open preview.
    ~Report() override;

    QFont font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }
    QJsonObject frame() const { return m_setup.frame(); }
    void setFrame(const QJsonObject& frame) { m_setup.setFrame(frame); }
    QJsonObject functions() const { return m_setup.functions(); }
    void setFunctions(const QJsonObject& functions) { m_setup.setFunctions(functions); }
    QStringList options() const { return m_setup.options(); }
    void setOptions(const QStringList& options) { m_setup.setOptions(options); }
    QJsonObject page() const { return m_setup.page(); }
    void setPage(const QJsonObject& page) { m_setup.setPage(page); }
    QJsonObject printerSettings() const { return m_printers.settings(); }
    void setPrinterSettings(const QJsonObject& settings) { m_printers.setSettings(settings); }
    bool printIfEmpty() const { return m_printIfEmpty; }
    QString units() const { return m_setup.units(); }
    void setUnits(const QString& units) { m_setup.setUnits(units); }
    int zoom() const { return m_setup.zoom(); }
    void setZoom(int zoom) { m_setup.setZoom(zoom); }

    // Page size and margins in tenths of a millimetre, as the layout gives them.
    QSizeF pageSize() const { return m_setup.pageSize(); }
    QMarginsF margins() const { return m_setup.margins(); }
    bool landscape() const { return m_setup.landscape(); }
    // The printer setup's orientation; kept until the report goes.
    void setLandscape(bool landscape) { m_setup.setLandscape(landscape); }

    QList<Band*> bands() const;

    // Paints the page with the painter's unit a hundredth of a millimetre and its origin the
    // paper's top-left corner.
    void paintPage(QPainter& painter, TextMode mode = TextMode::Direct) const;
    // The page as painter commands, in hundredths of a millimetre, texts in runs per face: what
    // a report file holds.
    QPicture generate() const;
    // Sets the device to the report's paper, full page, and paints the page on it at the
    // device's resolution.
    void print(QPagedPaintDevice& device) const;
    // The paper of generated pages, turned by the orientation, in tenths of a millimetre.
    QSizeF paperSize() const { return m_setup.paper(); }
    // Replays a generated page on a device set to `paper` (tenths of a millimetre), as print()
    // would have painted it.
    static void playPage(const QPicture& page, const QSizeF& paper, QPagedPaintDevice& device);
    static void playPage(const QPicture& page, QPainter& painter);

    // The printer that printing from the preview uses: the system's default printer with the
    // report's printer settings and paper; the preview's printer setup changes it for as long
    // as the report lives. Null when the system has no printer.
    QPrinter* printer() { return m_printers.printer(m_setup.pageLayout()); }
    // What the preview lays its pages out for: a PDF printer, made once.
    QPrinter* screenPrinter() { return m_printers.screenPrinter(); }

    // Opens the preview window (caption "Print Preview", maximised, not modal) on a page
    // generated now, and returns when it has closed or the application is ending. The report
    // serves one preview at a time: an open one is closed first.
    void preview() { m_preview.run(this); }
    PreviewWindow* previewWindow() const { return m_preview.window(); }
    void closePreview() { m_preview.close(); }

private:
    int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    QFont m_font;
    PageSetup m_setup;
    bool m_printIfEmpty = true;
    bool m_snapToGrid = true;
    // The preview shows pages through the screen printer: it goes first.
    ReportPrinters m_printers;
    ReportPreview m_preview;
};

} // namespace platform::report
