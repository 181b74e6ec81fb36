#pragma once

#include "platform/Error.h"

#include <QJsonObject>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

namespace platform::report {

// A report's page as its layout sets it, checked when set: the paper (A4), one column, the
// orientation and the margins, the frame drawn around the printable area, and the settings
// only the report designer uses (functions, options, units, zoom), kept as given. Lengths in
// tenths of a millimetre.
class PageSetup {
public:
    // {"Columns", "Orientation": "poPortrait"|"poLandscape", "PaperSize": "A4",
    //  "Values": [bottom, length, top, width, left, right, column space]}
    QJsonObject page() const;
    void setPage(const QJsonObject& page);
    // {"Color", "DrawTop", "DrawBottom", "DrawLeft", "DrawRight"}
    QJsonObject frame() const { return m_frame; }
    void setFrame(const QJsonObject& frame);
    // {"PAGENUMBER": "0", …}: the standard functions' initial values.
    QJsonObject functions() const { return m_functions; }
    void setFunctions(const QJsonObject& functions);
    // Of "FirstPageHeader", "LastPageFooter", "Compression".
    QStringList options() const { return m_options; }
    void setOptions(const QStringList& options);
    QString units() const { return m_units; }
    void setUnits(const QString& units);
    int zoom() const { return m_zoom; }
    void setZoom(int zoom);

    // The page as the layout gives it, whatever the orientation.
    QSizeF pageSize() const { return m_pageSize; }
    QMarginsF margins() const { return m_margins; }
    bool landscape() const { return m_landscape; }
    void setLandscape(bool landscape) { m_landscape = landscape; }
    // The paper turned by the orientation, and the part of it inside the margins.
    QSizeF paper() const { return m_landscape ? m_pageSize.transposed() : m_pageSize; }
    QRectF printableArea() const
    {
        return QRectF(QPointF(0, 0), paper()).marginsRemoved(m_margins);
    }
    // The page layout every device is set to for this page.
    QPageLayout pageLayout() const;

private:
    QJsonObject m_frame;
    QJsonObject m_functions;
    QStringList m_options;
    int m_columns = 1;
    bool m_landscape = false;
    QString m_paperName = QStringLiteral("A4");
    QSizeF m_pageSize { 2100, 2970 };
    QMarginsF m_margins { 100, 100, 100, 100 };
    double m_columnSpace = 0;
    QString m_units = QStringLiteral("MM");
    int m_zoom = 100;
};

// One page setup for every device: the paper (tenths of a millimetre), and the whole sheet as
// the painter's area so that the report's own margins place the band, whatever the printer's
// unprintable area.
QPageLayout fullPageLayout(const QSizeF& paper, bool landscape);

// The errors of settings a layout gives the report layer.
Error invalidSetting(const QString& setting);
// Throws for a key of `object` not in `known`.
void checkSettingKeys(const QJsonObject& object, const QStringList& known, const QString& setting);

} // namespace platform::report
