#include "platform/data/TextForm.h"

#include "platform/data/DateTime.h"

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

// Where day, month and year stand in the locale's short date format (first occurrence of each
// letter outside quotes), and the text that separates its first two fields.
struct DateOrder {
    QString fields; // e.g. "Mdy"
    QString
        separator; // without blanks, e.g. "/"; empty when the fields are separated by blanks only
    bool trailingSeparator = false; // the format ends with the separator
};

DateOrder dateOrder(const QLocale& locale)
{
    const QString fmt = locale.dateFormat(QLocale::ShortFormat);
    DateOrder order;
    QString between;
    bool collecting = false;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c == QLatin1Char('\'')) {
            const int end = fmt.indexOf(QLatin1Char('\''), i + 1);
            i = end < 0 ? fmt.size() : end;
            continue;
        }
        const QChar f = (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y'))
            ? c
            : QChar();
        if (!f.isNull()) {
            while (i + 1 < fmt.size() && fmt.at(i + 1) == c)
                ++i;
            if (!order.fields.contains(f))
                order.fields += f;
            if (order.fields.size() == 1)
                collecting = true;
            else if (collecting) {
                collecting = false;
                for (QChar b : between) {
                    if (!b.isSpace() && b.category() != QChar::Other_Format)
                        order.separator += b;
                }
            }
        } else if (collecting) {
            between += c;
        }
    }
    for (QChar f : { QLatin1Char('M'), QLatin1Char('d'), QLatin1Char('y') }) {
        if (!order.fields.contains(f))
            order.fields += f;
    }
    order.trailingSeparator = !order.separator.isEmpty() && fmt.trimmed().endsWith(order.separator);
    return order;
}

class DateTimeScanner {
public:
    DateTimeScanner(const QString& text, const QLocale& locale)
        : s(text)
        , loc(locale)
    {
    }

    bool scan(QDateTime& result)
    {
        skipBlanks();
        QDate date;
        if (!scanDate(date))
            return false;
        skipBlanks();
        QTime time(0, 0);
        if (pos < s.size() && !scanTime(time))
            return false;
        skipBlanks();
        if (pos != s.size())
            return false;
        result = datetime::wallClock(date, time);
        return result.isValid();
    }

private:
    const QString& s;
    const QLocale& loc;
    int pos = 0;

    // Direction marks count as blanks; digits and letters are those of any script, as locales
    // write them.
    static bool isBlank(QChar c) { return c.isSpace() || c.category() == QChar::Other_Format; }
    void skipBlanks()
    {
        while (pos < s.size() && isBlank(s.at(pos)))
            ++pos;
    }
    bool atDigit() const { return pos < s.size() && s.at(pos).isDigit(); }

    bool scanNumber(int& value, int& digits)
    {
        value = 0;
        digits = 0;
        while (atDigit()) {
            if (digits == 9)
                return false;
            value = value * 10 + s.at(pos++).digitValue();
            ++digits;
        }
        return digits > 0;
    }

    QString scanWord()
    {
        const int start = pos;
        while (pos < s.size() && (s.at(pos).isLetter() || s.at(pos).isMark()))
            ++pos;
        return s.mid(start, pos - start);
    }

    bool scanMonthName(int& month)
    {
        const int start = pos;
        const QString word = scanWord();
        for (int m = 1; m <= 12 && !word.isEmpty(); ++m) {
            for (auto form : { QLocale::LongFormat, QLocale::ShortFormat }) {
                if (word.compare(loc.monthName(m, form), Qt::CaseInsensitive) == 0
                    || word.compare(loc.standaloneMonthName(m, form), Qt::CaseInsensitive) == 0) {
                    month = m;
                    // "Mar." of an abbreviated name
                    if (pos < s.size() && s.at(pos) == QLatin1Char('.'))
                        ++pos;
                    return true;
                }
            }
        }
        pos = start;
        return false;
    }

    // A separator between date fields: the locale's own, with blanks around it allowed; or
    // blanks alone when the locale separates its fields by blanks.
    bool scanDateSeparator(const QString& separator)
    {
        const int start = pos;
        skipBlanks();
        if (separator.isEmpty()) {
            if (pos > start)
                return true;
        } else if (QStringView(s).mid(pos).startsWith(separator)) {
            pos += separator.size();
            skipBlanks();
            return true;
        }
        pos = start;
        return false;
    }

