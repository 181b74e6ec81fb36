/*
 * Converts between wall-clock dates and a count of milliseconds since 1970-01-01 00:00, using
 * day-count arithmetic on the proleptic Gregorian calendar with no time zone. Text enters through
 * parseIso() or parseIsoExactly(), Julian days through julianDayToMsecs(), and QDateTime values
 * through fromDateTime(). formatIso() and toDateTime() go back through splitDays() and
 * civilFromDays(). inRange() bounds accepted values to the years 1 to 9999.
 */
#include "DateTime.h"

#include <cmath>
#include <cstdio>

#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <QTimeZone>
#endif

namespace platform::data {

namespace {

constexpr int64_t MsPerDay = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so a leap day is the last day of its year; an era is 400 years
    // of 146097 days. Worked: 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and
    // 4*146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    // Floors the division for negative day counts as well, so dates before year 0 get a negative
    // era and doe stays within 0..146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(int64_t(yoe) + era * 400 + (m <= 2));
}

// Requires exactly n ASCII digits; out is left untouched on failure.
bool digits(const char* p, int n, int& out)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        v = v * 10 + (p[i] - '0');
    }
    out = v;
    return true;
}

int daysInMonth(int y, int m)
{
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0))
        return 29;
    return days[m - 1];
}

} // namespace

namespace datetime {

QDateTime wallClock(const QDate& date, const QTime& time)
{
    // UTC has no gaps and no repeated hours, so every wall-clock value has one QDateTime.
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QDateTime(date, time, QTimeZone::UTC);
#else
    return QDateTime(date, time, Qt::UTC);
#endif
}

bool parseIso(const char* s, size_t n, int64_t& msecs)
{
    int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
    if (n < 10 || !digits(s, 4, y) || s[4] != '-' || !digits(s + 5, 2, mo) || s[7] != '-'
        || !digits(s + 8, 2, d))
        return false;
    // Rejects days past the month's end, e.g. 2023-02-29.
    if (mo < 1 || mo > 12 || d < 1 || d > daysInMonth(y, mo))
        return false;
    size_t i = 10;
    if (i < n) {
        if ((s[i] != ' ' && s[i] != 'T') || n < i + 6 || !digits(s + i + 1, 2, h) || s[i + 3] != ':'
            || !digits(s + i + 4, 2, mi))
            return false;
        i += 6;
        if (i < n) {
            if (s[i] != ':' || n < i + 3 || !digits(s + i + 1, 2, sec))
                return false;
            i += 3;
            if (i < n) {
                if (s[i] != '.')
                    return false;
                ++i;
                // Each fraction digit weighs a tenth of the one before, so ".5" gives 500 ms and
                // ".1234" gives 123, the fourth digit adding 0 once scale has reached 0.
                int scale = 100;
                for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i) {
                    ms += (s[i] - '0') * scale;
                    scale /= 10;
                }
                if (i < n)
                    return false;
            }
        }
        // Hours, minutes and seconds are checked only when a time is present; a date alone stands
        // at midnight.
        if (h > 23 || mi > 59 || sec > 59)
            return false;
    }
    msecs = daysFromCivil(y, unsigned(mo), unsigned(d)) * MsPerDay
        + ((h * 60 + mi) * 60 + sec) * 1000 + ms;
    return true;
}

bool inRange(int64_t msecs)
{
    static const int64_t first = daysFromCivil(1, 1, 1) * MsPerDay;
    static const int64_t end = daysFromCivil(10000, 1, 1) * MsPerDay;
    return msecs >= first && msecs < end;
}

// inRange() drops year 0, which parseIso() lets through as four digits.
bool parseIsoExactly(const char* text, size_t length, int64_t& msecs)
{
    // "YYYY-MM-DD HH:MM:SS.fff" is the longest text parseIso() reads without cutting digits.
    return length <= 23 && parseIso(text, length, msecs) && inRange(msecs);
}

bool julianDayToMsecs(double julianDay, int64_t& msecs)
{
    // 2440587.5 is the Julian day of 1970-01-01 00:00, so JD 2440588.0 gives 43200000, noon of
    // that day.
    const double ms = (julianDay - 2440587.5) * double(MsPerDay);
    if (!(std::fabs(ms) < 1.0e15)) // also NaN; well past year 9999 either way
        return false;
    msecs = int64_t(std::llround(ms));
    return inRange(msecs);
}

namespace {
// Whole days since 1970-01-01 and the milliseconds into the last of them, also before 1970.
void splitDays(int64_t msecs, int64_t& days, int64_t& rest)
{
    // C++ division truncates toward zero, so -1 ms first gives days 0 and rest -1. The correction
    // turns that into day -1 and rest 86399999, i.e. 1969-12-31 23:59:59.999.
    days = msecs / MsPerDay;
    rest = msecs % MsPerDay;
    if (rest < 0) {
        rest += MsPerDay;
        --days;
    }
}
} // namespace

QByteArray formatIso(int64_t msecs)
{
    int64_t days, rest;
    splitDays(msecs, days, rest);
    int y, m, d;
    civilFromDays(days, y, m, d);
    const int ms = int(rest % 1000);
    const int s = int(rest / 1000);
    char buf[40];
    int len = std::snprintf(
        buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, s / 3600, (s / 60) % 60, s % 60);
    // Whole seconds print without a fraction, so 1500 ms formats as "1970-01-01 00:00:01.500" and
    // 1000 ms as "1970-01-01 00:00:01".
    if (ms)
        len += std::snprintf(buf + len, sizeof buf - size_t(len), ".%03d", ms);
    return QByteArray(buf, len);
}

QDateTime toDateTime(int64_t msecs)
{
    int64_t days, rest;
    splitDays(msecs, days, rest);
    int y, m, d;
    civilFromDays(days, y, m, d);
    // After splitDays(), rest lies within 0..86399999, which QTime accepts as a time of day.
    return wallClock(QDate(y, m, d), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

int64_t fromDateTime(const QDateTime& dt)
{
    const QDate date = dt.date();
    return daysFromCivil(date.year(), unsigned(date.month()), unsigned(date.day())) * MsPerDay
        + dt.time().msecsSinceStartOfDay();
}

} // namespace datetime

} // namespace platform::data
