#include "platform/report/Report.h"

#include "platform/Error.h"
#include "platform/report/Band.h"
#include "platform/report/PreviewWindow.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>

namespace platform::report {

namespace {
Error invalid(const QString& setting)
{
    return Error(QStringLiteral("Invalid value for %1").arg(setting));
}

void checkKeys(const QJsonObject& object, const QStringList& known, const QString& setting)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!known.contains(it.key()))
            throw Error(QStringLiteral("Unknown setting %1.%2").arg(setting, it.key()));
}

// One page setup for every device: the report's paper, and the whole sheet as the painter's
// area so that the report's own margins place the band.
QPageLayout fullPageLayout(const QSizeF& tenths, bool landscape)
{
    const QSizeF millimetres = tenths / 10.0;
    QPageSize size(millimetres, QPageSize::Millimeter, QString(), QPageSize::FuzzyOrientationMatch);
    QPageLayout layout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

// Hundredths of a millimetre to the device's pixels.
void scaleToDevice(QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    painter.scale(device->logicalDpiX() / 2540.0, device->logicalDpiY() / 2540.0);
}
}

Report::Report(QObject* parent)
    : QObject(parent)
{
    m_font.setFamily(QStringLiteral("Arial"));
    m_font.setPixelSize(13);
}

Report::~Report()
{
    delete m_preview.data();
}

void Report::setFrame(const QJsonObject& frame)
{
    checkKeys(frame,
        { QStringLiteral("Color"), QStringLiteral("DrawTop"), QStringLiteral("DrawBottom"),
            QStringLiteral("DrawLeft"), QStringLiteral("DrawRight") },
        QStringLiteral("Frame"));
    m_frame = frame;
}

void Report::setFunctions(const QJsonObject& functions)
{
    for (auto it = functions.begin(); it != functions.end(); ++it)
        if (!it.value().isString())
            throw invalid(QStringLiteral("Functions.") + it.key());
    m_functions = functions;
}

void Report::setOptions(const QStringList& options)
{
    const QStringList known { QStringLiteral("FirstPageHeader"), QStringLiteral("LastPageFooter"),
        QStringLiteral("Compression") };
    for (const QString& option : options)
        if (!known.contains(option))
            throw invalid(QStringLiteral("Options"));
    m_options = options;
}

