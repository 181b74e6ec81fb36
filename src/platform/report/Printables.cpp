/*
 * Draws a band's printables, text items and shapes, on a painter whose unit is a hundredth of a
 * millimetre and whose origin is the band's corner. Boxes are kept in tenths of a millimetre and
 * converted with units::hundredths() at draw time, and layout fonts, sized in pixels at 96 dpi,
 * are resized to the same unit by pageFont(). A printable reaches its report through its parent
 * band, and a text without its own font takes the report's. For recorded pages, faceRuns() splits
 * auto-sized text by the face that draws each character, so that on replay every run stays on one
 * baseline.
 */
#include "platform/report/Printables.h"

#include "platform/Error.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/report/Band.h"
#include "platform/report/PageUnits.h"
#include "platform/report/Report.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>

#include <cmath>

namespace platform::report {

using units::kHundredthsPerPixel;

// The text cut where the face that draws it changes: the font's own face, or the first of its
// substitutes that has the character.
QList<std::pair<QFont, QString>> faceRuns(const QFont& font, const QString& text)
{
    // The candidate faces in order: the font itself, then its substitutes as QFont lists them.
    // Face 0 wins for every character it supports.
    QList<QFont> faces { font };
    for (const QString& family : QFont::substitutes(font.family())) {
        QFont substitute = font;
        substitute.setFamily(family);
        faces.append(substitute);
    }
    QList<QRawFont> raws;
    for (const QFont& face : faces)
        raws.append(QRawFont::fromFont(face));
    QList<std::pair<QFont, QString>> runs;
    int current = -1;
    for (int i = 0; i < text.size(); ++i) {
        char32_t character = text.at(i).unicode();
        int width = 1;
        // A surrogate pair is tested as one code point and takes two units; a lone high surrogate
        // at the end is tested as itself.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) {
            character = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            width = 2;
        }
        // A character that no face supports stays with face 0, the font itself.
        int face = 0;
        if (!raws.first().supportsCharacter(character)) {
            for (int f = 1; f < raws.size(); ++f)
                if (raws[f].supportsCharacter(character)) {
                    face = f;
                    break;
                }
        }
        // Blanks stay with the run they are in.
        if (current >= 0 && (face == current || text.at(i).isSpace()))
            runs.last().second += text.mid(i, width);
        else {
            // A face change starts a new run, and so does the first character, even a blank, since
            // current is still -1. For example, "ab 中" with 中 only in a substitute gives ("ab ",
            // font) and ("中", substitute).
            runs.append({ faces[face], text.mid(i, width) });
            current = face;
        }
        // Skips the low surrogate already added to the run.
        i += width - 1;
    }
    return runs;
}

QFont pageFont(const QFont& font)
{
    QFont result = font;
    // A pixel size wins; a font sized in points is converted to pixels first. The result is
    // rounded and is never below 1, so a tiny font cannot become size 0.
    const double pixels
        = font.pixelSize() > 0 ? font.pixelSize() : units::pixelsFromPoints(font.pointSizeF());
    result.setPixelSize(std::max(1, int(std::lround(pixels * kHundredthsPerPixel))));
    return result;
}

Printable::Printable(QObject* parent)
    : QObject(parent)
{
}

QRectF Printable::box() const
{
    return tenths();
}

Band* Printable::band() const
{
    return qobject_cast<Band*>(parent());
}

Report* Printable::report() const
{
    const Band* owner = band();
    // Null for a printable outside a band, or for a band whose parent is not a Report.
    return owner ? qobject_cast<Report*>(owner->parent()) : nullptr;
}

QFont TextPrintable::font() const
{
    // Fallback order: the printable's own font, then the report's, then a default QFont when there
    // is no report.
    if (m_font)
        return *m_font;
    if (const Report* owner = report())
        return owner->font();
    return QFont();
}

QRectF TextPrintable::textBox(QPainter& painter) const
{
    const QRectF stored = units::hundredths(box());
    // Without AutoSize the stored box is used as it is, whatever the text's width.
    if (!m_autoSize)
        return stored;
    // Measured on the painter's device, so the width matches what drawText lays out there.
    const QFontMetricsF metrics(pageFont(font()), painter.device());
    const double width = metrics.horizontalAdvance(text());
    // The box can grow taller than stored to fit the font's line height, but never gets shorter.
    const double height = std::max(stored.height(), metrics.height());
    double left = stored.left();
    // Right-justified keeps the right edge: for a box from 100 to 500 and a text width of 120,
    // left is 380. Centred keeps the centre at 300, so left is 240.
    if (m_alignment == taRightJustify)
        left = stored.right() - width;
    else if (m_alignment == taCenter)
        left = stored.center().x() - width / 2;
    return QRectF(left, stored.top(), width, height);
}

