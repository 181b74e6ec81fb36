/*
 * Holds the value logic behind record buffers. It turns a snapshot row into field values, tracks
 * which values were set during an edit, and normalizes a value to its field's kind, cutting a wide
 * text to the field's size in code points.
 */
#include "RecordBuffer.h"

#include "Connection.h"
#include "Field.h"
#include "Snapshot.h"
#include "ValueText.h"

#include <algorithm>
#include <climits>

namespace platform::data {

namespace {

// Cuts a text to `size` characters (code points, a surrogate pair being one).
QString cutToCharacters(const QString& s, int size)
{
    int chars = 0;
    // Example: "a", a surrogate pair, then "b", cut to 2, gives "a" and the pair, three code
    // units.
    for (int i = 0; i < s.size(); ++i) {
        if (chars == size)
            return s.left(i);
        // A high surrogate with no low one after it counts as a character on its own.
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        ++chars;
    }
    return s;
}

// A snapshot cell as its field holds it.
QVariant cellValue(const Field& field, const Snapshot& snapshot, uint32_t row, int column)
{
    QVariant v = snapshot.value(row, column);
    if (v.isNull()) {
        // A value the column's type cannot hold shows as stored: 8.5 in a count, a text.
        if (const QVariant* stored = snapshot.storedValue(row, column)) {
            // Stored bytes and raw text come back as text decoded from UTF-8; any other stored
            // value comes back as it is.
            if (stored->metaType().id() == QMetaType::QByteArray)
                return QVariant(QString::fromUtf8(stored->toByteArray()));
            if (stored->metaType() == QMetaType::fromType<RawText>())
                return QVariant(QString::fromUtf8(stored->value<RawText>().bytes));
            return *stored;
        }
        return v;
    }
    if (field.kind() == FieldKind::Integer || field.kind() == FieldKind::AutoInc) {
        const qlonglong x = v.toLongLong();
        // Example: 42 becomes an int; 5000000000 stays a qlonglong.
        if (x >= INT_MIN && x <= INT_MAX)
            v = QVariant(int(x));
    }
    return v;
}

} // namespace

std::vector<QVariant> RecordBuffer::snapshotRowValues(
    const std::vector<std::unique_ptr<Field>>& fields, const Snapshot& snapshot, uint32_t row)
{
    std::vector<QVariant> values(fields.size());
    // A field with a negative column, a calculated one, keeps the null it started with.
    for (const auto& f : fields)
        if (f->m_column >= 0)
            values[size_t(f->index())] = cellValue(*f, snapshot, row, f->m_column);
    return values;
}

void RecordBuffer::reset(size_t fields)
{
    m_values.assign(fields, QVariant());
    m_set.assign(fields, 0);
    m_modified = false;
}

void RecordBuffer::clearSet()
{
    m_set.assign(m_values.size(), 0);
    m_modified = false;
}

void RecordBuffer::set(size_t field, const QVariant& value)
{
    m_values[field] = value;
    m_set[field] = 1;
    m_modified = true;
}

bool RecordBuffer::anySet() const
{
    // Set flags are only ever 0 or 1 here, so finding a 1 finds any set value.
    return std::find(m_set.begin(), m_set.end(), 1) != m_set.end();
}

QVariant normalizedValue(const Field& field, const QVariant& value)
{
    const QVariant v = convertValue(field.kind(), value, field.displayName());
    // A null value stays null; only a non-null wide text is cut.
    if (field.kind() == FieldKind::WideText && !v.isNull())
        return cutToCharacters(v.toString(), field.size());
    return v;
}

} // namespace platform::data
