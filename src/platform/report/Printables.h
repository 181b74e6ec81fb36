#pragma once

#include "platform/data/Dataset.h"
#include "platform/data/FieldLink.h"
#include "platform/report/PixelBox.h"

#include <QColor>
#include <QFont>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <optional>

class QPainter;

namespace platform::report {

class Band;
class Report;

// How texts reach the device. Drawn straight on a PDF or a printer, a text is one item. A page
// recorded as painter commands and replayed later (the preview's pages, report files) is laid
// out again at replay from each item's baseline with the ascent of the item's font, which moves
// a run set in a fallback face (Chinese text in "Arial") off its line; there each run of
// characters goes as an item of its own, in the face that draws it.
enum class TextMode { Direct, Recorded };

// A font of a layout (its size in pixels at 96 dpi) for a painter whose unit is a hundredth
// of a millimetre.
QFont pageFont(const QFont& font);

// Something a band prints: a box in tenths of a millimetre relative to the band's top-left
// corner. Printables draw in the order their band holds them.
class Printable : public QObject, public PixelBox {
    Q_OBJECT
    Q_PROPERTY(int Left READ left WRITE setLeft)
    Q_PROPERTY(int Top READ top WRITE setTop)
    Q_PROPERTY(int Width READ width WRITE setWidth)
    Q_PROPERTY(int Height READ height WRITE setHeight)

public:
    explicit Printable(QObject* parent = nullptr);

    // The box in tenths of a millimetre.
    QRectF box() const;

    Band* band() const;
    Report* report() const;

    // Draws on a painter whose unit is a hundredth of a millimetre and whose origin is the
    // band's top-left corner.
    virtual void draw(QPainter& painter, TextMode mode) const = 0;

private:
};

// Text printable: one line, never wrapped or cut; with AutoSize its box takes the width of the
// text and keeps its anchor (the left edge, the right edge or the centre, by alignment). Drawn
// on an opaque white background unless Transparent.
class TextPrintable : public Printable {
    Q_OBJECT
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    Q_PROPERTY(Alignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    enum Alignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(Alignment)

    using Printable::Printable;

    // The report font unless the printable has its own.
    QFont font() const;
    void setFont(const QFont& font) { m_font = font; }
    bool hasOwnFont() const { return m_font.has_value(); }
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment) { m_alignment = alignment; }
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on) { m_autoSize = on; }
    bool transparent() const { return m_transparent; }
    void setTransparent(bool on) { m_transparent = on; }
    QColor color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }

    virtual QString text() const = 0;
    // Where the text is printed, in hundredths of a millimetre from the band's corner: the
    // auto-sized box for the text's width in `font` as the painter measures it.
    QRectF textBox(QPainter& painter) const;
    void draw(QPainter& painter, TextMode mode) const override;

private:
    std::optional<QFont> m_font;
    Alignment m_alignment = taLeftJustify;
    bool m_autoSize = true;
    bool m_transparent = false;
    QColor m_color = Qt::white;
};

// A fixed caption.
class ReportLabel : public TextPrintable {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)

public:
    using TextPrintable::TextPrintable;

    QString caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    QString text() const override { return m_caption; }

private:
    QString m_caption;
};

// The display text of a dataset's field, found by name in the dataset's current row; empty when
// the dataset is closed, has no row or lacks the field.
class DataText : public TextPrintable {
    Q_OBJECT
    Q_PROPERTY(platform::data::Dataset* DataSet READ dataSet WRITE setDataSet)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)

public:
    using TextPrintable::TextPrintable;

    platform::data::Dataset* dataSet() const { return m_link.dataset(); }
    void setDataSet(platform::data::Dataset* dataset) { m_link.setDataset(dataset); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString& name) { m_link.setFieldName(name); }
    QString text() const override;

private:
    platform::data::FieldLink m_link;
};

// Rectangle or line, in a black solid pen; rectangles are filled white.
class Shape : public Printable {
    Q_OBJECT
    Q_PROPERTY(Kind Shape READ kind WRITE setKind)
    // {"Width": 2}: the pen width in pixels at 96 dpi.
    Q_PROPERTY(QJsonObject Pen READ pen WRITE setPen)

public:
    enum Kind { qrsRectangle, qrsVertLine, qrsHorLine, qrsTopAndBottom };
    Q_ENUM(Kind)

    using Printable::Printable;

    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { m_kind = kind; }
    QJsonObject pen() const;
    void setPen(const QJsonObject& pen);
    int penWidth() const { return m_penWidth; }

    void draw(QPainter& painter, TextMode mode) const override;

private:
    Kind m_kind = qrsRectangle;
    int m_penWidth = 1;
};

} // namespace platform::report
