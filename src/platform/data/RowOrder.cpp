/*
 * Keeps a snapshot's rows as a vector of row numbers in browse order, sorted through compareRows
 * when there are index columns, and derives the rows in view, m_order[m_lo, m_hi), by binary
 * search whenever the order or the restriction changes. Row edits go through beginRowChange then
 * endRowChange, insertRow or removeAt, which patch m_order and every cached search order in place
 * before computeRange runs again. Search orders are per-column sorted vectors of non-empty rows,
 * built lazily by searchOrder and dropped by build. findPrefix scans text forms, scans the view,
 * or binary-searches a search order.
 */
#include "RowOrder.h"

#include "DateTime.h"

#include <algorithm>
#include <numeric>

namespace platform::data {

namespace {

// The first up to eight bytes of a text as a big-endian number: rows whose keys differ there
// sort without a full comparison, which keeps opening a large indexed table quick.
uint64_t textPrefix(std::string_view t)
{
    // Shorter texts are padded with zero bytes, so "ab" gives 0x6162000000000000; the bytes are
    // compared unsigned, as std::string_view compares char, so a smaller prefix always means a
    // smaller text and an equal prefix falls back to the full comparison.
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i)
        v = (v << 8) | (i < t.size() ? uint8_t(t[i]) : 0u);
    return v;
}

// Sorts rows by the columns (then by row, so equal keys keep their snapshot order).
template <typename Compare>
void sortRows(std::vector<uint32_t>& rows, const Snapshot& snapshot, int firstColumn, Compare full)
{
    // compareRows ends with a row-number tie-break, so std::sort already keeps equal keys in
    // snapshot order.
    if (snapshot.type(firstColumn) != Snapshot::Type::Text) {
        std::sort(rows.begin(), rows.end(), [&](uint32_t a, uint32_t b) { return full(a, b) < 0; });
        return;
    }
    std::vector<std::pair<uint64_t, uint32_t>> keyed;
    keyed.reserve(rows.size());
    // An empty cell gets 0, the lowest prefix, which agrees with empty values sorting first; a tie
    // with a text beginning with zero bytes is settled by the full comparison.
    for (uint32_t r : rows)
        keyed.emplace_back(
            snapshot.isNull(r, firstColumn) ? 0 : textPrefix(snapshot.textAt(r, firstColumn)), r);
    std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return full(a.second, b.second) < 0;
    });
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = keyed[i].second;
}

} // namespace

void RowOrder::build(std::vector<int> indexColumns)
{
    m_indexColumns = std::move(indexColumns);
    // Row numbers 0..n-1 in ascending order: the snapshot's own order, kept as is without index
    // columns.
    m_order.resize(m_snapshot.rowCount());
    std::iota(m_order.begin(), m_order.end(), 0u);
    if (!m_indexColumns.empty())
        sortRows(m_order, m_snapshot, m_indexColumns.front(),
            [this](uint32_t a, uint32_t b) { return compareRows(a, b, m_indexColumns); });
    // The restriction is reset and the cached search orders are dropped, so the view again covers
    // every row.
    m_searchOrders.clear();
    m_restriction.reset();
    computeRange();
}

void RowOrder::clear()
{
    m_order.clear();
    // The index columns stay; only the rows and their memory go.
    m_order.shrink_to_fit();
    m_searchOrders.clear();
    m_restriction.reset();
    m_lo = m_hi = 0;
}

RowOrder::Key RowOrder::keyFor(int column, const QVariant& value) const
{
    Key k;
    k.null = value.isNull();
    // A default Key is already null, so an empty value needs nothing more.
    if (k.null)
        return k;
    switch (m_snapshot.type(column)) {
    case Snapshot::Type::Int:
        k.i = value.toLongLong();
        break;
    case Snapshot::Type::DateTime:
        // A date probe becomes the same millisecond count the snapshot stores, so compareCell
        // compares it as an integer.
        k.i = datetime::fromDateTime(value.toDateTime());
        break;
    case Snapshot::Type::Real:
        k.r = value.toDouble();
        break;
    case Snapshot::Type::Text:
        k.s = value.toString().toStdString();
        break;
    }
    return k;
}

