#pragma once

#include "platform/report/PixelBox.h"

#include <QColor>
#include <QObject>
#include <QRectF>

class QPainter;

namespace platform::report {

class Printable;
enum class TextMode;

// A band of a report: its printables are its children, drawn in the order they were created
// (the layout's order). Its box is given in pixels at 96 dpi and measured in tenths of a
// millimetre (PageUnits.h); the report places it on the page.
class Band : public QObject, public PixelBox {
    Q_OBJECT
    Q_PROPERTY(int Left READ left WRITE setLeft)
    Q_PROPERTY(int Top READ top WRITE setTop)
    Q_PROPERTY(int Width READ width WRITE setWidth)
    Q_PROPERTY(int Height READ height WRITE setHeight)
    Q_PROPERTY(BandKind BandType READ bandType WRITE setBandType)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    // Only the detail band is printed by this report layer; the other kinds are refused.
    enum BandKind { rbDetail };
    Q_ENUM(BandKind)

    explicit Band(QObject* parent = nullptr);

    // Width and height in tenths of a millimetre.
    QSizeF size() const;

    BandKind bandType() const { return m_kind; }
    void setBandType(BandKind kind) { m_kind = kind; }
    QColor color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }

    QList<Printable*> printables() const;

    // Paints the band with its top-left corner at the painter's origin, on a painter whose unit
    // is a hundredth of a millimetre.
    void draw(QPainter& painter, TextMode mode) const;

private:
    BandKind m_kind = rbDetail;
    QColor m_color = Qt::white;
};

} // namespace platform::report
