#pragma once

#include "platform/data/Dataset.h"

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

// Lengths on a page are kept in tenths of a millimetre. Layouts give boxes in pixels at 96 dpi
// (what the report designer showed); they are converted once, never scaled with the screen.
constexpr double kTenthsPerPixel = 254.0 / 96.0;

// A font of a layout (its size in pixels at 96 dpi) for a painter whose unit is a hundredth
// of a millimetre.
QFont pageFont(const QFont& font);

// Something a band prints: a box in tenths of a millimetre relative to the band's top-left
// corner. Printables draw in the order their band holds them.
class Printable : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Left READ left WRITE setLeft)
    Q_PROPERTY(int Top READ top WRITE setTop)
    Q_PROPERTY(int Width READ width WRITE setWidth)
    Q_PROPERTY(int Height READ height WRITE setHeight)

public:
    explicit Printable(QObject* parent = nullptr);

    // The stored box in pixels at 96 dpi, as the layout gives it.
    int left() const { return m_pixels.left(); }
    int top() const { return m_pixels.top(); }
    int width() const { return m_pixels.width(); }
    int height() const { return m_pixels.height(); }
    void setLeft(int value) { m_pixels.moveLeft(value); }
    void setTop(int value) { m_pixels.moveTop(value); }
    void setWidth(int value) { m_pixels.setWidth(value); }
    void setHeight(int value) { m_pixels.setHeight(value); }
    // The box in tenths of a millimetre.
    QRectF box() const;

    Band* band() const;
    Report* report() const;

    // Draws on a painter whose unit is a hundredth of a millimetre and whose origin is the
    // band's top-left corner.
    virtual void draw(QPainter& painter) const = 0;

private:
    QRect m_pixels;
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
    void draw(QPainter& painter) const override;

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

    platform::data::Dataset* dataSet() const;
    void setDataSet(platform::data::Dataset* dataset);
    QString dataField() const { return m_dataField; }
    void setDataField(const QString& name) { m_dataField = name; }
    QString text() const override;

private:
    QPointer<QObject> m_dataSet;
    QString m_dataField;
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

    void draw(QPainter& painter) const override;

private:
    Kind m_kind = qrsRectangle;
    int m_penWidth = 1;
};

} // namespace platform::report
