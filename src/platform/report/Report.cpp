#include "platform/report/Report.h"

#include "platform/Error.h"
#include "platform/report/Band.h"
#include "platform/report/PageUnits.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPicture>
#include <QPrinter>

namespace platform::report {

namespace {
// Hundredths of a millimetre to the device's pixels.
void scaleToDevice(QPainter& painter)
{
    const QPaintDevice* device = painter.device();
    painter.scale(units::devicePixelsPerHundredth(device->logicalDpiX()),
        units::devicePixelsPerHundredth(device->logicalDpiY()));
}

// Sets the device to the paper, full page, and paints on it with `paint`.
template <class Paint>
void paintOn(QPagedPaintDevice& device, const QPageLayout& layout, const Paint& paint)
{
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
    device.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&device))
        throw Error(QStringLiteral("Printing failed"));
    paint(painter);
    if (!painter.end())
        throw Error(QStringLiteral("Printing failed"));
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
    m_preview.close();
}

QList<Band*> Report::bands() const
{
    QList<Band*> result;
    for (QObject* child : children())
        if (auto* band = qobject_cast<Band*>(child))
            result.append(band);
    return result;
}

void Report::paintPage(QPainter& painter, TextMode mode) const
{
    const QRectF area = units::hundredths(m_setup.printableArea());

    // With no data set the detail band prints once (PrintIfEmpty); there are no other bands.
    if (m_printIfEmpty) {
        double top = area.top();
        for (const Band* band : bands()) {
            painter.save();
            painter.translate(area.left(), top);
            band->draw(painter, mode);
            painter.restore();
            top += units::hundredths(band->size().height());
        }
    }

    const QJsonObject frame = m_setup.frame();
    const QColor frameColor(frame.value(QLatin1String("Color")).toString());
    // One pixel of the designer's screen.
    painter.setPen(
        QPen(frameColor.isValid() ? frameColor : QColor(Qt::black), units::kHundredthsPerPixel));
    if (frame.value(QLatin1String("DrawTop")).toBool())
        painter.drawLine(area.topLeft(), area.topRight());
    if (frame.value(QLatin1String("DrawBottom")).toBool())
        painter.drawLine(area.bottomLeft(), area.bottomRight());
    if (frame.value(QLatin1String("DrawLeft")).toBool())
        painter.drawLine(area.topLeft(), area.bottomLeft());
    if (frame.value(QLatin1String("DrawRight")).toBool())
        painter.drawLine(area.topRight(), area.bottomRight());
}

QPicture Report::generate() const
{
    QPicture page;
    QPainter painter(&page);
    paintPage(painter, TextMode::Recorded);
    painter.end();
    page.setBoundingRect(QRect(QPoint(0, 0), units::hundredths(paperSize()).toSize()));
    return page;
}

void Report::print(QPagedPaintDevice& device) const
{
    paintOn(device, m_setup.pageLayout(), [this](QPainter& painter) {
        scaleToDevice(painter);
        paintPage(painter);
    });
}

void Report::playPage(const QPicture& page, const QSizeF& paper, QPagedPaintDevice& device)
{
    paintOn(device, fullPageLayout(paper, false),
        [&page](QPainter& painter) { playPage(page, painter); });
}

void Report::playPage(const QPicture& page, QPainter& painter)
{
    painter.save();
    // drawPicture() itself scales from the picture's resolution to the device's; what is left
    // is the picture's unit, a hundredth of a millimetre, at the picture's resolution.
    painter.scale(units::devicePixelsPerHundredth(page.logicalDpiX()),
        units::devicePixelsPerHundredth(page.logicalDpiY()));
    painter.drawPicture(0, 0, page);
    painter.restore();
}

} // namespace platform::report
