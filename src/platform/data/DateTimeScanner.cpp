/*
 * Parses date and time text in the locale's forms into a wall-clock QDateTime, moving a cursor
 * through the text by hand. scanDateTime() builds a DateTimeScanner, whose scan() reads a date,
 * then an optional time, and requires the whole text to be used. scanDate() takes its field order
 * and separator from dateOrder(), which derives them from the locale's short date format.
 * scanTime() reads hours, minutes, optional seconds and milliseconds, with AM/PM text before or
 * after. A sub-scanner that fails to match puts pos back where it started, so the caller can try
 * something else.
 */
#include "platform/data/DateTimeScanner.h"

#include "platform/data/DateTime.h"

namespace platform::data {

namespace {

QString decimalSeparator(const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    return point.isEmpty() ? QStringLiteral(".") : point;
}

// Where day, month and year stand in the locale's short date format (first occurrence of each
// letter outside quotes), and the text that separates its first two fields.
struct DateOrder {
    QString fields; // e.g. "Mdy"
    QString
        separator; // without blanks, e.g. "/"; empty when the fields are separated by blanks only
    bool trailingSeparator = false; // the format ends with the separator
};

// Worked: "M/d/yy" gives fields "Mdy" and separator "/"; "dd.MM.yyyy" gives "dMy" and "."; "yy. M.
// d." gives "yMd", "." and a trailing separator.
DateOrder dateOrder(const QLocale& locale)
{
    const QString fmt = locale.dateFormat(QLocale::ShortFormat);
    DateOrder order;
    QString between;
    bool collecting = false;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        // Quoted literal text is skipped whole; an unclosed quote ends the scan.
        if (c == QLatin1Char('\'')) {
            const int end = fmt.indexOf(QLatin1Char('\''), i + 1);
            i = end < 0 ? fmt.size() : end;
            continue;
        }
        const QChar f = (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y'))
            ? c
            : QChar();
        if (!f.isNull()) {
            // A run of the same letter, as in "yyyy", counts as one field.
            while (i + 1 < fmt.size() && fmt.at(i + 1) == c)
                ++i;
            if (!order.fields.contains(f))
                order.fields += f;
            // Text is gathered only between the first and second fields, and blanks and format
            // characters in it are dropped.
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
    // Letters missing from the format are appended, so fields always holds all three of M, d and
    // y.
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
        // A missing time stands for midnight, and any text left after the date and time makes the
        // whole scan fail.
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
    // These refer to the caller's text and locale; the scanner lives only for one scanDateTime()
    // call.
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
            // A limit of nine digits keeps value below 10^9, within int; a tenth digit fails the
            // number.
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
            // Matches long and short names, in both the formatting and standalone forms, ignoring
            // case.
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
        // With a blank-separated locale, at least one blank must have been skipped.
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
                // If fewer than three fields are present, the loop ends here with pos back at the
                // end of the last field, and count holds the number of fields read.
                if (!scanDateSeparator(order.separator))
                    break;
                const bool monthName
                    = field == QLatin1Char('M') && pos < s.size() && s.at(pos).isLetter();
                if (!atDigit() && !monthName) {
                    pos = before;
                    break;
                }
            }
            // A month written as a word is read by name; the letter check above lets it through in
            // place of a digit.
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
        // A single field is no date; two fields are taken as a date without its year.
        if (count < 2)
            return false;

        const QDate today = QDate::currentDate();
        int day = 0, month = 0, year = today.year();
        int yearDigits = 4;
        // Two fields: the year is left out and the other two keep their order.
        int k = 0;
        // Values were read in format order, so with the year left out the remaining letters take
        // values[0] and values[1]. In an "Mdy" locale, "3/14" is March 14 of the current year.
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
        // Worked: when first is 1975, "30" gives 30 + 1900 = 1930, which is below first, so 2030;
        // "80" gives 1980. A one-digit year is handled the same way.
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
        // Order matters: the locale's text comes first, then "AM"/"PM" before "A"/"P", so "PM" is
        // not taken as "P" followed by "M".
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
                    // A Latin candidate followed by a letter is part of a longer word, so "A" does
                    // not match the start of "April".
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
        // A ':' or '.' separates fields only when a digit follows it.
        if (pos < s.size() && (s.at(pos) == QLatin1Char(':') || s.at(pos) == QLatin1Char('.'))) {
            ++pos;
            skipBlanks();
            return atDigit();
        }
        const QString word = scanWord();
        // A word counts as a separator when the locale's long time format contains it, as a unit
        // word after the hour or minute does.
        if (!word.isEmpty() && loc.timeFormat(QLocale::LongFormat).contains(word)) {
            skipBlanks();
            return atDigit();
        }
        pos = start;
        return false;
    }

    bool scanTime(QTime& time)
    {
        // Some locales put the day period before the hour; if none is found here, it is looked for
        // again after the time.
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
        // An hour alone is not a time; hours and minutes are both required.
        if (count < 2)
            return false;
        int ms = 0;
        // A fraction is read only after seconds, and only up to three digits: ",5" is 500 ms,
        // ",05" is 50. A longer fraction leaves pos at the separator, so scan() then fails.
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
        // 12 AM becomes 0, 1 PM to 11 PM add 12, and 12 PM stays 12; an hour above 12 with a day
        // period is rejected.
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

bool scanDateTime(const QString& text, const QLocale& locale, QDateTime& result)
{
    return DateTimeScanner(text, locale).scan(result);
}

} // namespace platform::data