QJsonObject Report::page() const
{
    return QJsonObject {
        { QStringLiteral("Columns"), m_columns },
        { QStringLiteral("Orientation"),
            m_landscape ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait") },
        { QStringLiteral("PaperSize"), m_paperName },
        { QStringLiteral("Values"),
            QJsonArray { m_margins.bottom(), m_pageSize.height(), m_margins.top(),
                m_pageSize.width(), m_margins.left(), m_margins.right(), m_columnSpace } },
    };
}

void Report::setPage(const QJsonObject& page)
{
    checkKeys(page,
        { QStringLiteral("Columns"), QStringLiteral("Orientation"), QStringLiteral("PaperSize"),
            QStringLiteral("Values") },
        QStringLiteral("Page"));
    if (page.contains(QLatin1String("Columns"))) {
        const int columns = page.value(QLatin1String("Columns")).toInt(0);
        if (columns != 1)
            throw invalid(QStringLiteral("Page.Columns"));
        m_columns = columns;
    }
    if (page.contains(QLatin1String("Orientation"))) {
        const QString orientation = page.value(QLatin1String("Orientation")).toString();
        if (orientation != QLatin1String("poPortrait") && orientation != QLatin1String("poLandscape"))
            throw invalid(QStringLiteral("Page.Orientation"));
        m_landscape = orientation == QLatin1String("poLandscape");
    }
    if (page.contains(QLatin1String("PaperSize"))) {
        const QString paper = page.value(QLatin1String("PaperSize")).toString();
        if (paper != QLatin1String("A4"))
            throw invalid(QStringLiteral("Page.PaperSize"));
        m_paperName = paper;
        m_pageSize = QSizeF(2100, 2970);
    }
    if (page.contains(QLatin1String("Values"))) {
        const QJsonArray values = page.value(QLatin1String("Values")).toArray();
        if (values.size() != 7)
            throw invalid(QStringLiteral("Page.Values"));
        for (const QJsonValue& value : values)
            if (!value.isDouble() || value.toDouble() < 0)
                throw invalid(QStringLiteral("Page.Values"));
        // Bottom margin, length, top margin, width, left margin, right margin, column space.
        m_margins = QMarginsF(values[4].toDouble(), values[2].toDouble(), values[5].toDouble(),
            values[0].toDouble());
        m_pageSize = QSizeF(values[3].toDouble(), values[1].toDouble());
        m_columnSpace = values[6].toDouble();
        if (m_pageSize.width() <= m_margins.left() + m_margins.right()
            || m_pageSize.height() <= m_margins.top() + m_margins.bottom())
            throw invalid(QStringLiteral("Page.Values"));
    }
}

QJsonObject Report::printerSettings() const
{
    return QJsonObject {
        { QStringLiteral("Copies"), m_copies },
        { QStringLiteral("Duplex"), m_duplex },
        { QStringLiteral("FirstPage"), m_firstPage },
        { QStringLiteral("LastPage"), m_lastPage },
        { QStringLiteral("OutputBin"), m_outputBin },
    };
}

void Report::setPrinterSettings(const QJsonObject& settings)
{
    checkKeys(settings,
        { QStringLiteral("Copies"), QStringLiteral("Duplex"), QStringLiteral("FirstPage"),
            QStringLiteral("LastPage"), QStringLiteral("OutputBin") },
        QStringLiteral("PrinterSettings"));
    auto number = [&](const char* key, int minimum, int fallback) {
        const QJsonValue value = settings.value(QLatin1String(key));
        if (value.isUndefined())
            return fallback;
        if (!value.isDouble() || value.toInt() < minimum)
            throw invalid(QStringLiteral("PrinterSettings.") + QLatin1String(key));
        return value.toInt();
    };
    m_copies = number("Copies", 1, m_copies);
    m_firstPage = number("FirstPage", 0, m_firstPage);
    m_lastPage = number("LastPage", 0, m_lastPage);
    if (settings.contains(QLatin1String("Duplex"))) {
        if (!settings.value(QLatin1String("Duplex")).isBool())
            throw invalid(QStringLiteral("PrinterSettings.Duplex"));
        m_duplex = settings.value(QLatin1String("Duplex")).toBool();
    }
    if (settings.contains(QLatin1String("OutputBin"))) {
        if (settings.value(QLatin1String("OutputBin")).toString() != QLatin1String("Auto"))
            throw invalid(QStringLiteral("PrinterSettings.OutputBin"));
        m_outputBin = QStringLiteral("Auto");
    }
}

void Report::setUnits(const QString& units)
{
    static const QStringList known { QStringLiteral("MM"), QStringLiteral("Inches"),
        QStringLiteral("Pixels"), QStringLiteral("Characters"), QStringLiteral("Native") };
    if (!known.contains(units))
        throw invalid(QStringLiteral("Units"));
    m_units = units;
}

void Report::setZoom(int zoom)
{
    if (zoom <= 0)
        throw invalid(QStringLiteral("Zoom"));
    m_zoom = zoom;
}

QList<Band*> Report::bands() const
{
    QList<Band*> result;
    for (QObject* child : children())
        if (auto* band = qobject_cast<Band*>(child))
            result.append(band);
    return result;
}

void Report::paintPage(QPainter& painter) const
{
    const QSizeF paper = m_landscape ? m_pageSize.transposed() : m_pageSize;
    const QRectF printable = QRectF(QPointF(0, 0), paper).marginsRemoved(m_margins);
    const QRectF area(printable.topLeft() * 10, printable.size() * 10);

    // With no data set the detail band prints once (PrintIfEmpty); there are no other bands.
    if (m_printIfEmpty) {
        double top = area.top();
        for (const Band* band : bands()) {
            painter.save();
            painter.translate(area.left(), top);
            band->draw(painter);
            painter.restore();
            top += band->size().height() * 10;
        }
    }

    const QColor frameColor(m_frame.value(QLatin1String("Color")).toString());
    painter.setPen(QPen(frameColor.isValid() ? frameColor : QColor(Qt::black), 2540.0 / 96.0));
    if (m_frame.value(QLatin1String("DrawTop")).toBool())
        painter.drawLine(area.topLeft(), area.topRight());
    if (m_frame.value(QLatin1String("DrawBottom")).toBool())
        painter.drawLine(area.bottomLeft(), area.bottomRight());
    if (m_frame.value(QLatin1String("DrawLeft")).toBool())
        painter.drawLine(area.topLeft(), area.bottomLeft());
    if (m_frame.value(QLatin1String("DrawRight")).toBool())
        painter.drawLine(area.topRight(), area.bottomRight());
}

QPicture Report::generate() const
{
    QPicture page;
    QPainter painter(&page);
    paintPage(painter);
    painter.end();
    page.setBoundingRect(QRect(QPoint(0, 0), (paperSize() * 10).toSize()));
    return page;
}

void Report::print(QPagedPaintDevice& device) const
{
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
    device.setPageLayout(fullPageLayout(m_pageSize, m_landscape));
    QPainter painter;
    if (!painter.begin(&device))
        throw Error(QStringLiteral("Printing failed"));
    scaleToDevice(painter);
    paintPage(painter);
    if (!painter.end())
        throw Error(QStringLiteral("Printing failed"));
}

void Report::playPage(const QPicture& page, const QSizeF& paper, QPagedPaintDevice& device)
{
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
    device.setPageLayout(fullPageLayout(paper, false));
    QPainter painter;
    if (!painter.begin(&device))
        throw Error(QStringLiteral("Printing failed"));
    playPage(page, painter);
    if (!painter.end())
        throw Error(QStringLiteral("Printing failed"));
}

void Report::playPage(const QPicture& page, QPainter& painter)
{
    painter.save();
    // drawPicture() itself scales from the picture's resolution to the device's; what is left
    // is the picture's unit, a hundredth of a millimetre, at the picture's resolution.
    painter.scale(page.logicalDpiX() / 2540.0, page.logicalDpiY() / 2540.0);
    painter.drawPicture(0, 0, page);
    painter.restore();
}

QPrinter* Report::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setCopyCount(m_copies);
        m_printer->setDuplex(m_duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
        m_printer->setPaperSource(QPrinter::Auto);
        if (m_firstPage > 0 || m_lastPage > 0) {
            m_printer->setPrintRange(QPrinter::PageRange);
            m_printer->setFromTo(std::max(1, m_firstPage), m_lastPage > 0 ? m_lastPage : 9999);
        }
        m_printer->setFullPage(true);
        m_printer->setPageLayout(fullPageLayout(m_pageSize, m_landscape));
    }
    // A printer added to the system after the program started is found at the next print.
    if (m_printer->printerName().isEmpty()) {
        const QString name = QPrinterInfo::defaultPrinterName();
        if (name.isEmpty())
            return nullptr;
        const int copies = m_printer->copyCount();
        m_printer->setPrinterName(name);
        m_printer->setCopyCount(copies);
    }
    return m_printer.get();
}

void Report::setLandscape(bool landscape)
{
    m_landscape = landscape;
}

void Report::closePreview()
{
    // Freed at once, not later: the waiting preview() returns as soon as it can, whatever
    // event loop is running now.
    if (PreviewWindow* window = m_preview.data()) {
        m_preview = nullptr;
        window->hide();
        delete window;
    }
}

void Report::preview()
{
    closePreview();
    if (QCoreApplication::closingDown())
        return;
    auto* window = new PreviewWindow(this);
    m_preview = window;
    QPointer<PreviewWindow> guard(window);
    QEventLoop loop;
    connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    window->showMaximized();
    // Returns at once when the application is ending.
    loop.exec();
    if (guard && m_preview == guard)
        closePreview();
}

} // namespace platform::report
