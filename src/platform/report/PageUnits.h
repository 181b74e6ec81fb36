#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The lengths of the report layer. Three units meet on a page:
//  - pixels at 96 dpi: what layouts store (the designer's screen), for boxes, fonts and pens;
//  - tenths of a millimetre: what the report keeps (page size, margins, boxes of bands and
//    printables), as the layout's page values give them;
//  - hundredths of a millimetre: the painter's unit while a page is drawn, fine enough that a
//    font's pixel size (an integer) keeps the height the layout gave it; report files hold
//    their painter commands in it.
// A device's own pixels come last, from its logical dpi.
namespace platform::report::units {

constexpr double kDesignDpi = 96.0;
constexpr double kPointsPerInch = 72.0;
constexpr double kTenthsPerMillimetre = 10.0;
constexpr double kHundredthsPerTenth = 10.0;
constexpr double kHundredthsPerInch = 2540.0;
constexpr double kTenthsPerPixel = 254.0 / kDesignDpi;
constexpr double kHundredthsPerPixel = kHundredthsPerInch / kDesignDpi;

constexpr double millimetres(double tenths)
{
    return tenths / kTenthsPerMillimetre;
}
constexpr double hundredths(double tenths)
{
    return tenths * kHundredthsPerTenth;
}
inline QPointF hundredths(const QPointF& tenths)
{
    return tenths * kHundredthsPerTenth;
}
inline QSizeF hundredths(const QSizeF& tenths)
{
    return tenths * kHundredthsPerTenth;
}
inline QRectF hundredths(const QRectF& tenths)
{
    return QRectF(hundredths(tenths.topLeft()), hundredths(tenths.size()));
}
inline QSizeF millimetres(const QSizeF& tenths)
{
    return tenths / kTenthsPerMillimetre;
}

// A font size in points as pixels at 96 dpi.
constexpr double pixelsFromPoints(double points)
{
    return points * kDesignDpi / kPointsPerInch;
}

// The scale from hundredths of a millimetre to the pixels of a device of this logical dpi.
constexpr double devicePixelsPerHundredth(double dpi)
{
    return dpi / kHundredthsPerInch;
}

} // namespace platform::report::units
