#pragma once

#include "platform/data/MappedVector.h"

#include <QVariant>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::data {

// The rows a table or query took when it opened, kept column by column in typed arrays. Each
// column has a bit per row telling whether the cell holds a value, and stores the values of the
// cells that do, one after another: an empty cell costs a bit. Values are kept as narrow as they
// can be read back exactly: whole numbers in 32 bits while every one of the column fits, amounts
// as 32-bit hundredths while every one is a whole number of hundredths; the first value that
// does not fit widens its column once. Rowids that follow one another cost nothing. Texts live
// in one UTF-8 arena per column; a changed text is appended and the old bytes left unused, as
// rows change rarely compared with how many are read.
// Filling an empty cell or emptying one in an earlier row moves the later values of its column;
// filling the last row's cells, as loading and inserting do, only appends.
class Snapshot {
public:
    enum class Type : uint8_t { Int, Real, Text, DateTime };

    void reset(const std::vector<Type>& types);
    void reserve(size_t rows);
    void squeeze(); // gives back what growth reserved beyond the rows held

    int columnCount() const { return int(m_columns.size()); }
    Type type(int col) const { return m_columns[size_t(col)].type; }
    uint32_t rowCount() const { return m_rows; }

    // Appends a row whose cells are all null.
    uint32_t appendRow(int64_t rowid);
    int64_t rowid(uint32_t row) const
    {
        return m_rowidsListed ? m_rowids[row] : m_firstRowid + int64_t(row);
    }

    bool isNull(uint32_t row, int col) const
    {
        const Column& c = m_columns[size_t(col)];
        return c.count != m_rows && !((c.present[row >> 6] >> (row & 63)) & 1u);
    }
    // A null cell reads as 0 or as an empty text.
    int64_t intAt(uint32_t row, int col) const
    {
        const Column& c = m_columns[size_t(col)];
        uint32_t i;
        if (!find(c, row, i))
            return 0;
        return c.wide ? c.ints[i] : c.narrow[i];
    }
    double realAt(uint32_t row, int col) const
    {
        const Column& c = m_columns[size_t(col)];
        uint32_t i;
        if (!find(c, row, i))
            return 0;
        return c.wide ? c.reals[i] : c.narrow[i] / 100.0;
    }
    std::string_view textAt(uint32_t row, int col) const
    {
        const Column& c = m_columns[size_t(col)];
        uint32_t i;
        if (!find(c, row, i))
            return std::string_view();
        return std::string_view(c.arena.data() + c.textOffset[i], c.textLength[i]);
    }

    // Loading: fill a cell of the row appended last, each cell once at most; a cell left alone
    // stays null. Cheaper than the setters, which may have to move later values.
    void appendInt(int col, int64_t v)
    {
        Column& c = m_columns[size_t(col)];
        if (!c.wide && (v < INT32_MIN || v > INT32_MAX))
            widen(c);
        mark(c);
        if (c.wide)
            c.ints.push_back(v);
        else
            c.narrow.push_back(int32_t(v));
    }
    void appendReal(int col, double v)
    {
        Column& c = m_columns[size_t(col)];
        int32_t hundredths = 0;
        if (!c.wide && !toHundredths(v, hundredths))
            widen(c);
        mark(c);
        if (c.wide)
            c.reals.push_back(v);
        else
            c.narrow.push_back(hundredths);
    }
    void appendText(int col, const char* utf8, size_t length)
    {
        Column& c = m_columns[size_t(col)];
        mark(c);
        c.textOffset.push_back(uint32_t(c.arena.size()));
        c.textLength.push_back(uint32_t(length));
        c.arena.append(utf8, length);
    }

    void setNull(uint32_t row, int col);
    void setInt(uint32_t row, int col, int64_t v);
    void setReal(uint32_t row, int col, double v);
    void setText(uint32_t row, int col, const char* utf8, size_t length);

    // Cell as a value: Int → qlonglong, Real → double, Text → QString, DateTime → QDateTime
    // as a zone-less wall clock (see DateTime.h); null → an invalid QVariant.
    QVariant value(uint32_t row, int col) const;
    // Stores a value converted to the column's type; an invalid QVariant stores null. A date is
    // taken as the wall-clock date and time it shows.
    void setValue(uint32_t row, int col, const QVariant& v);