int RowOrder::compareRows(uint32_t a, uint32_t b, const std::vector<int>& columns) const
{
    for (int c : columns) {
        const bool na = m_snapshot.isNull(a, c), nb = m_snapshot.isNull(b, c);
        if (na || nb) {
            // An empty cell sorts before any value; two empty cells are equal and the next column
            // decides.
            if (na != nb)
                return na ? -1 : 1;
            continue;
        }
        int r = 0;
        switch (m_snapshot.type(c)) {
        case Snapshot::Type::Int:
        case Snapshot::Type::DateTime: {
            const int64_t x = m_snapshot.intAt(a, c), y = m_snapshot.intAt(b, c);
            r = x < y ? -1 : (x > y ? 1 : 0);
            break;
        }
        case Snapshot::Type::Real: {
            const double x = m_snapshot.realAt(a, c), y = m_snapshot.realAt(b, c);
            r = x < y ? -1 : (x > y ? 1 : 0);
            break;
        }
        case Snapshot::Type::Text:
            r = m_snapshot.textAt(a, c).compare(m_snapshot.textAt(b, c));
            break;
        }
        if (r)
            return r < 0 ? -1 : 1;
    }
    // The row-number tie-break makes this a strict total order, so lower_bound can land on one
    // exact row.
    return a < b ? -1 : (a > b ? 1 : 0);
}

