#include "platform/data/ValueText.h"

#include "platform/data/DateTime.h"
#include "platform/data/DateTimeScanner.h"

#include "platform/Error.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <stdlib.h>

namespace platform::data {

namespace {

// ---------------------------------------------------------------------------------------------
// Floating point

constexpr int FloatDigits = 15;

QString decimalSeparator(const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    return point.isEmpty() ? QStringLiteral(".") : point;
}

QString formatFloat(double v, const QLocale& locale)
{
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (v == 0)
        return QStringLiteral("0"); // negative zero too

    // glibc rounds exactly (ties to even on the decimal value), so the 15 digits are those of
    // the double itself, and the exponent is the one after rounding (9.999999999999999E14 rounds
    // up to 1E15 and so counts as 16 digits before the separator).
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", FloatDigits - 1, v);
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    QString digits;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            digits += QLatin1Char(*p);
    }
    const int exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    const QString sep = decimalSeparator(locale);
    QString out;
    if (negative)
        out += QLatin1Char('-');
    if (exponent >= -4 && exponent < FloatDigits) {
        if (exponent >= 0) {
            const int whole = exponent + 1;
            if (digits.size() <= whole) {
                out += digits + QString(whole - digits.size(), QLatin1Char('0'));
            } else {
                out += digits.left(whole) + sep + digits.mid(whole);
            }
        } else {
            out += QLatin1Char('0') + sep + QString(-exponent - 1, QLatin1Char('0')) + digits;
        }
    } else {
        out += digits.left(1);
        if (digits.size() > 1)
            out += sep + digits.mid(1);
        out += QLatin1Char('E');
        if (exponent < 0)
            out += QLatin1Char('-');
        out += QString::number(std::abs(exponent));
    }
    return out;
}

// Recognises [blanks] [sign] digits [separator digits] [E|e [sign] digits] [blanks], where the
// mantissa needs at least one digit, and rewrites it with '.' for the C library. Anything else
// (thousands separators, "inf", hexadecimal) is not a number here.
bool normaliseFloatText(const QString& text, const QString& sep, QByteArray& out)
{
    int i = 0;
    const int n = text.size();
    auto isDigit = [&](int k) {
        return k < n && text.at(k) >= QLatin1Char('0') && text.at(k) <= QLatin1Char('9');
    };
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        out += char(text.at(i++).unicode());
    int mantissaDigits = 0;
    while (isDigit(i)) {
        out += char(text.at(i++).unicode());
        ++mantissaDigits;
    }
    if (QStringView(text).mid(i).startsWith(sep)) {
        i += sep.size();
        out += '.';
        while (isDigit(i)) {
            out += char(text.at(i++).unicode());
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (text.at(i) == QLatin1Char('E') || text.at(i) == QLatin1Char('e'))) {
        out += 'e';
        ++i;
        if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            out += char(text.at(i++).unicode());
        if (!isDigit(i))
            return false;
        while (isDigit(i))
            out += char(text.at(i++).unicode());
    }
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    return i == n;
}

double parseFloat(const QString& text, const QString& fieldName, const QLocale& locale)
{
    const auto invalid = [&] {
        return Error(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                         .arg(text, fieldName));
    };
    QByteArray c;
    if (!normaliseFloatText(text, decimalSeparator(locale), c))
        throw invalid();

    // The C library reads numbers by the process's locale, which the application takes from
    // the clerk's environment: with a decimal comma there, "12.5" would stop at "12". The text
    // is already in C form, so it is read in the C locale, and all of it must be taken.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    const char* const begin = c.constData();
    const char* const end = begin + c.size();
    char* stop = nullptr;
    // The text must fit the extended range to be a number at all; a number that does then
    // miss the double range is an arithmetic overflow.
    const long double wide = strtold_l(begin, &stop, cLocale);
    if (stop != end || std::isinf(wide))
        throw invalid();
    // The stored value is the double nearest the text, rounded once.
    const double value = strtod_l(begin, &stop, cLocale);
    if (stop != end)
        throw invalid();
    if (std::isinf(value))
        throw Error(QStringLiteral("Floating point overflow"));
    return value;
}

// ---------------------------------------------------------------------------------------------
// Integer

QVariant parseInteger(const QString& text, const QString& fieldName)
{
    int i = 0;
    const int n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        negative = text.at(i++) == QLatin1Char('-');
    qint64 magnitude = 0;
    int digits = 0;
    bool tooLarge = false;
    for (; i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
         ++i, ++digits) {
        magnitude = magnitude * 10 + (text.at(i).unicode() - '0');
        if (magnitude > qint64(INT_MAX) + 1) {
            tooLarge = true;
            magnitude = qint64(INT_MAX) + 1;
        }
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (digits == 0 || i != n || tooLarge || value > INT_MAX || value < INT_MIN)
        throw Error(QStringLiteral("'%1' is not a valid integer value for field '%2'")
                        .arg(text, fieldName));
    return QVariant(qint32(value));
}

// ---------------------------------------------------------------------------------------------
// Date and time

// Qt's long time formats carry the time zone ("h:mm:ss AP t"), which a clerk's date has no use
// for and which would not read back, and some use CLDR's day period "B" that Qt cannot render
// (zh_TW's "Bh:mm:ss [t]" would show a literal B). Drop the zone, with brackets around it, and
// show the day period as AM/PM text.
QString clerkTimeFormat(const QLocale& locale)
{
    const QString fmt = locale.timeFormat(QLocale::LongFormat);
    QString out;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c == QLatin1Char('\'')) {
            const int end = fmt.indexOf(QLatin1Char('\''), i + 1);
            const int stop = end < 0 ? fmt.size() - 1 : end;
            out += fmt.mid(i, stop - i + 1);
            i = stop;
        } else if (c == QLatin1Char('t')) {
            while (i + 1 < fmt.size() && fmt.at(i + 1) == QLatin1Char('t'))
                ++i;
            if (!out.isEmpty()
                && (out.endsWith(QLatin1Char('[')) || out.endsWith(QLatin1Char('('))))
                out.chop(1);
            if (i + 1 < fmt.size()
                && (fmt.at(i + 1) == QLatin1Char(']') || fmt.at(i + 1) == QLatin1Char(')')))
                ++i;
        } else if (c == QLatin1Char('B') || c == QLatin1Char('b')) {
            while (i + 1 < fmt.size() && fmt.at(i + 1) == c)
                ++i;
            out += QStringLiteral("AP");
        } else {
            out += c;
        }
    }
    return out.simplified();
}

// The locale's short date format with the year in four digits: a two-digit year would be read
// back within the window of the typed form, a century off for 1914 or 2087.
QString clerkDateFormat(const QLocale& locale)
{
    const QString fmt = locale.dateFormat(QLocale::ShortFormat);
    QString out;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c == QLatin1Char('\'')) {
            const int end = fmt.indexOf(QLatin1Char('\''), i + 1);
            const int stop = end < 0 ? fmt.size() - 1 : end;
            out += fmt.mid(i, stop - i + 1);
            i = stop;
        } else if (c == QLatin1Char('y')) {
            while (i + 1 < fmt.size() && fmt.at(i + 1) == c)
                ++i;
            out += QStringLiteral("yyyy");
        } else {
            out += c;
        }
    }
    return out;
}

