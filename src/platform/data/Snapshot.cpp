#include "Snapshot.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace platform::data {

namespace {

constexpr int64_t MsPerDay = 86400000;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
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
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(int64_t(yoe) + era * 400 + (m <= 2));
}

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

bool parseIso(const char* s, size_t n, int64_t& msecs)
{
    int y, mo, d, h = 0, mi = 0, sec = 0, ms = 0;
    if (n < 10 || !digits(s, 4, y) || s[4] != '-' || !digits(s + 5, 2, mo) || s[7] != '-'
        || !digits(s + 8, 2, d))
        return false;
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
                int scale = 100;
                for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i) {
                    ms += (s[i] - '0') * scale;
                    scale /= 10;
                }
                if (i < n)
                    return false;
            }
        }
        if (h > 23 || mi > 59 || sec > 59)
            return false;
    }
    msecs = daysFromCivil(y, unsigned(mo), unsigned(d)) * MsPerDay
        + ((h * 60 + mi) * 60 + sec) * 1000 + ms;
    return true;
}

namespace {
// Whole days since 1970-01-01 and the milliseconds into the last of them, also before 1970.
void splitDays(int64_t msecs, int64_t& days, int64_t& rest)
{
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
    return QDateTime(QDate(y, m, d), QTime::fromMSecsSinceStartOfDay(int(rest)));
}

int64_t fromDateTime(const QDateTime& dt)
{
    const QDate date = dt.date();
    return daysFromCivil(date.year(), unsigned(date.month()), unsigned(date.day())) * MsPerDay
        + dt.time().msecsSinceStartOfDay();
}

} // namespace datetime