int RowOrder::compareCell(const Snapshot& snapshot, uint32_t row, int column, const Key& key)
{
    const bool n = snapshot.isNull(row, column);
    // An empty probe matches only an empty cell and sorts after it otherwise, mirroring
    // compareRows.
    if (n || key.null)
        return n == key.null ? 0 : (n ? -1 : 1);
    switch (snapshot.type(column)) {
    case Snapshot::Type::Int:
    case Snapshot::Type::DateTime: {
        const int64_t x = snapshot.intAt(row, column);
        return x < key.i ? -1 : (x > key.i ? 1 : 0);
    }
    case Snapshot::Type::Real: {
        const double x = snapshot.realAt(row, column);
        return x < key.r ? -1 : (x > key.r ? 1 : 0);
    }
    case Snapshot::Type::Text: {
        const int r = snapshot.textAt(row, column).compare(key.s);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    }
    return 0;
}

// --- the rows in view ----------------------------------------------------------------------

bool RowOrder::restrictTo(std::optional<std::vector<Key>> key)
{
    // Compared through Key::operator==, so an equal key in a new vector changes nothing.
    if (key == m_restriction)
        return false;
    m_restriction = std::move(key);
    computeRange();
    return true;
}

void RowOrder::computeRange()
{
    if (!m_restriction) {
        m_lo = 0;
        m_hi = m_order.size();
        return;
    }
    const std::vector<Key>& key = *m_restriction;
    // Only the first key.size() index columns take part; these lead the sort, so the rows below
    // the key come first, then the equal ones. With index (dept, name) and key {dept = 3}, lo is
    // the first row with dept ≥ 3 and hi the first with dept > 3.
    auto cmp = [&](uint32_t row) {
        for (size_t i = 0; i < key.size(); ++i)
            if (int r = compareCell(m_snapshot, row, m_indexColumns[i], key[i]))
                return r;
        return 0;
    };
    const auto lo = std::partition_point(
        m_order.begin(), m_order.end(), [&](uint32_t r) { return cmp(r) < 0; });
    const auto hi
        = std::partition_point(lo, m_order.end(), [&](uint32_t r) { return cmp(r) == 0; });
    m_lo = size_t(lo - m_order.begin());
    m_hi = size_t(hi - m_order.begin());
}

bool RowOrder::passesRestriction(const Snapshot& snapshot, uint32_t row) const
{
    if (!m_restriction)
        return true;
    const std::vector<Key>& key = *m_restriction;
    for (size_t i = 0; i < key.size(); ++i)
        if (compareCell(snapshot, row, m_indexColumns[i], key[i]) != 0)
            return false;
    return true;
}

size_t RowOrder::orderPositionOf(uint32_t row) const
{
    // The binary search needs the row's cells to be the ones it was sorted by; otherwise, or
    // without index columns, a linear scan runs, giving m_order.size() for a row not in the order.
    if (!m_indexColumns.empty()) {
        auto it = std::lower_bound(m_order.begin(), m_order.end(), row,
            [&](uint32_t a, uint32_t b) { return compareRows(a, b, m_indexColumns) < 0; });
        if (it != m_order.end() && *it == row)
            return size_t(it - m_order.begin());
    }
    return size_t(std::find(m_order.begin(), m_order.end(), row) - m_order.begin());
}

int RowOrder::viewPositionOf(uint32_t row) const
{
    // The restriction is checked first: it turns most rows away without a search.
    if (!passesRestriction(m_snapshot, row))
        return -1;
    const size_t at = orderPositionOf(row);
    // Positions in view count from m_lo.
    return at >= m_lo && at < m_hi ? int(at - m_lo) : -1;
}

// --- row changes ---------------------------------------------------------------------------

void RowOrder::insertSorted(uint32_t row)
{
    // Placed by the row's current cells; among equal keys the row number decides, as in build.
    auto it = std::lower_bound(m_order.begin(), m_order.end(), row,
        [&](uint32_t a, uint32_t b) { return compareRows(a, b, m_indexColumns) < 0; });
    m_order.insert(it, row);
}

void RowOrder::beginRowChange(int viewPosition)
{
    // searchErase must run while the cells still hold their old values, as it locates the row by
    // them. Without index columns the row keeps its place. m_lo and m_hi are not recomputed until
    // endRowChange.
    const size_t at = m_lo + size_t(viewPosition);
    searchErase(m_order[at]);
    if (!m_indexColumns.empty())
        m_order.erase(m_order.begin() + ptrdiff_t(at));
}

void RowOrder::endRowChange(uint32_t row)
{
    if (!m_indexColumns.empty())
        insertSorted(row);
    searchInsert(row);
    computeRange();
}

void RowOrder::insertRow(uint32_t row, int viewPosition)
{
    if (!m_indexColumns.empty()) {
        insertSorted(row);
    } else {
        // Clamped to [m_lo, m_order.size()]: a negative position gives m_lo; with m_lo = 10 and 5
        // rows in view, position 99 gives the end.
        const size_t at = std::min(m_lo + size_t(std::max(viewPosition, 0)), m_order.size());
        m_order.insert(m_order.begin() + ptrdiff_t(at), row);
    }
    searchInsert(row);
    computeRange();
}

void RowOrder::removeAt(int viewPosition)
{
    const size_t at = m_lo + size_t(viewPosition);
    // The row leaves the search orders before its entry is erased; the snapshot row itself stays.
    searchErase(m_order[at]);
    m_order.erase(m_order.begin() + ptrdiff_t(at));
    computeRange();
}

// --- search orders and prefix search -------------------------------------------------------

const std::vector<uint32_t>& RowOrder::searchOrder(int column)
{
    // std::map nodes never move, so a returned reference stays valid when other columns are added.
    auto it = m_searchOrders.find(column);
    if (it != m_searchOrders.end())
        return it->second;
    std::vector<uint32_t> rows;
    rows.reserve(m_order.size());
    // Empty cells are left out: prefix search never matches them.
    for (uint32_t r : m_order)
        if (!m_snapshot.isNull(r, column))
            rows.push_back(r);
    const std::vector<int> cols { column };
    sortRows(
        rows, m_snapshot, column, [&](uint32_t a, uint32_t b) { return compareRows(a, b, cols); });
    return m_searchOrders.emplace(column, std::move(rows)).first->second;
}

std::vector<uint32_t>::iterator RowOrder::searchPlace(
    std::vector<uint32_t>& rows, int column, uint32_t row) const
{
    const std::vector<int> cols { column };
    return std::lower_bound(rows.begin(), rows.end(), row,
        [&](uint32_t a, uint32_t b) { return compareRows(a, b, cols) < 0; });
}

void RowOrder::searchErase(uint32_t row)
{
    for (auto& [column, rows] : m_searchOrders) {
        // Empty cells were never put into a search order.
        if (m_snapshot.isNull(row, column))
            continue;
        auto it = searchPlace(rows, column, row);
        if (it != rows.end() && *it == row)
            rows.erase(it);
    }
}

void RowOrder::searchInsert(uint32_t row)
{
    for (auto& [column, rows] : m_searchOrders) {
        if (!m_snapshot.isNull(row, column))
            rows.insert(searchPlace(rows, column, row), row);
    }
}

std::optional<uint32_t> RowOrder::findPrefix(int column, const QString& prefix, Scope scope)
{
    // UTF-8 bytes compare in the same code-point order as the stored text.
    const QByteArray p = prefix.toUtf8();
    const std::string_view want(p.constData(), size_t(p.size()));
    auto matches = [&](std::string_view t) {
        return want.empty() ? t.empty() : t.substr(0, want.size()) == want;
    };
    const bool whole = scope == Scope::Snapshot;

    if (m_snapshot.type(column) != Snapshot::Type::Text) {
        // Numbers and dates are searched by their text form; rare enough for a plain scan.
        std::optional<uint32_t> found;
        QString best;
        // Scope::Snapshot scans every row of the order, Scope::View only the rows in view.
        const size_t lo = whole ? 0 : m_lo, hi = whole ? m_order.size() : m_hi;
        for (size_t i = lo; i < hi; ++i) {
            const uint32_t r = m_order[i];
            if (m_snapshot.isNull(r, column))
                continue;
            const QString t = m_snapshot.value(r, column).toString();
            // The smallest text form wins, ties going to the lower row number; here texts compare
            // as QString, not in byte order.
            if ((prefix.isEmpty() ? t.isEmpty() : t.startsWith(prefix))
                && (!found || t < best || (t == best && r < *found))) {
                found = r;
                best = t;
            }
        }
        return found;
    }
    if (!whole && m_restriction) {
        // The rows in view are one master's: few, so a scan of them beats a global index walk.
        std::optional<uint32_t> found;
        const std::vector<int> cols { column };
        for (size_t i = m_lo; i < m_hi; ++i) {
            const uint32_t r = m_order[i];
            if (m_snapshot.isNull(r, column) || !matches(m_snapshot.textAt(r, column)))
                continue;
            // Keeps the row lowest by compareRows on this column: smallest text, then lowest row,
            // as the search order would give.
            if (!found || compareRows(r, *found, cols) < 0)
                found = r;
        }
        return found;
    }
    const std::vector<uint32_t>& idx = searchOrder(column);
    // Texts starting with the prefix sort contiguously from the first text not below it, so
    // checking that one text suffices: for "ab" among "aa", "abc", "abd" it lands on "abc". An
    // empty prefix lands on the smallest text, which matches only when empty.
    auto it = std::lower_bound(idx.begin(), idx.end(), want,
        [&](uint32_t r, std::string_view w) { return m_snapshot.textAt(r, column) < w; });
    if (it == idx.end() || !matches(m_snapshot.textAt(*it, column)))
        return std::nullopt;
    return *it;
}

size_t RowOrder::memoryBytes() const
{
    size_t bytes = m_order.capacity() * sizeof(uint32_t);
    for (const auto& [column, rows] : m_searchOrders)
        bytes += rows.capacity() * sizeof(uint32_t) + 64; // plus the map node
    return bytes;
}

} // namespace platform::data