void TextPrintable::draw(QPainter& painter, TextMode mode) const
{
    const QString printed = text();
    // Empty text draws nothing, not even the background.
    if (printed.isEmpty())
        return;
    const QFont face = pageFont(font());
    painter.setFont(face);
    const QRectF where = textBox(painter);
    // For AutoSize the fill covers the text's own width, not the stored box.
    if (!m_transparent)
        painter.fillRect(where, m_color);
    if (mode == TextMode::Recorded && m_autoSize) {
        // The runs side by side on one baseline, one line ascent (of every face used) below
        // the top, as a single item would stand.
        const auto runs = faceRuns(face, printed);
        // Every run uses the largest ascent of the faces involved; with ascents of 900 and 1100,
        // both runs draw at top + 1100.
        double ascent = 0;
        for (const auto& run : runs)
            ascent = std::max(ascent, QFontMetricsF(run.first, painter.device()).ascent());
        painter.setPen(Qt::black);
        double x = where.left();
        for (const auto& run : runs) {
            painter.setFont(run.first);
            painter.drawText(QPointF(x, where.top() + ascent), run.second);
            // Each run starts where the previous run's advance, measured in its own face, ends.
            x += QFontMetricsF(run.first, painter.device()).horizontalAdvance(run.second);
        }
        return;
    }
    // Direct mode, or a fixed box, draws with one drawText. An auto-sized box is already as wide
    // as the text, so it is left-aligned and not clipped.
    int flags = Qt::AlignTop | Qt::TextSingleLine;
    if (m_autoSize)
        flags |= Qt::AlignLeft | Qt::TextDontClip;
    else if (m_alignment == taRightJustify)
        flags |= Qt::AlignRight;
    else if (m_alignment == taCenter)
        flags |= Qt::AlignHCenter;
    else
        flags |= Qt::AlignLeft;
    // Text is always black; Color only paints the background.
    painter.setPen(Qt::black);
    painter.drawText(where, flags, printed);
}

QString DataText::text() const
{
    const platform::data::Field* field = m_link.field();
    // Empty when no field is linked or the dataset has no rows.
    return field && !m_link.dataset()->isEmpty() ? field->displayText() : QString();
}

QJsonObject Shape::pen() const
{
    return QJsonObject { { QStringLiteral("Width"), m_penWidth } };
}

void Shape::setPen(const QJsonObject& pen)
{
    for (auto it = pen.begin(); it != pen.end(); ++it) {
        // Only the key Width with a non-negative number is accepted; any other key or value
        // throws, naming the key. An empty object leaves the width unchanged.
        if (it.key() != QLatin1String("Width") || !it.value().isDouble() || it.value().toInt() < 0)
            throw Error(QStringLiteral("Invalid pen setting %1").arg(it.key()));
        m_penWidth = it.value().toInt();
    }
}

void Shape::draw(QPainter& painter, TextMode /*mode*/) const
{
    const QRectF where = units::hundredths(box());
    QPen line(Qt::black);
    // The stored width is in screen pixels at 96 dpi and is converted here to hundredths of a
    // millimetre.
    line.setWidthF(m_penWidth * kHundredthsPerPixel);
    line.setJoinStyle(Qt::MiterJoin);
    line.setCapStyle(Qt::SquareCap);
    // A width of 0 draws no outline, but a rectangle is still filled white.
    painter.setPen(m_penWidth > 0 ? line : QPen(Qt::NoPen));
    switch (m_kind) {
    case qrsRectangle:
        painter.setBrush(Qt::white);
        painter.drawRect(where);
        // The brush is reset so that the white fill does not carry over to whatever the painter
        // draws next.
        painter.setBrush(Qt::NoBrush);
        break;
    case qrsVertLine: {
        // Vertical and horizontal lines run through the centre of the box, not along one of its
        // edges.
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
        // Draws only the top and bottom edges, with no sides and no fill.
        painter.drawLine(where.topLeft(), where.topRight());
        painter.drawLine(where.bottomLeft(), where.bottomRight());
        break;
    }
}

} // namespace platform::report
