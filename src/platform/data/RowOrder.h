#pragma once

#include "platform/data/Snapshot.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::data {

// The order a dataset shows the rows of its snapshot in, the rows in view, and prefix search.
//
// Rows sort by the index columns (empty values first, text in UTF-8 byte order, which is
// code-point order), equal keys keeping their snapshot order; without index columns they keep
// the order they were read in. A restriction narrows the view to the rows whose leading index
// columns equal a key, which in that order are one contiguous range. Prefix search walks a
// per-column search order built on first use and kept in step with every row change.
class RowOrder {
public:
    // One probe value of a restriction, in the column's own type.
    struct Key {
        bool null = true;
        int64_t i = 0;
        double r = 0;
        std::string s;
        bool operator==(const Key& o) const
        {
            return null == o.null && i == o.i && r == o.r && s == o.s;
        }
    };
    enum class Scope { View, Snapshot };

    explicit RowOrder(const Snapshot& snapshot)
        : m_snapshot(snapshot)
    {
    }
    RowOrder(const RowOrder&) = delete;
    RowOrder& operator=(const RowOrder&) = delete;

    // Orders every row of the snapshot by these columns; no restriction, no search orders.
    void build(std::vector<int> indexColumns);
    // Forgets every row and gives the memory back.
    void clear();

    const std::vector<int>& indexColumns() const { return m_indexColumns; }
    // A field value as a probe of the given column.
    Key keyFor(int column, const QVariant& value) const;

    // Narrows the view to the rows whose first index columns equal `key`; none: every row.
    // False, and nothing done, when that is the restriction already.
    bool restrictTo(std::optional<std::vector<Key>> key);
    bool isRestricted() const { return m_restriction.has_value(); }

    int viewCount() const { return int(m_hi - m_lo); }
    // Whether the restriction lets a row into view: a row of the order's snapshot, or of a
    // snapshot of the same columns (a row's new values in a Snapshot::rowCopy).
    bool passesRestriction(const Snapshot& snapshot, uint32_t row) const;
    uint32_t viewRow(int position) const { return m_order[m_lo + size_t(position)]; }
    // Where a row stands in view; -1 when it is not in view.
    int viewPositionOf(uint32_t row) const;

    // A row in view whose cells are about to change leaves the search orders and, when the
    // order is sorted, its place; endRowChange puts it back where its new values belong.
    void beginRowChange(int viewPosition);
    void endRowChange(uint32_t row);
    // A row just appended to the snapshot: in key order, or at this view position when the
    // order is not sorted.
    void insertRow(uint32_t row, int viewPosition);
    void removeAt(int viewPosition);

    // The first row in ascending text order of the column whose text begins with `prefix`, in
    // view or among all rows. The empty prefix matches only a stored empty text; an empty value
    // never matches. Numbers and dates are matched by their text form.
    std::optional<uint32_t> findPrefix(int column, const QString& prefix, Scope scope);

    // Heap bytes of the order and the search orders.
    size_t memoryBytes() const;

private:
    int compareRows(uint32_t a, uint32_t b, const std::vector<int>& columns) const;
    static int compareCell(const Snapshot& snapshot, uint32_t row, int column, const Key& key);
    size_t orderPositionOf(uint32_t row) const;
    void insertSorted(uint32_t row);
    void computeRange();
    const std::vector<uint32_t>& searchOrder(int column);
    // Where a row stands, or would stand, in a column's search order.
    std::vector<uint32_t>::iterator searchPlace(
        std::vector<uint32_t>& rows, int column, uint32_t row) const;
    void searchErase(uint32_t row);
    void searchInsert(uint32_t row);

    const Snapshot& m_snapshot;
    std::vector<uint32_t> m_order; // snapshot rows in browse order
    std::vector<int> m_indexColumns; // snapshot columns the order sorts by
    std::optional<std::vector<Key>> m_restriction;
    size_t m_lo = 0, m_hi = 0; // the rows in view: m_order[m_lo, m_hi)
    std::map<int, std::vector<uint32_t>> m_searchOrders; // non-empty rows by one column's value
};

} // namespace platform::data
