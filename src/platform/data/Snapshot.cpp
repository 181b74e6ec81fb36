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
    m_stored.clear();
}

void Snapshot::reserve(size_t rows)
{
    m_rowids.reserve(rows);
    for (Column& c : m_columns) {
        c.nulls.reserve((rows + 63) / 64);
        switch (c.type) {
        case Type::Int:
        case Type::DateTime:
            c.ints.reserve(rows);
            break;
        case Type::Real:
            c.reals.reserve(rows);
            break;
        case Type::Text:
            c.textOffset.reserve(rows);
            c.textLength.reserve(rows);
            break;
        }
    }
}

void Snapshot::squeeze()
{
    m_rowids.shrink_to_fit();
    for (Column& c : m_columns) {
        c.nulls.shrink_to_fit();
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
    for (Column& c : m_columns) {
        if ((row & 63) == 0)
            c.nulls.push_back(0);
        c.nulls[row >> 6] |= uint64_t(1) << (row & 63);
        switch (c.type) {
        case Type::Int:
        case Type::DateTime:
            c.ints.push_back(0);
            break;
        case Type::Real:
            c.reals.push_back(0);
            break;
        case Type::Text:
            c.textOffset.push_back(0);
            c.textLength.push_back(0);
            break;
        }
    }
    return row;
}

void Snapshot::setNull(uint32_t row, int col)
{
    m_columns[size_t(col)].nulls[row >> 6] |= uint64_t(1) << (row & 63);
}

void Snapshot::setInt(uint32_t row, int col, int64_t v)
{
    Column& c = m_columns[size_t(col)];
    c.nulls[row >> 6] &= ~(uint64_t(1) << (row & 63));
    c.ints[row] = v;
}

void Snapshot::setReal(uint32_t row, int col, double v)
{
    Column& c = m_columns[size_t(col)];
    c.nulls[row >> 6] &= ~(uint64_t(1) << (row & 63));
    c.reals[row] = v;
}

void Snapshot::setText(uint32_t row, int col, const char* utf8, size_t length)
{
    Column& c = m_columns[size_t(col)];
    c.nulls[row >> 6] &= ~(uint64_t(1) << (row & 63));
    c.textOffset[row] = uint32_t(c.arena.size());
    c.textLength[row] = uint32_t(length);
    c.arena.append(utf8, length);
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

size_t Snapshot::memoryBytes() const
{
    size_t bytes = m_rowids.capacity() * sizeof(int64_t) + m_columns.capacity() * sizeof(Column);
    for (const Column& c : m_columns) {
        bytes += c.nulls.capacity() * sizeof(uint64_t) + c.ints.capacity() * sizeof(int64_t)
            + c.reals.capacity() * sizeof(double) + c.textOffset.capacity() * sizeof(uint32_t)
            + c.textLength.capacity() * sizeof(uint32_t);
        if (c.arena.capacity() > 15) // short strings live inside the object
            bytes += c.arena.capacity() + 1;
    }
    bytes += m_stored.size() * (sizeof(uint64_t) + sizeof(QVariant) + 2 * sizeof(void*));
    return bytes;
}

} // namespace platform::data
