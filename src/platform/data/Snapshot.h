#pragma once

#include <QVariant>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::data {

// The rows a table or query took when it opened, kept column by column in typed arrays with
// a null bit per cell, so a large table costs little more than the bytes of its values. Texts
// live in one UTF-8 arena per column; a changed text is appended and the old bytes left
// unused, as rows change rarely compared with how many are read.
class Snapshot {
public:
    enum class Type : uint8_t { Int, Real, Text, DateTime };

    void reset(const std::vector<Type>& types);
    void reserve(size_t rows);
    void squeeze(); // gives back what growth reserved beyond the rows held

    int columnCount() const { return int(m_columns.size()); }
    Type type(int col) const { return m_columns[size_t(col)].type; }
    uint32_t rowCount() const { return uint32_t(m_rowids.size()); }

    // Appends a row whose cells are all null.
    uint32_t appendRow(int64_t rowid);
    int64_t rowid(uint32_t row) const { return m_rowids[row]; }

    bool isNull(uint32_t row, int col) const
    {
        const auto& bits = m_columns[size_t(col)].nulls;
        return (bits[row >> 6] >> (row & 63)) & 1u;
    }
    int64_t intAt(uint32_t row, int col) const { return m_columns[size_t(col)].ints[row]; }
    double realAt(uint32_t row, int col) const { return m_columns[size_t(col)].reals[row]; }
    std::string_view textAt(uint32_t row, int col) const
    {
        const Column& c = m_columns[size_t(col)];
        return std::string_view(c.arena.data() + c.textOffset[row], c.textLength[row]);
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

    // Bytes this snapshot holds on the heap, by capacity (what it really costs).
    size_t memoryBytes() const;

private:
    struct Column {
        Type type = Type::Text;
        std::vector<uint64_t> nulls;
        std::vector<int64_t> ints; // Int and DateTime
        std::vector<double> reals;
        std::vector<uint32_t> textOffset;
        std::vector<uint32_t> textLength;
        std::string arena;
    };
    void forgetStoredCells(uint32_t row);
    static uint64_t storedKey(uint32_t row, int col)
    {
        return (uint64_t(row) << 32) | uint32_t(col);
    }

    std::vector<Column> m_columns;
    std::vector<int64_t> m_rowids;
    std::unordered_map<uint64_t, QVariant> m_stored;
};

} // namespace platform::data
