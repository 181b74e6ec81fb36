/*
 * Turns the JSON values of a stored layout into Qt values for the properties they set. layoutValue
 * picks a conversion by the property's meta type and throws platform::Error naming the setting
 * when the value does not fit. Colours and fonts go through layoutColor and layoutFont, and font
 * errors are rethrown with the setting's name in front. Only fonts use the scale factor.
 */
#include "platform/forms/LayoutValues.h"

#include "platform/Error.h"

#include <QApplication>
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPalette>
#include <QStringList>

#include <cmath>

namespace platform::forms {

QColor layoutColor(const QString& name)
{
    // A value beginning with '#' is parsed by Qt alone and never looked up in the tables below; a
    // string Qt cannot parse gives an invalid colour.
    if (name.startsWith(QLatin1Char('#')))
        return QColor::fromString(name);
    // System colours are read from the application palette at call time, so they follow whatever
    // palette is in force when the layout is loaded.
    const QPalette pal = QApplication::palette();
    struct Named {
        const char* name;
        QPalette::ColorRole role;
    };
    static const Named system[] = {
        { "clBtnFace", QPalette::Button },
        { "clWindow", QPalette::Base },
        { "clWindowText", QPalette::WindowText },
        { "clBtnText", QPalette::ButtonText },
        { "clHighlight", QPalette::Highlight },
        { "clHighlightText", QPalette::HighlightedText },
        { "clMenu", QPalette::Window },
        { "clMenuText", QPalette::WindowText },
        { "clBtnShadow", QPalette::Mid },
        { "clBtnHighlight", QPalette::Light },
        { "clInfoBk", QPalette::ToolTipBase },
        { "clInfoText", QPalette::ToolTipText },
    };
    for (const Named& entry : system)
        if (name == QLatin1String(entry.name))
            return pal.color(entry.role);
    // The title bar of an inactive window has no palette role; the inactive selection comes
    // closest in what it marks.
    if (name == QLatin1String("clInactiveCaption"))
        return pal.color(QPalette::Inactive, QPalette::Highlight);
    if (name == QLatin1String("clGrayText"))
        return pal.color(QPalette::Disabled, QPalette::Text);
    // Names with no palette role map to fixed RGB values instead.
    static const struct {
        const char* name;
        QRgb rgb;
    } fixed[] = {
        { "clBlack", 0x000000 },
        { "clWhite", 0xffffff },
        { "clSkyBlue", 0xa6caf0 },
        { "clCream", 0xfffbf0 },
        { "clMoneyGreen", 0xc0dcc0 },
        { "clSilver", 0xc0c0c0 },
        { "clGray", 0x808080 },
        { "clNavy", 0x000080 },
        { "clBlue", 0x0000ff },
        { "clRed", 0xff0000 },
        { "clYellow", 0xffff00 },
    };
    for (const auto& entry : fixed)
        if (name == QLatin1String(entry.name))
            return QColor::fromRgb(entry.rgb);
    // A name found in none of the tables gives an invalid QColor, which layoutValue turns into an
    // error.
    return QColor();
}

QFont layoutFont(const QJsonValue& value, double scale)
{
    if (!value.isObject())
        throw Error(QStringLiteral("A font must be an object with a name and a height"));
    const QJsonObject object = value.toObject();
    QFont font;
    bool named = false;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        if (key == QLatin1String("name")) {
            font.setFamily(it.value().toString());
            named = true;
        } else if (key == QLatin1String("height")) {
            // Pixel height times the scale, rounded: 11 at a scale of 1.25 gives 13.75, so 14 px.
            // The floor of 1 keeps a zero or negative height from reaching setPixelSize.
            font.setPixelSize(std::max(1, int(std::lround(it.value().toDouble() * scale))));
        } else if (key == QLatin1String("bold")) {
            font.setBold(it.value().toBool());
        } else if (key == QLatin1String("italic")) {
            font.setItalic(it.value().toBool());
        } else if (key == QLatin1String("underline")) {
            font.setUnderline(it.value().toBool());
        } else if (key == QLatin1String("strikeOut")) {
            font.setStrikeOut(it.value().toBool());
        } else if (key != QLatin1String("color") && key != QLatin1String("charset")) {
            throw Error(QStringLiteral("Unknown font setting %1").arg(key));
        }
    }
    // The check runs after the loop, so the name may appear anywhere in the object.
    if (!named)
        throw Error(QStringLiteral("A font must name its family"));
    return font;
}

QVariant layoutValue(const QJsonValue& value, QMetaType type, double scale, const QString& where)
{
    // Builds the common error only where a check fails, each one naming the setting as `where`
    // gives it.
    auto wrong = [&] { return Error(QStringLiteral("Invalid value for %1").arg(where)); };
    switch (type.id()) {
    case QMetaType::QString:
        if (value.isArray()) {
            // Long texts (SQL, say) may be stored as an array of lines.
            QStringList lines;
            for (const QJsonValue& line : value.toArray())
                lines.append(line.toString());
            // Lines are joined with a newline and no trailing one: the lines "a" and "b" give
            // "a\nb".
            return lines.join(QLatin1Char('\n'));
        }
        if (!value.isString())
            throw wrong();
        return value.toString();
    case QMetaType::QStringList: {
        if (!value.isArray())
            throw wrong();
        QStringList list;
        for (const QJsonValue& item : value.toArray())
            list.append(item.toString());
        return list;
    }
    case QMetaType::Bool:
        if (!value.isBool())
            throw wrong();
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        if (!value.isDouble())
            throw wrong();
        // Every JSON number arrives as a double and is converted to the property's numeric type:
        // 75 is read as 75.0 and handed back as the int 75 for an Int property.
        QVariant number = value.toDouble();
        number.convert(type);
        return number;
    }
    case QMetaType::QColor: {
        const QColor color = layoutColor(value.toString());
        if (!color.isValid())
            throw wrong();
        return color;
    }
    case QMetaType::QFont:
        try {
            // Font errors are caught and rethrown with the setting's name in front, since
            // layoutFont does not know it.
            return layoutFont(value, scale);
        } catch (const Error& error) {
            throw Error(QStringLiteral("%1: %2").arg(where, error.message()));
        }
    case QMetaType::QDate: {
        // Only ISO text is read; anything QDate cannot parse as ISO is invalid and throws.
        const QDate date = QDate::fromString(value.toString(), Qt::ISODate);
        if (!date.isValid())
            throw wrong();
        return date;
    }
    case QMetaType::QDateTime: {
        const QDateTime moment = QDateTime::fromString(value.toString(), Qt::ISODate);
        if (!moment.isValid())
            throw wrong();
        return moment;
    }
    case QMetaType::QJsonObject:
        if (!value.isObject())
            throw wrong();
        return value.toObject();
    case QMetaType::QByteArray: {
        // Binary settings are stored base64-encoded.
        if (!value.isString())
            throw wrong();
        // AbortOnBase64DecodingErrors makes a bad character fail the whole decode instead of being
        // skipped, and the test below turns that failure into an error.
        auto decoded = QByteArray::fromBase64Encoding(
            value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw wrong();
        return *decoded;
    }
    default:
        break;
    }
    if (type.flags() & QMetaType::IsEnumeration) {
        // Enumerations by their number; named values are resolved by the caller's property.
        if (!value.isDouble())
            throw wrong();
        return QVariant(value.toInt());
    }
    // Any other type goes through QVariant's own conversion from the JSON value; a type it cannot
    // convert to throws.
    QVariant converted = value.toVariant();
    if (!converted.convert(type))
        throw wrong();
    return converted;
}

} // namespace platform::forms
