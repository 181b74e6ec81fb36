/*
 * Checks and keeps a report's page settings as a layout gives them, throwing an Error that names
 * the setting on the first value it refuses. setPage reads the page in tenths of a millimetre.
 * page writes it back with the same key names and the same order of values. pageLayout turns the
 * stored size and orientation into a Qt page layout without margins. The frame, functions,
 * options, units and zoom are checked but kept as given.
 */
#include "platform/report/PageSetup.h"

#include "platform/report/PageUnits.h"

#include <QJsonArray>
#include <QPageSize>

namespace platform::report {

Error invalidSetting(const QString& setting)
{
    // Example: "Page.Values" gives "Invalid value for Page.Values".
    return Error(QStringLiteral("Invalid value for %1").arg(setting));
}

void checkSettingKeys(const QJsonObject& object, const QStringList& known, const QString& setting)
{
    // Only the keys are checked. Example: key "Foo" in the page gives "Unknown setting Page.Foo";
    // an empty object passes.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!known.contains(it.key()))
            throw Error(QStringLiteral("Unknown setting %1.%2").arg(setting, it.key()));
}

QPageLayout fullPageLayout(const QSizeF& paper, bool landscape)
{
    // Tenths become millimetres (2100 → 210). Fuzzy orientation matching lets a size given turned,
    // such as 297 × 210 mm, still match its standard size.
    QPageSize size(units::millimetres(paper), QPageSize::Millimeter, QString(),
        QPageSize::FuzzyOrientationMatch);
    // Zero margins and full-page mode give the painter the whole sheet; the report's own margins
    // place its content.
    QPageLayout layout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

QPageLayout PageSetup::pageLayout() const
{
    return fullPageLayout(m_pageSize, m_landscape);
}

void PageSetup::setFrame(const QJsonObject& frame)
{
    // The frame's values are not checked, only its key names.
    checkSettingKeys(frame,
        { QStringLiteral("Color"), QStringLiteral("DrawTop"), QStringLiteral("DrawBottom"),
            QStringLiteral("DrawLeft"), QStringLiteral("DrawRight") },
        QStringLiteral("Frame"));
    m_frame = frame;
}

void PageSetup::setFunctions(const QJsonObject& functions)
{
    // Every value must be a string. Example: {"PAGENUMBER": 0} is refused as Functions.PAGENUMBER,
    // while "0" is kept.
    for (auto it = functions.begin(); it != functions.end(); ++it)
        if (!it.value().isString())
            throw invalidSetting(QStringLiteral("Functions.") + it.key());
    m_functions = functions;
}

void PageSetup::setOptions(const QStringList& options)
{
    // An empty list or repeated names pass; any other name refuses the whole list.
    const QStringList known { QStringLiteral("FirstPageHeader"), QStringLiteral("LastPageFooter"),
        QStringLiteral("Compression") };
    for (const QString& option : options)
        if (!known.contains(option))
            throw invalidSetting(QStringLiteral("Options"));
    m_options = options;
}

QJsonObject PageSetup::page() const
{
    // Values go out in the order setPage reads them: bottom, length, top, width, left, right,
    // column space.
    return QJsonObject {
        { QStringLiteral("Columns"), m_columns },
        { QStringLiteral("Orientation"),
            m_landscape ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait") },
        { QStringLiteral("PaperSize"), m_paperName },
        { QStringLiteral("Values"),
            QJsonArray { m_margins.bottom(), m_pageSize.height(), m_margins.top(),
                m_pageSize.width(), m_margins.left(), m_margins.right(), m_columnSpace } },
    };
}

void PageSetup::setPage(const QJsonObject& page)
{
    checkSettingKeys(page,
        { QStringLiteral("Columns"), QStringLiteral("Orientation"), QStringLiteral("PaperSize"),
            QStringLiteral("Values") },
        QStringLiteral("Page"));
    // Each key is optional; a missing one keeps the current value.
    if (page.contains(QLatin1String("Columns"))) {
        // A value that is not an integer reads as 0 and is refused, so only 1 passes.
        const int columns = page.value(QLatin1String("Columns")).toInt(0);
        if (columns != 1)
            throw invalidSetting(QStringLiteral("Page.Columns"));
        m_columns = columns;
    }
    if (page.contains(QLatin1String("Orientation"))) {
        // A non-string value reads as empty and is refused.
        const QString orientation = page.value(QLatin1String("Orientation")).toString();
        if (orientation != QLatin1String("poPortrait")
            && orientation != QLatin1String("poLandscape"))
            throw invalidSetting(QStringLiteral("Page.Orientation"));
        m_landscape = orientation == QLatin1String("poLandscape");
    }
    // Read before Values, so when both are given, Values' width and length replace the A4 size set
    // here.
    if (page.contains(QLatin1String("PaperSize"))) {
        const QString paper = page.value(QLatin1String("PaperSize")).toString();
        if (paper != QLatin1String("A4"))
            throw invalidSetting(QStringLiteral("Page.PaperSize"));
        m_paperName = paper;
        // A4 in tenths of a millimetre.
        m_pageSize = QSizeF(2100, 2970);
    }
    if (page.contains(QLatin1String("Values"))) {
        const QJsonArray values = page.value(QLatin1String("Values")).toArray();
        // Exactly seven non-negative numbers; a string or a negative entry refuses the whole
        // array.
        if (values.size() != 7)
            throw invalidSetting(QStringLiteral("Page.Values"));
        for (const QJsonValue& value : values)
            if (!value.isDouble() || value.toDouble() < 0)
                throw invalidSetting(QStringLiteral("Page.Values"));
        // Bottom margin, length, top margin, width, left margin, right margin, column space.
        m_margins = QMarginsF(
            values[4].toDouble(), values[2].toDouble(), values[5].toDouble(), values[0].toDouble());
        // Example: [100, 2970, 100, 2100, 150, 150, 0] gives margins of 150 left, 100 top, 150
        // right and 100 bottom on a 2100 × 2970 page.
        m_pageSize = QSizeF(values[3].toDouble(), values[1].toDouble());
        m_columnSpace = values[6].toDouble();
        // The margins must leave room on both axes: a width of 2100 passes only while left plus
        // right stays below it.
        if (m_pageSize.width() <= m_margins.left() + m_margins.right()
            || m_pageSize.height() <= m_margins.top() + m_margins.bottom())
            throw invalidSetting(QStringLiteral("Page.Values"));
    }
}

void PageSetup::setUnits(const QString& units)
{
    // Exact, case-sensitive names: "mm" is refused.
    static const QStringList known { QStringLiteral("MM"), QStringLiteral("Inches"),
        QStringLiteral("Pixels"), QStringLiteral("Characters"), QStringLiteral("Native") };
    if (!known.contains(units))
        throw invalidSetting(QStringLiteral("Units"));
    m_units = units;
}

void PageSetup::setZoom(int zoom)
{
    // Zero or a negative zoom is refused; no upper bound is checked.
    if (zoom <= 0)
        throw invalidSetting(QStringLiteral("Zoom"));
    m_zoom = zoom;
}

} // namespace platform::report