namespace {

// The hundredths a value is exactly, when they fit 32 bits.
bool toHundredths(double v, int32_t& hundredths)
{
    const double scaled = v * 100.0;
    if (!(scaled > -2147483647.0 && scaled < 2147483647.0)) // also NaN
        return false;
    const int32_t h = int32_t(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    if (h / 100.0 != v || (h == 0 && std::signbit(v)))
        return false;
    hundredths = h;
    return true;
}

bool fits32(int64_t v)
{
    return v >= INT32_MIN && v <= INT32_MAX;
}

template <class T> void place(PodArray<T>& values, uint32_t at, bool fresh, T v)
{
    if (fresh)
        values.insert(at, v);
    else
        values[at] = v;
}

} // namespace

void Snapshot::reset(const std::vector<Type>& types)
{
    m_columns.clear();
    m_columns.resize(types.size());
    for (size_t i = 0; i < types.size(); ++i) {
        m_columns[i].type = types[i];
        // Texts have no numbers; dates in milliseconds never fit 32 bits.
        m_columns[i].wide = types[i] == Type::Text || types[i] == Type::DateTime;
    }
    m_rows = 0;
    m_rowidsListed = false;
    m_firstRowid = 0;
    m_rowids.clear();
}

void Snapshot::reserve(size_t rows)
{
    if (m_rowidsListed)
        m_rowids.reserve(rows);
    for (Column& c : m_columns) {
        c.present.reserve((rows + 63) / 64);
        c.before.reserve((rows + 63) / 64);
    }
}

void Snapshot::squeeze()
{
    m_rowids.shrink_to_fit();
    for (Column& c : m_columns) {
        c.present.shrink_to_fit();
        c.before.shrink_to_fit();
        c.narrow.shrink_to_fit();
        c.ints.shrink_to_fit();
        c.reals.shrink_to_fit();
        c.textOffset.shrink_to_fit();
        c.textLength.shrink_to_fit();
        c.arena.shrink_to_fit();
    }
}

uint32_t Snapshot::appendRow(int64_t rowid)
{
    const uint32_t row = m_rows;
    if (row == 0 && !m_rowidsListed) {
        m_firstRowid = rowid;
    } else if (!m_rowidsListed && rowid != m_firstRowid + int64_t(row)) {
        m_rowids.reserve(size_t(row) + 1);
        for (uint32_t r = 0; r < row; ++r)
            m_rowids.push_back(m_firstRowid + int64_t(r));
        m_rowidsListed = true;
    }
    if (m_rowidsListed)
        m_rowids.push_back(rowid);
    ++m_rows;
    if ((row & 63) == 0) {
        for (Column& c : m_columns) {
            c.present.push_back(0);
            c.before.push_back(c.count);
        }
    }
    return row;
}

uint32_t Snapshot::fill(Column& c, uint32_t row)
{
    const uint32_t word = row >> 6;
    const uint32_t at = row + 1 == m_rows
        ? c.count
        : c.before[word] + bitCount(c.present[word] & ((uint64_t(1) << (row & 63)) - 1));
    c.present[word] |= uint64_t(1) << (row & 63);
    for (size_t w = word + 1; w < c.before.size(); ++w)
        ++c.before[w];
    ++c.count;
    return at;
}

void Snapshot::widen(Column& c)
{
    if (c.type == Type::Real) {
        c.reals.reserve(c.narrow.size());
        for (size_t i = 0; i < c.narrow.size(); ++i)
            c.reals.push_back(c.narrow[i] / 100.0);
    } else {
        c.ints.reserve(c.narrow.size());
        for (size_t i = 0; i < c.narrow.size(); ++i)
            c.ints.push_back(c.narrow[i]);
    }
    c.narrow.clear();
    c.wide = true;
}

void Snapshot::setNull(uint32_t row, int col)
{
    if (isNull(row, col))
        return;
    Column& c = m_columns[size_t(col)];
    const uint32_t at = slot(c, row);
    if (c.type == Type::Text) {
        c.textOffset.erase(at);
        c.textLength.erase(at);
    } else if (!c.wide) {
        c.narrow.erase(at);
    } else if (c.type == Type::Real) {
        c.reals.erase(at);
    } else {
        c.ints.erase(at);
    }
    const uint32_t word = row >> 6;
    c.present[word] &= ~(uint64_t(1) << (row & 63));
    for (size_t w = word + 1; w < c.before.size(); ++w)
        --c.before[w];
    --c.count;
}

void Snapshot::setInt(uint32_t row, int col, int64_t v)
{
    Column& c = m_columns[size_t(col)];
    if (!c.wide && !fits32(v))
        widen(c);
    const bool fresh = isNull(row, col);
    const uint32_t at = fresh ? fill(c, row) : slot(c, row);
    if (c.wide)
        place(c.ints, at, fresh, v);
    else
        place(c.narrow, at, fresh, int32_t(v));
}

void Snapshot::setReal(uint32_t row, int col, double v)
{
    Column& c = m_columns[size_t(col)];
    int32_t hundredths = 0;
    if (!c.wide && !toHundredths(v, hundredths))
        widen(c);
    const bool fresh = isNull(row, col);
    const uint32_t at = fresh ? fill(c, row) : slot(c, row);
    if (c.wide)
        place(c.reals, at, fresh, v);
    else
        place(c.narrow, at, fresh, hundredths);
}

void Snapshot::setText(uint32_t row, int col, const char* utf8, size_t length)
{
    Column& c = m_columns[size_t(col)];
    const uint32_t offset = uint32_t(c.arena.size());
    c.arena.append(utf8, length);
    const bool fresh = isNull(row, col);
    const uint32_t at = fresh ? fill(c, row) : slot(c, row);
    place(c.textOffset, at, fresh, offset);
    place(c.textLength, at, fresh, uint32_t(length));
}

QVariant Snapshot::value(uint32_t row, int col) const
{
    if (isNull(row, col))
        return QVariant();
    switch (type(col)) {
    case Type::Int:
        return QVariant(qlonglong(intAt(row, col)));
    case Type::Real:
        return QVariant(realAt(row, col));
    case Type::DateTime:
        return QVariant(datetime::toDateTime(intAt(row, col)));
    case Type::Text: {
        const std::string_view t = textAt(row, col);
        return QVariant(QString::fromUtf8(t.data(), qsizetype(t.size())));
    }
    }
    return QVariant();
}

void Snapshot::setValue(uint32_t row, int col, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        setNull(row, col);
        return;
    }
    switch (type(col)) {
    case Type::Int:
        setInt(row, col, v.toLongLong());
        break;
    case Type::Real:
        setReal(row, col, v.toDouble());
        break;
    case Type::DateTime:
        setInt(row, col, datetime::fromDateTime(v.toDateTime()));
        break;
    case Type::Text: {
        const QByteArray utf8 = v.toString().toUtf8();
        setText(row, col, utf8.constData(), size_t(utf8.size()));
        break;
    }
    }
}

size_t Snapshot::memoryBytes() const
{
    size_t bytes = m_rowids.capacity() * sizeof(int64_t) + m_columns.capacity() * sizeof(Column);
    for (const Column& c : m_columns)
        bytes += c.present.capacity() * sizeof(uint64_t) + c.before.capacity() * sizeof(uint32_t)
            + c.narrow.capacity() * sizeof(int32_t)
            + c.ints.capacity() * sizeof(int64_t) + c.reals.capacity() * sizeof(double)
            + c.textOffset.capacity() * sizeof(uint32_t) + c.textLength.capacity() * sizeof(uint32_t)
            + c.arena.capacity();
    return bytes;
}

} // namespace platform::data
