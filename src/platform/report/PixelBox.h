#pragma once

#include "platform/report/PageUnits.h"

#include <QRect>
#include <QRectF>

namespace platform::report {

// A box as a report's layout stores it, in pixels at 96 dpi (what the report designer showed);
// bands and printables keep one. It is measured in tenths of a millimetre, never scaled with
// the screen.
class PixelBox {
public:
    int left() const { return m_pixels.left(); }
    int top() const { return m_pixels.top(); }
    int width() const { return m_pixels.width(); }
    int height() const { return m_pixels.height(); }
    void setLeft(int value) { m_pixels.moveLeft(value); }
    void setTop(int value) { m_pixels.moveTop(value); }
    void setWidth(int value) { m_pixels.setWidth(value); }
    void setHeight(int value) { m_pixels.setHeight(value); }
    // The box in tenths of a millimetre.
    QRectF tenths() const
    {
        using units::kTenthsPerPixel;
        return QRectF(m_pixels.left() * kTenthsPerPixel, m_pixels.top() * kTenthsPerPixel,
            m_pixels.width() * kTenthsPerPixel, m_pixels.height() * kTenthsPerPixel);
    }

private:
    QRect m_pixels;
};

} // namespace platform::report