    // The value as stored of a cell that its column's type cannot hold as it is: a date with a
    // time zone or as a day number, a fraction in an integer column, a text in a number or date
    // column, a blob. Writes compare with it, and fields show it as near as their kind allows.
    // Rare, so kept aside from the columns; setValue() and a new read of the row drop it.
    void keepStored(uint32_t row, int col, const QVariant& stored);
    const QVariant* storedValue(uint32_t row, int col) const
    {
        if (m_stored.empty())
            return nullptr;
        const auto it = m_stored.find(storedKey(row, col));
        return it == m_stored.end() ? nullptr : &it->second;
    }
    void forgetStored(uint32_t row)
    {
        if (!m_stored.empty())
            forgetStoredCells(row);
    }

    // A snapshot of the same columns holding a copy of one row (its rowid, its cells, the
    // values it keeps as stored), where the row's new values can be made and looked at before
    // copyRow() puts them back.
    Snapshot rowCopy(uint32_t row) const;
    // Overwrites every cell of a row with those of a row of a snapshot of the same columns.
    void copyRow(uint32_t row, const Snapshot& from, uint32_t fromRow);

    // Bytes this snapshot holds on the heap, by capacity (what it really costs).
    size_t memoryBytes() const;

private:
    struct Column {
        Type type = Type::Text;
        MappedVector<uint64_t> present; // a set bit per cell that holds a value
        MappedVector<uint32_t> before; // cells holding a value in the rows before each word
        uint32_t count = 0; // cells holding a value
        bool wide = false; // numbers in `ints` or `reals` rather than in `narrow`
        MappedVector<int32_t> narrow; // Int and DateTime as they are, Real in hundredths
        MappedVector<int64_t> ints; // Int and DateTime
        MappedVector<double> reals;
        MappedVector<uint32_t> textOffset;
        MappedVector<uint32_t> textLength;
        MappedVector<char> arena;
    };

    static unsigned bitCount(uint64_t x)
    {
#if defined(__POPCNT__)
        return unsigned(__builtin_popcountll(x));
#else
        x -= (x >> 1) & 0x5555555555555555u;
        x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
        x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
        return unsigned((x * 0x0101010101010101u) >> 56);
#endif
    }
    // Where the value of a row's cell is (or would go) among its column's values.
    uint32_t slot(const Column& c, uint32_t row) const
    {
        if (c.count == m_rows) // no cell empty
            return row;
        const uint64_t mask = (uint64_t(1) << (row & 63)) - 1;
        return c.before[row >> 6] + bitCount(c.present[row >> 6] & mask);
    }
    // The slot of a cell's value; false for a null cell.
    bool find(const Column& c, uint32_t row, uint32_t& at) const
    {
        if (c.count == m_rows) {
            at = row;
            return true;
        }
        const uint64_t word = c.present[row >> 6];
        const uint64_t bit = uint64_t(1) << (row & 63);
        at = c.before[row >> 6] + bitCount(word & (bit - 1));
        return word & bit;
    }
    void mark(Column& c)
    {
        c.present.back() |= uint64_t(1) << ((m_rows - 1) & 63);
        ++c.count;
    }
    // The hundredths a value is exactly, when they fit 32 bits.
    static bool toHundredths(double v, int32_t& hundredths)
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
    // Makes a null cell hold a value; returns its slot, the values after it moved up by one.
    uint32_t fill(Column& c, uint32_t row);
    static void widen(Column& c);

    void forgetStoredCells(uint32_t row);
    static uint64_t storedKey(uint32_t row, int col)
    {
        return (uint64_t(row) << 32) | uint32_t(col);
    }

    std::vector<Column> m_columns;
    uint32_t m_rows = 0;
    bool m_rowidsListed = false; // else row i has rowid m_firstRowid + i
    int64_t m_firstRowid = 0;
    MappedVector<int64_t> m_rowids;
    std::unordered_map<uint64_t, QVariant> m_stored;
};

} // namespace platform::data
