#include "Snapshot.h"

#include "DateTime.h"

namespace platform::data {

void Snapshot::reset(const std::vector<Type>& types)
{
    m_columns.clear();
    m_columns.resize(types.size());
    for (size_t i = 0; i < types.size(); ++i)
        m_columns[i].type = types[i];
    m_rowids.clear();
}

void Snapshot::reserve(size_t rows)
{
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
        c.ints.shrink_to_fit();
        c.reals.shrink_to_fit();
        c.textOffset.shrink_to_fit();
        c.textLength.shrink_to_fit();
        c.arena.shrink_to_fit();
    }
}

uint32_t Snapshot::appendRow(int64_t rowid)
{
    const uint32_t row = uint32_t(m_rowids.size());
    m_rowids.push_back(rowid);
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
    const uint32_t at = row + 1 == m_rowids.size()
        ? c.count
        : c.before[word] + bitCount(c.present[word] & ((uint64_t(1) << (row & 63)) - 1));
    c.present[word] |= uint64_t(1) << (row & 63);
    for (size_t w = word + 1; w < c.before.size(); ++w)
        ++c.before[w];
    ++c.count;
    return at;
}

void Snapshot::setNull(uint32_t row, int col)
{
    if (isNull(row, col))
        return;
    Column& c = m_columns[size_t(col)];
    const uint32_t at = slot(c, row);
    switch (c.type) {
    case Type::Int:
    case Type::DateTime:
        c.ints.erase(at);
        break;
    case Type::Real:
        c.reals.erase(at);
        break;
    case Type::Text:
        c.textOffset.erase(at);
        c.textLength.erase(at);
        break;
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
    if (isNull(row, col))
        c.ints.insert(fill(c, row), v);
    else
        c.ints[slot(c, row)] = v;
}

void Snapshot::setReal(uint32_t row, int col, double v)
{
    Column& c = m_columns[size_t(col)];
    if (isNull(row, col))
        c.reals.insert(fill(c, row), v);
    else
        c.reals[slot(c, row)] = v;
}

void Snapshot::setText(uint32_t row, int col, const char* utf8, size_t length)
{
    Column& c = m_columns[size_t(col)];
    const uint32_t offset = uint32_t(c.arena.size());
    c.arena.append(utf8, length);
    if (isNull(row, col)) {
        const uint32_t at = fill(c, row);
        c.textOffset.insert(at, offset);
        c.textLength.insert(at, uint32_t(length));
    } else {
        const uint32_t at = slot(c, row);
        c.textOffset[at] = offset;
        c.textLength[at] = uint32_t(length);
    }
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
            + c.ints.capacity() * sizeof(int64_t) + c.reals.capacity() * sizeof(double)
            + c.textOffset.capacity() * sizeof(uint32_t) + c.textLength.capacity() * sizeof(uint32_t)
            + c.arena.capacity();
    return bytes;
}

} // namespace platform::data
