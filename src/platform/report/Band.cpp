/*
 * Draws a report band on a painter measured in hundredths of a millimetre. It fills the band's
 * colour, unless the colour is white or invalid, then draws each Printable child in child order.
 * The band's size comes from its pixel box: 96 pixels become 254 tenths, and 2540 hundredths.
 */
#include "platform/report/Band.h"

#include "platform/report/PageUnits.h"
#include "platform/report/Printables.h"

#include <QPainter>

namespace platform::report {

Band::Band(QObject* parent)
    : QObject(parent)
{
}

QSizeF Band::size() const
{
    return tenths().size();
}

QList<Printable*> Band::printables() const
{
    QList<Printable*> result;
    // Children that are not Printable are skipped.
    for (QObject* child : children())
        if (auto* printable = qobject_cast<Printable*>(child))
            result.append(printable);
    return result;
}

void Band::draw(QPainter& painter, TextMode mode) const
{
    if (m_color.isValid() && m_color != Qt::white)
        painter.fillRect(QRectF(QPointF(0, 0), units::hundredths(size())), m_color);
    for (const Printable* printable : printables()) {
        // Saved and restored around each printable, so one's pen, font or transform never reaches
        // the next.
        painter.save();
        printable->draw(painter, mode);
        painter.restore();
    }
}

} // namespace platform::report