QString formatDateTime(const QDateTime& dt, const QLocale& locale)
{
    if (!dt.isValid())
        return QString();
    QString out = locale.toString(dt.date(), clerkDateFormat(locale));
    if (dt.time().msecsSinceStartOfDay() != 0)
        out += QLatin1Char(' ') + locale.toString(dt.time(), clerkTimeFormat(locale));
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------

QString formatValue(FieldKind kind, const QVariant& value, const QLocale& locale)
{
    if (value.isNull() || !value.isValid())
        return QString();
    // A stored value the kind cannot hold (a text in a number column) shows as it is.
    if (value.metaType().id() == QMetaType::QString)
        return value.toString();
    switch (kind) {
    case FieldKind::Float:
        return formatFloat(value.toDouble(), locale);
    case FieldKind::Integer:
    case FieldKind::AutoInc:
        if (value.metaType().id() == QMetaType::Double) // a fraction as stored
            return formatFloat(value.toDouble(), locale);
        return QString::number(value.toLongLong());
    case FieldKind::DateTime:
        return formatDateTime(value.toDateTime(), locale);
    case FieldKind::WideText:
        break;
    }
    return value.toString();
}

QVariant parseText(
    FieldKind kind, const QString& text, const QString& fieldName, const QLocale& locale)
{
    if (text.isEmpty())
        return QVariant();
    switch (kind) {
    case FieldKind::Float:
        return QVariant(parseFloat(text, fieldName, locale));
    case FieldKind::Integer:
    case FieldKind::AutoInc:
        return parseInteger(text, fieldName);
    case FieldKind::DateTime: {
        QDateTime result;
        if (!scanDateTime(text, locale, result))
            throw Error(QStringLiteral("'%1' is not a valid date and time").arg(text));
        return QVariant(result);
    }
    case FieldKind::WideText:
        break;
    }
    return QVariant(text);
}

QVariant convertValue(
    FieldKind kind, const QVariant& value, const QString& fieldName, const QLocale& locale)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    const int type = value.metaType().id();
    if (kind == FieldKind::WideText)
        return QVariant(value.toString());
    if (type == QMetaType::QString || type == QMetaType::QByteArray || type == QMetaType::QChar)
        return parseText(kind, value.toString(), fieldName, locale);
    switch (kind) {
    case FieldKind::Integer:
    case FieldKind::AutoInc: {
        // Only whole numbers within 32 bits; a fraction would be cut without a word.
        bool ok = false;
        if (type == QMetaType::Double || type == QMetaType::Float) {
            const double d = value.toDouble();
            ok = std::isfinite(d) && std::trunc(d) == d && d >= INT_MIN && d <= INT_MAX;
            if (ok)
                return QVariant(int(d));
        } else if (type == QMetaType::ULongLong || type == QMetaType::UInt) {
            const qulonglong u = value.toULongLong(&ok);
            if (ok && u <= qulonglong(INT_MAX))
                return QVariant(int(u));
        } else {
            const qlonglong x = value.toLongLong(&ok);
            if (ok && x >= INT_MIN && x <= INT_MAX)
                return QVariant(int(x));
        }
        QString text = value.toString();
        if (type == QMetaType::Double || type == QMetaType::Float)
            text = QString::number(value.toDouble(), 'g', 17);
        throw Error(QStringLiteral("'%1' is not a valid integer value for field '%2'")
                        .arg(text, fieldName));
    }
    case FieldKind::Float: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                            .arg(value.toString(), fieldName));
        if (!std::isfinite(d))
            throw Error(QStringLiteral("Floating point overflow"));
        return QVariant(d);
    }
    case FieldKind::DateTime: {
        // The wall clock the value shows; local time would lose a midnight that daylight
        // saving skips.
        if (type == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            return dt.isValid() ? QVariant(datetime::wallClock(dt.date(), dt.time())) : QVariant();
        }
        if (type == QMetaType::QDate)
            return value.toDate().isValid() ? QVariant(datetime::wallClock(value.toDate()))
                                            : QVariant();
        throw Error(QStringLiteral("'%1' is not a valid date and time").arg(value.toString()));
    }
    case FieldKind::WideText:
        break;
    }
    return value;
}

bool acceptsCharacter(FieldKind kind, QChar c, const QLocale& locale)
{
    // Control characters (Backspace, Enter, Ctrl+C ...) are the edit's own business.
    if (c.unicode() < 0x20)
        return true;
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool sign = c == QLatin1Char('+') || c == QLatin1Char('-');
    switch (kind) {
    case FieldKind::Float: {
        const QString sep = decimalSeparator(locale);
        return digit || sign || c == QLatin1Char('E') || c == QLatin1Char('e')
            || (sep.size() == 1 && c == sep.at(0));
    }
    case FieldKind::Integer:
    case FieldKind::AutoInc:
        return digit || sign;
    case FieldKind::DateTime:
    case FieldKind::WideText:
        break;
    }
    return true;
}

double toDoubleChecked(long double x)
{
    if (std::isnan(x))
        return static_cast<double>(x);
    // The conversion rounds to nearest, ties to even (the default rounding mode); only a result
    // that rounds past the largest double becomes infinite.
    const double d = static_cast<double>(x);
    if (std::isinf(d))
        throw Error(QStringLiteral("Floating point overflow"));
    return d;
}

} // namespace platform::data