    bool scanDate(QDate& date)
    {
        const DateOrder order = dateOrder(loc);
        int values[3] = { 0, 0, 0 };
        int digits[3] = { 0, 0, 0 };
        int count = 0;
        for (; count < 3; ++count) {
            const QChar field = order.fields.at(count);
            const int before = pos;
            if (count > 0) {
                if (!scanDateSeparator(order.separator))
                    break;
                const bool monthName
                    = field == QLatin1Char('M') && pos < s.size() && s.at(pos).isLetter();
                if (!atDigit() && !monthName) {
                    pos = before;
                    break;
                }
            }
            if (field == QLatin1Char('M') && !atDigit()) {
                if (!scanMonthName(values[count]))
                    return false;
                digits[count] = 2;
                continue;
            }
            if (!scanNumber(values[count], digits[count]))
                return false;
            // With fields separated by blanks, a number followed by ':' is the hour of the time.
            if (count > 0 && order.separator.isEmpty() && pos < s.size()
                && s.at(pos) == QLatin1Char(':')) {
                pos = before;
                break;
            }
        }
        // A separator that closes the date, as in "yy. M. d."
        if (order.trailingSeparator) {
            const int before = pos;
            skipBlanks();
            if (QStringView(s).mid(pos).startsWith(order.separator))
                pos += order.separator.size();
            else
                pos = before;
        }
        if (count < 2)
            return false;

        const QDate today = QDate::currentDate();
        int day = 0, month = 0, year = today.year();
        int yearDigits = 4;
        // Two fields: the year is left out and the other two keep their order.
        int k = 0;
        for (QChar f : order.fields) {
            if (count == 2 && f == QLatin1Char('y'))
                continue;
            if (f == QLatin1Char('d'))
                day = values[k];
            else if (f == QLatin1Char('M'))
                month = values[k];
            else {
                year = values[k];
                yearDigits = digits[k];
            }
            ++k;
        }
        if (yearDigits <= 2) {
            // The hundred years that start fifty years before today.
            const int first = today.year() - 50;
            year += first - first % 100;
            if (year < first)
                year += 100;
        }
        if (year < 1 || year > 9999)
            return false;
        date = QDate(year, month, day);
        return date.isValid();
    }

    // AM/PM text: the locale's own or the Latin forms; 0 = none, 1 = AM, 2 = PM.
    int scanDayPeriod()
    {
        const QStringView rest = QStringView(s).mid(pos);
        const QString candidates[][2] = {
            { loc.amText(), loc.pmText() },
            { QStringLiteral("AM"), QStringLiteral("PM") },
            { QStringLiteral("A"), QStringLiteral("P") },
        };
        for (const auto& pair : candidates) {
            for (int k = 0; k < 2; ++k) {
                const QString& t = pair[k];
                if (!t.isEmpty() && rest.startsWith(t, Qt::CaseInsensitive)) {
                    const int end = pos + t.size();
                    if (end < s.size() && s.at(end).isLetter() && t.at(0).unicode() < 0x80)
                        continue;
                    pos = end;
                    return k + 1;
                }
            }
        }
        return 0;
    }

    // Text between the fields of a time: the locale's time separator, or the words some
    // locales put after each field (時, 分, 秒).
    bool scanTimeSeparator()
    {
        const int start = pos;
        skipBlanks();
        if (pos < s.size() && (s.at(pos) == QLatin1Char(':') || s.at(pos) == QLatin1Char('.'))) {
            ++pos;
            skipBlanks();
            return atDigit();
        }
        const QString word = scanWord();
        if (!word.isEmpty() && loc.timeFormat(QLocale::LongFormat).contains(word)) {
            skipBlanks();
            return atDigit();
        }
        pos = start;
        return false;
    }

    bool scanTime(QTime& time)
    {
        int period = scanDayPeriod();
        skipBlanks();
        int parts[3] = { 0, 0, 0 };
        int count = 0;
        int digits = 0;
        if (!scanNumber(parts[0], digits))
            return false;
        count = 1;
        while (count < 3 && scanTimeSeparator()) {
            if (!scanNumber(parts[count], digits))
                return false;
            ++count;
        }
        if (count < 2)
            return false;
        int ms = 0;
        if (count == 3 && pos < s.size()
            && QStringView(s).mid(pos).startsWith(decimalSeparator(loc))) {
            const int start = pos;
            pos += decimalSeparator(loc).size();
            int fraction = 0;
            if (scanNumber(fraction, digits) && digits <= 3) {
                ms = fraction;
                for (int k = digits; k < 3; ++k)
                    ms *= 10;
            } else {
                pos = start;
            }
        }
        // A trailing unit word of the last field (秒), then the day period when it comes last.
        {
            const int start = pos;
            skipBlanks();
            const QString word = scanWord();
            if (word.isEmpty() || !loc.timeFormat(QLocale::LongFormat).contains(word))
                pos = start;
        }
        if (period == 0) {
            skipBlanks();
            period = scanDayPeriod();
        }
        int hour = parts[0];
        if (period != 0) {
            if (hour > 12)
                return false;
            if (period == 1 && hour == 12)
                hour = 0;
            else if (period == 2 && hour < 12)
                hour += 12;
        }
        if (hour > 23 || parts[1] > 59 || parts[2] > 59)
            return false;
        time = QTime(hour, parts[1], parts[2], ms);
        return time.isValid();
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------

QString formatValue(FieldKind kind, const QVariant& value, const QLocale& locale)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (kind) {
    case FieldKind::Float:
        return formatFloat(value.toDouble(), locale);
    case FieldKind::Integer:
    case FieldKind::AutoInc:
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
        DateTimeScanner scanner(text, locale);
        if (!scanner.scan(result))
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
