#include "platform/report/Printables.h"

#include "platform/Error.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/report/Band.h"
#include "platform/report/Report.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace platform::report {

namespace {
// The painter's unit while printables draw: a hundredth of a millimetre, fine enough that a
// font's pixel size (an integer) keeps the height the layout gave it.
constexpr double kHundredthsPerPixel = 2540.0 / 96.0;

QRectF inHundredths(const QRectF& tenths)
{
    return QRectF(tenths.topLeft() * 10, tenths.size() * 10);
}
}

QFont pageFont(const QFont& font)
{
    QFont result = font;
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    result.setPixelSize(std::max(1, int(std::lround(pixels * kHundredthsPerPixel))));
    return result;
}

Printable::Printable(QObject* parent)
    : QObject(parent)
{
}

QRectF Printable::box() const
{
    return QRectF(m_pixels.left() * kTenthsPerPixel, m_pixels.top() * kTenthsPerPixel,
        m_pixels.width() * kTenthsPerPixel, m_pixels.height() * kTenthsPerPixel);
}

Band* Printable::band() const
{
    return qobject_cast<Band*>(parent());
}

Report* Printable::report() const
{
    const Band* owner = band();
    return owner ? qobject_cast<Report*>(owner->parent()) : nullptr;
}

QFont TextPrintable::font() const
{
    if (m_font)
        return *m_font;
    if (const Report* owner = report())
        return owner->font();
    return QFont();
}

QRectF TextPrintable::textBox(QPainter& painter) const
{
    const QRectF stored = inHundredths(box());
    if (!m_autoSize)
        return stored;
    const QFontMetricsF metrics(pageFont(font()), painter.device());
    const double width = metrics.horizontalAdvance(text());
    const double height = std::max(stored.height(), metrics.height());
    double left = stored.left();
    if (m_alignment == taRightJustify)
        left = stored.right() - width;
    else if (m_alignment == taCenter)
        left = stored.center().x() - width / 2;
    return QRectF(left, stored.top(), width, height);
}

void TextPrintable::draw(QPainter& painter) const
{
    const QString printed = text();
    if (printed.isEmpty())
        return;
    painter.setFont(pageFont(font()));
    const QRectF where = textBox(painter);
    if (!m_transparent)
        painter.fillRect(where, m_color);
    int flags = Qt::AlignTop | Qt::TextSingleLine;
    if (m_autoSize)
        flags |= Qt::AlignLeft | Qt::TextDontClip;
    else if (m_alignment == taRightJustify)
        flags |= Qt::AlignRight;
    else if (m_alignment == taCenter)
        flags |= Qt::AlignHCenter;
    else
        flags |= Qt::AlignLeft;
    painter.setPen(Qt::black);
    painter.drawText(where, flags, printed);
}

platform::data::Dataset* DataText::dataSet() const
{
    return qobject_cast<platform::data::Dataset*>(m_dataSet.data());
}

void DataText::setDataSet(platform::data::Dataset* dataset)
{
    m_dataSet = dataset;
}

QString DataText::text() const
{
    const platform::data::Dataset* dataset = dataSet();
    if (!dataset || !dataset->isActive() || dataset->isEmpty())
        return QString();
    const platform::data::Field* field = dataset->findField(m_dataField);
    return field ? field->displayText() : QString();
}

QJsonObject Shape::pen() const
{
    return QJsonObject { { QStringLiteral("Width"), m_penWidth } };
}

void Shape::setPen(const QJsonObject& pen)
{
    for (auto it = pen.begin(); it != pen.end(); ++it) {
        if (it.key() != QLatin1String("Width") || !it.value().isDouble() || it.value().toInt() < 0)
            throw Error(QStringLiteral("Invalid pen setting %1").arg(it.key()));
        m_penWidth = it.value().toInt();
    }
}

void Shape::draw(QPainter& painter) const
{
    const QRectF where = inHundredths(box());
    QPen line(Qt::black);
    line.setWidthF(m_penWidth * kHundredthsPerPixel);
    line.setJoinStyle(Qt::MiterJoin);
    line.setCapStyle(Qt::SquareCap);
    painter.setPen(m_penWidth > 0 ? line : QPen(Qt::NoPen));
    switch (m_kind) {
    case qrsRectangle:
        painter.setBrush(Qt::white);
        painter.drawRect(where);
        painter.setBrush(Qt::NoBrush);
        break;
    case qrsVertLine: {
        const double x = where.center().x();
        painter.drawLine(QPointF(x, where.top()), QPointF(x, where.bottom()));
        break;
    }
    case qrsHorLine: {
        const double y = where.center().y();
        painter.drawLine(QPointF(where.left(), y), QPointF(where.right(), y));
        break;
    }
    case qrsTopAndBottom:
        painter.drawLine(where.topLeft(), where.topRight());
        painter.drawLine(where.bottomLeft(), where.bottomRight());
        break;
    }
}

} // namespace platform::report
