/*
 * Builds and changes the column store that Snapshot.h declares. reset() fixes the column types,
 * appendRow() adds all-null rows and tracks rowids, and the setters change any cell. fill() and
 * setNull() keep each column's presence bits, per-word counts and value arrays in step, so that
 * slot() finds a value by counting bits. A narrow numeric column moves to 64-bit storage through
 * widen() the first time a value does not fit. Values kept as stored sit in a map keyed by row and
 * column, which setValue(), copyRow() and rowCopy() maintain.
 */
#include "Snapshot.h"

#include "DateTime.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace platform::data {

namespace {

bool fits32(int64_t v)
{
    return v >= INT32_MIN && v <= INT32_MAX;
}

// A fresh cell was just given a slot by fill(), so its value is inserted and the later values move
// up by one; a cell that already held a value is overwritten in place.
template <class T> void place(MappedVector<T>& values, uint32_t at, bool fresh, T v)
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
    // Clearing the rowid state lets the next appendRow() take its rowid as the first of a run.
    m_rows = 0;
    m_rowidsListed = false;
    m_firstRowid = 0;
    m_rowids.clear();
    m_stored.clear();
}

void Snapshot::reserve(size_t rows)
{
    if (m_rowidsListed)
        m_rowids.reserve(rows);
    for (Column& c : m_columns) {
        // One presence word and one count cover 64 rows, so 100 rows need (100 + 63) / 64 = 2 of
        // each.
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
    // Rowids stay implicit while each row's rowid is the first plus its index. For example, with
    // rows holding 10 and 11, a third row with 15 instead of 12 lists 10 and 11 explicitly and
    // then appends 15.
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
    // Rows 0, 64, 128 and so on open a new word. Its count is the column's current count, because
    // every earlier value lies before it and the new row is null.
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
    // A cell in the last row goes after every value already held, so its slot is the count. Any
    // other row counts the set bits below it in its word.
    const uint32_t at = row + 1 == m_rows
        ? c.count
        : c.before[word] + bitCount(c.present[word] & ((uint64_t(1) << (row & 63)) - 1));
    c.present[word] |= uint64_t(1) << (row & 63);
    // Every later word now has one more value before it.
    for (size_t w = word + 1; w < c.before.size(); ++w)
        ++c.before[w];
    ++c.count;
    return at;
}

void Snapshot::widen(Column& c)
{
    // Narrow Real values are hundredths, so 1250 becomes 12.5. A column never turns narrow again
    // before reset().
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
    // Returning early on a null cell keeps the counts from being decremented twice.
    if (isNull(row, col))
        return;
    Column& c = m_columns[size_t(col)];
    // The slot is taken while the cell's bit is still set. The text bytes of a removed value stay
    // in the arena, unused.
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
    // Widening first moves the existing values, so the slot below indexes the array the value goes
    // into.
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
    // For example, 12.34 is 1234 hundredths, while 0.001 is no whole number of hundredths and
    // widens the column.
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
    // The offset is read before appending. A replaced text keeps its old bytes in the arena.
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
        // DateTime cells hold milliseconds in the 64-bit array, as reset() marks them wide.
        return QVariant(datetime::toDateTime(intAt(row, col)));
    case Type::Text: {
        const std::string_view t = textAt(row, col);
        return QVariant(QString::fromUtf8(t.data(), qsizetype(t.size())));
    }
    }
    return QVariant();
}

void Snapshot::keepStored(uint32_t row, int col, const QVariant& stored)
{
    m_stored[storedKey(row, col)] = stored;
}

void Snapshot::forgetStoredCells(uint32_t row)
{
    for (int c = 0; c < columnCount(); ++c)
        m_stored.erase(storedKey(row, c));
}

void Snapshot::setValue(uint32_t row, int col, const QVariant& v)
{
    // A new value replaces whatever was kept as stored; the emptiness check skips the hash lookup
    // in the usual case.
    if (!m_stored.empty())
        m_stored.erase(storedKey(row, col));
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

Snapshot Snapshot::rowCopy(uint32_t row) const
{
    Snapshot copy;
    std::vector<Type> types;
    for (const Column& c : m_columns)
        types.push_back(c.type);
    copy.reset(types);
    // The copy's only row, 0, carries the source row's rowid, so rowid() on the copy matches the
    // original.
    copy.copyRow(copy.appendRow(rowid(row)), *this, row);
    return copy;
}

void Snapshot::copyRow(uint32_t row, const Snapshot& from, uint32_t fromRow)
{
    // Dropping the target's stored values first matters because the setters below do not drop them
    // themselves.
    forgetStored(row);
    for (int c = 0; c < columnCount(); ++c) {
        if (from.isNull(fromRow, c)) {
            setNull(row, c);
        } else {
            switch (type(c)) {
            case Type::Int:
            case Type::DateTime:
                setInt(row, c, from.intAt(fromRow, c));
                break;
            case Type::Real:
                setReal(row, c, from.realAt(fromRow, c));
                break;
            case Type::Text: {
                const std::string_view t = from.textAt(fromRow, c);
                setText(row, c, t.data(), t.size());
                break;
            }
            }
        }
        // Copying a stored value after the cell keeps the pair together, as the raw setters leave
        // the map alone.
        if (const QVariant* stored = from.storedValue(fromRow, c))
            keepStored(row, c, *stored);
    }
}

size_t Snapshot::memoryBytes() const
{
    size_t bytes = m_rowids.capacity() * sizeof(int64_t) + m_columns.capacity() * sizeof(Column);
    for (const Column& c : m_columns)
        bytes += c.present.capacity() * sizeof(uint64_t) + c.before.capacity() * sizeof(uint32_t)
            + c.narrow.capacity() * sizeof(int32_t) + c.ints.capacity() * sizeof(int64_t)
            + c.reals.capacity() * sizeof(double) + c.textOffset.capacity() * sizeof(uint32_t)
            + c.textLength.capacity() * sizeof(uint32_t) + c.arena.capacity();
    // Each kept value is estimated as its key, its QVariant and two pointers.
    bytes += m_stored.size() * (sizeof(uint64_t) + sizeof(QVariant) + 2 * sizeof(void*));
    return bytes;
}

} // namespace platform::data
