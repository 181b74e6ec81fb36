#pragma once

#include <QVariant>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform::data {

class Field;
class Snapshot;

// The values of one record, one per field, and which of them were set since an edit or insert
// began. Loading or calculating a value is not setting it: only set values are written.
class RecordBuffer {
public:
    // Every value null, none set, not modified.
    void reset(size_t fields);
    // None set, not modified; the values stay.
    void clearSet();

    size_t size() const { return m_values.size(); }
    const QVariant& value(size_t field) const { return m_values[field]; }
    const std::vector<QVariant>& values() const { return m_values; }

    // A value loaded or calculated: not a change of the record.
    void put(size_t field, const QVariant& value) { m_values[field] = value; }
    void assign(std::vector<QVariant> values) { m_values = std::move(values); }
    // A value the record takes: marked set, the record modified.
    void set(size_t field, const QVariant& value);

    bool isSet(size_t field) const { return m_set[field] != 0; }
    bool anySet() const;
    bool isModified() const { return m_modified; }
    // Values filled in by the program itself (a new record's key) do not count as changes.
    void forgetModified() { m_modified = false; }

    // A snapshot row as the values of a record of these fields, each as its field holds it:
    // a whole number that fits as an int, a value its column's type cannot hold as near to
    // what is stored as can be; calculated fields null.
    static std::vector<QVariant> snapshotRowValues(
        const std::vector<std::unique_ptr<Field>>& fields, const Snapshot& snapshot, uint32_t row);

    // Runs `compute` with the buffer holding `values` in place of its own and returns what it
    // then holds; the buffer's own values come back whatever happens. Lets the calculated
    // fields of a row be computed by the same handler as the current record's.
    template <class Compute>
    std::vector<QVariant> computeWith(std::vector<QVariant> values, Compute&& compute)
    {
        m_values.swap(values);
        try {
            compute();
        } catch (...) {
            m_values.swap(values);
            throw;
        }
        m_values.swap(values);
        return values;
    }

private:
    std::vector<QVariant> m_values;
    std::vector<char> m_set;
    bool m_modified = false;
};

// A value as a field of this kind holds it: converted to the kind (throwing when it cannot
// be), a wide text cut to the field's size in characters.
QVariant normalizedValue(const Field& field, const QVariant& value);

} // namespace platform::data
