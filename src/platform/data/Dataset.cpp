#include "Dataset.h"

#include "DataSource.h"
#include "TextForm.h"
#include "platform/Error.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>
#include <sqlite3.h>

namespace platform::data {

namespace {

const char* const ClosedMessage = "Cannot perform this operation on a closed dataset";
const char* const EmptyMessage = "Cannot perform this operation on an empty dataset";
const char* const NotEditingMessage = "Dataset not in edit or insert mode";
const char* const ReadOnlyMessage = "Cannot modify a read-only dataset";
const char* const UpdateConflictMessage = "Row cannot be located for updating. Some values may "
                                          "have been changed since it was last read";
const char* const DeleteConflictMessage = "Row cannot be located for deleting. It may have been "
                                          "changed or deleted since it was last read";

QString kindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::WideText:
        return QStringLiteral("WideString");
    case FieldKind::Integer:
        return QStringLiteral("Integer");
    case FieldKind::AutoInc:
        return QStringLiteral("AutoInc");
    case FieldKind::Float:
        return QStringLiteral("Float");
    case FieldKind::DateTime:
        return QStringLiteral("DateTime");
    }
    return QString();
}

// The kind a declared column type stands for; `known` is false for an expression (no declared
// type), which any field may take. `name` is what a type mismatch calls it.
struct DeclaredKind {
    bool known = false;
    bool fits = false; // a kind this layer can hold at all
    FieldKind kind = FieldKind::WideText;
    QString name;
    int size = 0;
};

DeclaredKind declaredKind(const QString& declared)
{
    DeclaredKind result;
    QString t = declared.trimmed().toUpper();
    if (t.isEmpty())
        return result;
    result.known = true;
    const int paren = t.indexOf(QLatin1Char('('));
    if (paren >= 0) {
        const int close = t.indexOf(QLatin1Char(')'), paren);
        result.size
            = t.mid(paren + 1, close - paren - 1).section(QLatin1Char(','), 0, 0).trimmed().toInt();
        t = t.left(paren).trimmed();
    }
    auto has = [&](const char* s) { return t.contains(QLatin1String(s)); };
    result.fits = true;
    if (has("DATE") || has("TIME"))
        result.kind = FieldKind::DateTime;
    else if (has("INT"))
        result.kind = FieldKind::Integer;
    else if (has("CHAR") || has("TEXT") || has("CLOB"))
        result.kind = FieldKind::WideText;
    else if (has("REAL") || has("FLOA") || has("DOUB") || has("NUMERIC") || has("DECIMAL"))
        result.kind = FieldKind::Float;
    else
        result.fits = false;
    result.name = result.fits ? kindName(result.kind) : t;
    return result;
}

bool kindsFit(FieldKind field, FieldKind column)
{
    auto norm = [](FieldKind k) { return k == FieldKind::AutoInc ? FieldKind::Integer : k; };
    return norm(field) == norm(column);
}

Snapshot::Type storageType(FieldKind kind)
{
    switch (kind) {
    case FieldKind::WideText:
        return Snapshot::Type::Text;
    case FieldKind::Integer:
    case FieldKind::AutoInc:
        return Snapshot::Type::Int;
    case FieldKind::Float:
        return Snapshot::Type::Real;
    case FieldKind::DateTime:
        return Snapshot::Type::DateTime;
    }
    return Snapshot::Type::Text;
}

QByteArray quoteId(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return '"' + q.toUtf8() + '"';
}

// The snapshot column of each field's column within a statement's result, by name.
std::vector<int> resultColumns(sqlite3_stmt* stmt, const QStringList& names, int first)
{
    std::vector<int> map(size_t(names.size()), -1);
    const int n = sqlite3_column_count(stmt);
    for (int j = 0; j < names.size(); ++j) {
        for (int c = first; c < n; ++c) {
            if (QString::fromUtf8(sqlite3_column_name(stmt, c))
                    .compare(names[j], Qt::CaseInsensitive)
                == 0) {
                map[size_t(j)] = c;
                break;
            }
        }
    }
    return map;
}

// The first up to eight bytes of a text as a big-endian number: rows whose keys differ there
// sort without a full comparison, which keeps opening a large indexed table quick.
uint64_t textPrefix(std::string_view t)
{
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i)
        v = (v << 8) | (i < t.size() ? uint8_t(t[i]) : 0u);
    return v;
}

// Cuts a text to `size` characters (code points, a surrogate pair being one).
QString cutToCharacters(const QString& s, int size)
{
    int chars = 0;
    for (int i = 0; i < s.size(); ++i) {
        if (chars == size)
            return s.left(i);
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        ++chars;
    }
    return s;
}

const char* const IsoPattern = "strftime('%Y-%m-%d %H:%M:%f', ";

} // namespace

// --- Dataset: set-up, open, close ----------------------------------------------------------

Dataset::Dataset(QObject* parent)
    : QObject(parent)
{
}

Dataset::~Dataset()
{
    if (m_master)
        m_master->removeDetail(this);
    for (const QPointer<Dataset>& d : m_details)
        if (d)
            d->m_master = nullptr;
}

void Dataset::fail(const QString& message) const
{
    throw Error(objectName(), message);
}

void Dataset::checkActive() const
{
    if (!isActive())
        fail(QString::fromLatin1(ClosedMessage));
}

void Dataset::setFieldDefs(const std::vector<FieldDef>& defs)
{
    if (isActive())
        close();
    m_fieldDefs = defs;
    m_fields.clear();
    for (size_t i = 0; i < defs.size(); ++i)
        m_fields.push_back(std::make_unique<Field>(*this, defs[i], int(i)));
    m_buffer.assign(m_fields.size(), QVariant());
    m_set.assign(m_fields.size(), 0);
}

Field* Dataset::findField(const QString& name) const
{
    for (const auto& f : m_fields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field& Dataset::fieldByName(const QString& name) const
{
    if (Field* f = findField(name))
        return *f;
    fail(QStringLiteral("Field '%1' not found").arg(name));
}

void Dataset::buildFields(const std::vector<ColumnInfo>& columns)
{
    if (m_fieldDefs.empty()) {
        // No persistent fields: the columns the database gives, with their declared kinds.
        m_fields.clear();
        for (const ColumnInfo& c : columns) {
            const DeclaredKind k = declaredKind(c.declaredType);
            FieldDef def;
            def.name = c.name;
            def.kind = k.fits ? k.kind : FieldKind::WideText;
            if (def.kind == FieldKind::WideText)
                def.size = k.size > 0 ? k.size : 255;
            m_fields.push_back(std::make_unique<Field>(*this, def, int(m_fields.size())));
        }
    } else {
        for (const auto& f : m_fields) {
            if (f->isCalculated())
                continue;
            auto it = std::find_if(columns.begin(), columns.end(), [&](const ColumnInfo& c) {
                return c.name.compare(f->fieldName(), Qt::CaseInsensitive) == 0;
            });
            if (it == columns.end())
                fail(QStringLiteral("Field '%1' not found").arg(f->displayName()));
            const DeclaredKind k = declaredKind(it->declaredType);
            if (k.known && (!k.fits || !kindsFit(f->kind(), k.kind)))
                fail(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                         .arg(f->displayName(), kindName(f->kind()), k.name));
        }
    }
    int column = 0;
    for (const auto& f : m_fields)
        f->m_column = f->isCalculated() ? -1 : column++;
    m_buffer.assign(m_fields.size(), QVariant());
    m_set.assign(m_fields.size(), 0);
}

void Dataset::open()
{
    if (isActive())
        return;
    try {
        m_connection.open(m_connectionString);
        buildFields(describe(m_connection));
        QStringList names;
        for (const auto& f : m_fields)
            if (!f->isCalculated())
                names << f->fieldName();
        Statement statement = prepareSelect(m_connection, names);
        loadSnapshot(statement);
        buildOrder();
        m_restricted = masterKey(m_restriction);
    } catch (...) {
        m_connection.close();
        m_snapshot.reset({});
        m_order.clear();
        m_keyIndexes.clear();
        if (m_fieldDefs.empty())
            m_fields.clear();
        m_buffer.assign(m_fields.size(), QVariant());
        m_restricted = false;
        throw;
    }
    m_state = DatasetState::Browse;
    m_modified = false;
    computeRange();
    m_pos = recordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = recordCount() == 0;
    emit activeChanged(true);
    emit stateChanged();
    emit rowsChanged();
    afterScroll();
}

void Dataset::close()
{
    if (!isActive())
        return;
    m_state = DatasetState::Inactive;
    m_connection.close();
    m_snapshot.reset({});
    m_order.clear();
    m_order.shrink_to_fit();
    m_keyIndexes.clear();
    m_lo = m_hi = 0;
    m_pos = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_restricted = false;
    m_restriction.clear();
    if (m_fieldDefs.empty())
        m_fields.clear();
    m_buffer.assign(m_fields.size(), QVariant());
    m_set.assign(m_fields.size(), 0);
    emit activeChanged(false);
    emit stateChanged();
    emit rowsChanged();
    emit currentChanged();
}

void Dataset::loadSnapshot(Statement& statement)
{
    std::vector<Snapshot::Type> types;
    QStringList names;
    for (const auto& f : m_fields) {
        if (f->isCalculated())
            continue;
        types.push_back(storageType(f->kind()));
        names << f->fieldName();
    }
    m_snapshot.reset(types);
    const bool rowid = hasRowid();
    const std::vector<int> map = resultColumns(statement.handle(), names, rowid ? 1 : 0);
    sqlite3_stmt* s = statement.handle();
    int64_t sequence = 0;
    while (statement.step()) {
        const uint32_t row = m_snapshot.appendRow(rowid ? sqlite3_column_int64(s, 0) : ++sequence);
        for (int c = 0; c < int(map.size()); ++c) {
            const int rc = map[size_t(c)];
            const int t = sqlite3_column_type(s, rc);
            if (t == SQLITE_NULL)
                continue;
            switch (types[size_t(c)]) {
            case Snapshot::Type::Int:
                m_snapshot.setInt(row, c, sqlite3_column_int64(s, rc));
                break;
            case Snapshot::Type::Real:
                m_snapshot.setReal(row, c, sqlite3_column_double(s, rc));
                break;
            case Snapshot::Type::Text: {
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, rc));
                m_snapshot.setText(row, c, p, size_t(sqlite3_column_bytes(s, rc)));
                break;
            }
            case Snapshot::Type::DateTime: {
                int64_t ms = 0;
                if (t == SQLITE_TEXT) {
                    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, rc));
                    if (datetime::parseIso(p, size_t(sqlite3_column_bytes(s, rc)), ms))
                        m_snapshot.setInt(row, c, ms);
                } else { // a number is a Julian day, as SQLite's date functions read it
                    const double jd = sqlite3_column_double(s, rc);
                    m_snapshot.setInt(row, c, int64_t(std::llround((jd - 2440587.5) * 86400000.0)));
                }
                break;
            }
            }
        }
    }
    m_snapshot.squeeze();
}

void Dataset::rereadRow(Connection& connection, int64_t rowid, uint32_t row)
{
    QStringList names;
    QByteArray sql = "SELECT rowid";
    for (const auto& f : m_fields) {
        if (f->isCalculated())
            continue;
        names << f->fieldName();
        sql += ", " + quoteId(f->fieldName());
    }
    sql += " FROM " + quoteId(updateTableName()) + " WHERE rowid = ?";
    Statement st(connection, sql);
    sqlite3_bind_int64(st.handle(), 1, rowid);
    if (!st.step())
        return;
    sqlite3_stmt* s = st.handle();
    const std::vector<int> map = resultColumns(s, names, 1);
    for (int c = 0; c < int(map.size()); ++c) {
        const int rc = map[size_t(c)];
        const int t = sqlite3_column_type(s, rc);
        m_snapshot.setNull(row, c);
        if (t == SQLITE_NULL)
            continue;
        switch (m_snapshot.type(c)) {
        case Snapshot::Type::Int:
            m_snapshot.setInt(row, c, sqlite3_column_int64(s, rc));
            break;
        case Snapshot::Type::Real:
            m_snapshot.setReal(row, c, sqlite3_column_double(s, rc));
            break;
        case Snapshot::Type::Text:
            m_snapshot.setText(row, c, reinterpret_cast<const char*>(sqlite3_column_text(s, rc)),
                size_t(sqlite3_column_bytes(s, rc)));
            break;
        case Snapshot::Type::DateTime: {
            int64_t ms = 0;
            if (t == SQLITE_TEXT) {
                if (datetime::parseIso(reinterpret_cast<const char*>(sqlite3_column_text(s, rc)),
                        size_t(sqlite3_column_bytes(s, rc)), ms))
                    m_snapshot.setInt(row, c, ms);
            } else {
                const double jd = sqlite3_column_double(s, rc);
                m_snapshot.setInt(row, c, int64_t(std::llround((jd - 2440587.5) * 86400000.0)));
            }
            break;
        }
        }
    }
}

// --- order, restriction, search indexes ----------------------------------------------------

int Dataset::compareRows(uint32_t a, uint32_t b, const std::vector<int>& columns) const
{
    for (int c : columns) {
        const bool na = m_snapshot.isNull(a, c), nb = m_snapshot.isNull(b, c);
        if (na || nb) {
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
    return a < b ? -1 : (a > b ? 1 : 0);
}

int Dataset::compareCell(uint32_t row, int column, const Key& key) const
{
    const bool n = m_snapshot.isNull(row, column);
    if (n || key.null)
        return n == key.null ? 0 : (n ? -1 : 1);
    switch (m_snapshot.type(column)) {
    case Snapshot::Type::Int:
    case Snapshot::Type::DateTime: {
        const int64_t x = m_snapshot.intAt(row, column);
        return x < key.i ? -1 : (x > key.i ? 1 : 0);
    }
    case Snapshot::Type::Real: {
        const double x = m_snapshot.realAt(row, column);
        return x < key.r ? -1 : (x > key.r ? 1 : 0);
    }
    case Snapshot::Type::Text: {
        const int r = m_snapshot.textAt(row, column).compare(key.s);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    }
    return 0;
}

namespace {

// Sorts rows by the columns (then by row, so equal keys keep their snapshot order).
template <typename Compare>
void sortRows(std::vector<uint32_t>& rows, const Snapshot& snapshot, int firstColumn, Compare full)
{
    if (snapshot.type(firstColumn) != Snapshot::Type::Text) {
        std::sort(rows.begin(), rows.end(), [&](uint32_t a, uint32_t b) { return full(a, b) < 0; });
        return;
    }
    std::vector<std::pair<uint64_t, uint32_t>> keyed;
    keyed.reserve(rows.size());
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

void Dataset::buildOrder()
{
    m_indexColumns.clear();
    for (const QString& name : m_indexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        Field* f = findField(name.trimmed());
        if (!f || f->isCalculated())
            fail(QStringLiteral("Field '%1' not found").arg(name.trimmed()));
        m_indexColumns.push_back(f->m_column);
    }
    m_order.resize(m_snapshot.rowCount());
    std::iota(m_order.begin(), m_order.end(), 0u);
    if (!m_indexColumns.empty())
        sortRows(m_order, m_snapshot, m_indexColumns.front(),
            [this](uint32_t a, uint32_t b) { return compareRows(a, b, m_indexColumns); });
    m_keyIndexes.clear();
}

const std::vector<uint32_t>& Dataset::keyIndex(int column)
{
    auto it = m_keyIndexes.find(column);
    if (it != m_keyIndexes.end())
        return it->second;
    std::vector<uint32_t> rows;
    rows.reserve(m_order.size());
    for (uint32_t r : m_order)
        if (!m_snapshot.isNull(r, column))
            rows.push_back(r);
    const std::vector<int> cols { column };
    sortRows(
        rows, m_snapshot, column, [&](uint32_t a, uint32_t b) { return compareRows(a, b, cols); });
    return m_keyIndexes.emplace(column, std::move(rows)).first->second;
}

void Dataset::indexErase(uint32_t row)
{
    for (auto& [column, rows] : m_keyIndexes) {
        if (m_snapshot.isNull(row, column))
            continue;
        const std::vector<int> cols { column };
        auto it = std::lower_bound(rows.begin(), rows.end(), row,
            [&](uint32_t a, uint32_t b) { return compareRows(a, b, cols) < 0; });
        if (it != rows.end() && *it == row)
            rows.erase(it);
    }
}

void Dataset::indexInsert(uint32_t row)
{
    for (auto& [column, rows] : m_keyIndexes) {
        if (m_snapshot.isNull(row, column))
            continue;
        const std::vector<int> cols { column };
        auto it = std::lower_bound(rows.begin(), rows.end(), row,
            [&](uint32_t a, uint32_t b) { return compareRows(a, b, cols) < 0; });
        rows.insert(it, row);
    }
}

size_t Dataset::orderPositionOf(uint32_t row) const
{
    if (!m_indexColumns.empty()) {
        auto it = std::lower_bound(m_order.begin(), m_order.end(), row,
            [&](uint32_t a, uint32_t b) { return compareRows(a, b, m_indexColumns) < 0; });
        if (it != m_order.end() && *it == row)
            return size_t(it - m_order.begin());
    }
    return size_t(std::find(m_order.begin(), m_order.end(), row) - m_order.begin());
}

void Dataset::computeRange()
{
    if (!m_restricted) {
        m_lo = 0;
        m_hi = m_order.size();
        return;
    }
    auto cmp = [&](uint32_t row) {
        for (size_t i = 0; i < m_restriction.size(); ++i)
            if (int r = compareCell(row, m_indexColumns[i], m_restriction[i]))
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

size_t Dataset::memoryBytes() const
{
    size_t bytes = m_snapshot.memoryBytes() + m_order.capacity() * sizeof(uint32_t);
    for (const auto& [column, rows] : m_keyIndexes)
        bytes += rows.capacity() * sizeof(uint32_t) + 64; // plus the map node
    return bytes;
}

// --- current record ------------------------------------------------------------------------

void Dataset::loadBuffer()
{
    m_buffer.assign(m_fields.size(), QVariant());
    if (m_pos < 0)
        return;
    const uint32_t row = currentRow();
    for (const auto& f : m_fields) {
        if (f->m_column < 0)
            continue;
        QVariant v = m_snapshot.value(row, f->m_column);
        if ((f->kind() == FieldKind::Integer || f->kind() == FieldKind::AutoInc) && !v.isNull()) {
            const qlonglong x = v.toLongLong();
            if (x >= INT_MIN && x <= INT_MAX)
                v = QVariant(int(x));
        }
        m_buffer[size_t(f->index())] = v;
    }
}

void Dataset::runCalcFields()
{
    if (!onCalcFields || m_inCalc)
        return;
    if (m_state != DatasetState::Insert && m_pos < 0)
        return;
    for (const auto& f : m_fields)
        if (f->isCalculated())
            m_buffer[size_t(f->index())] = QVariant();
    m_inCalc = true;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_inCalc = false;
        emit calcFieldsChanged();
        throw;
    }
    m_inCalc = false;
    emit calcFieldsChanged();
}

void Dataset::afterScroll()
{
    loadBuffer();
    std::exception_ptr calcError;
    try {
        runCalcFields();
    } catch (...) {
        calcError = std::current_exception();
    }
    emit currentChanged();
    notifyDetails();
    if (calcError)
        std::rethrow_exception(calcError);
}

void Dataset::setState(DatasetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

QStringList Dataset::setFieldNames() const
{
    QStringList names;
    for (const auto& f : m_fields)
        if (m_set[size_t(f->index())])
            names << f->fieldName();
    return names;
}

std::vector<QVariant> Dataset::recordValuesAt(int position)
{
    checkActive();
    if (position < 0 || position >= recordCount())
        return {};
    if (m_state == DatasetState::Edit && position == m_pos) // the record being edited
        return m_buffer;
    const int savedPos = m_pos;
    std::vector<QVariant> saved = m_buffer;
    m_pos = position;
    loadBuffer();
    m_pos = savedPos;
    if (onCalcFields && !m_inCalc) {
        for (const auto& f : m_fields)
            if (f->isCalculated())
                m_buffer[size_t(f->index())] = QVariant();
        m_inCalc = true;
        try {
            onCalcFields(*this);
        } catch (...) {
            m_inCalc = false;
            m_buffer.swap(saved);
            throw;
        }
        m_inCalc = false;
    }
    m_buffer.swap(saved);
    return saved;
}

// --- field values --------------------------------------------------------------------------

QVariant Dataset::normalized(const Field& field, const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (field.kind()) {
    case FieldKind::WideText:
        return cutToCharacters(value.toString(), field.size());
    case FieldKind::Integer:
    case FieldKind::AutoInc: {
        bool ok = false;
        const qlonglong x = value.toLongLong(&ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' is not a valid integer value for field '%2'")
                            .arg(value.toString(), field.displayName()));
        if (x >= INT_MIN && x <= INT_MAX)
            return QVariant(int(x));
        return QVariant(x);
    }
    case FieldKind::Float: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                            .arg(value.toString(), field.displayName()));
        if (!std::isfinite(d))
            throw Error(QStringLiteral("Floating point overflow"));
        return QVariant(d);
    }
    case FieldKind::DateTime: {
        if (value.metaType().id() == QMetaType::QDateTime)
            return value.toDateTime().isValid() ? value : QVariant();
        if (value.metaType().id() == QMetaType::QDate)
            return QVariant(value.toDate().startOfDay());
        return parseText(FieldKind::DateTime, value.toString(), field.displayName());
    }
    }
    return value;
}

void Dataset::setFieldValue(Field& field, const QVariant& value, bool internal)
{
    checkActive();
    const size_t i = size_t(field.index());
    if (field.isCalculated()) {
        if (!m_inCalc)
            throw Error(QStringLiteral("Field '%1' cannot be modified").arg(field.displayName()));
        m_buffer[i] = normalized(field, value);
        return;
    }
    if (!internal && (field.readOnly() || field.kind() == FieldKind::AutoInc))
        throw Error(QStringLiteral("Field '%1' cannot be modified").arg(field.displayName()));
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        fail(QString::fromLatin1(NotEditingMessage));
    m_buffer[i] = normalized(field, value);
    m_set[i] = 1;
    m_modified = true;
    emit fieldChanged(&field);
    runCalcFields();
    for (const QPointer<Dataset>& d : std::vector<QPointer<Dataset>>(m_details)) {
        if (!d)
            continue;
        const QStringList names = d->m_masterFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& n : names) {
            if (n.trimmed().compare(field.fieldName(), Qt::CaseInsensitive) == 0) {
                d->masterChanged();
                break;
            }
        }
    }
}

// --- moves ---------------------------------------------------------------------------------

void Dataset::first()
{
    checkActive();
    settle();
    m_pos = recordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = recordCount() == 0;
    afterScroll();
}

void Dataset::last()
{
    checkActive();
    settle();
    m_pos = recordCount() - 1;
    m_eof = true;
    m_bof = recordCount() == 0;
    afterScroll();
}

void Dataset::next()
{
    checkActive();
    settle();
    if (recordCount() == 0) {
        m_bof = m_eof = true;
        return;
    }
    if (m_pos + 1 < recordCount()) {
        ++m_pos;
        m_bof = m_eof = false;
        afterScroll();
    } else {
        m_eof = true;
    }
}

void Dataset::prior()
{
    checkActive();
    settle();
    if (recordCount() == 0) {
        m_bof = m_eof = true;
        return;
    }
    if (m_pos > 0) {
        --m_pos;
        m_bof = m_eof = false;
        afterScroll();
    } else {
        m_bof = true;
    }
}

void Dataset::moveTo(int position)
{
    checkActive();
    settle();
    if (recordCount() == 0)
        return;
    m_pos = std::clamp(position, 0, recordCount() - 1);
    m_bof = m_eof = false;
    afterScroll();
}

void Dataset::moveToRow(uint32_t /*row*/, size_t orderPosition)
{
    m_pos = int(orderPosition - m_lo);
    m_bof = m_eof = false;
    afterScroll();
}

// --- edit, insert, post, cancel, delete ----------------------------------------------------

void Dataset::edit()
{
    checkActive();
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        return;
    if (recordCount() == 0) {
        insert();
        return;
    }
    if (updateTableName().isEmpty())
        fail(QString::fromLatin1(ReadOnlyMessage));
    m_set.assign(m_fields.size(), 0);
    m_modified = false;
    setState(DatasetState::Edit);
    runCalcFields();
}

void Dataset::insert()
{
    startInsert(false);
}

void Dataset::append()
{
    startInsert(true);
}

void Dataset::startInsert(bool append)
{
    checkActive();
    if (updateTableName().isEmpty())
        fail(QString::fromLatin1(ReadOnlyMessage));
    settle();
    m_insertPos = append ? recordCount() : std::max(m_pos, 0);
    m_buffer.assign(m_fields.size(), QVariant());
    m_set.assign(m_fields.size(), 0);
    m_modified = false;
    setState(DatasetState::Insert);
    emit currentChanged();
    try {
        // The master link fills the detail key before the new-record handler sees the row.
        Dataset* master = m_master;
        if (master && master->isActive()) {
            const QStringList names
                = m_masterFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            const QStringList index = m_indexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (int i = 0; i < names.size() && i < index.size(); ++i) {
                const QVariant v = master->fieldByName(names[i].trimmed()).value();
                Field& detail = fieldByName(index[i].trimmed());
                setFieldValue(detail,
                    detail.kind() == FieldKind::WideText && !v.isNull() ? QVariant(v.toString())
                                                                        : v,
                    true);
            }
        }
        if (onNewRecord)
            onNewRecord(*this);
    } catch (...) {
        cancel();
        throw;
    }
    m_modified = false;
    notifyDetails();
}

void Dataset::runUpdateRecordHooks()
{
    const auto hooks = m_updateHooks;
    for (const auto& h : hooks)
        h.second();
}

int Dataset::addUpdateRecordHook(std::function<void()> hook)
{
    const int id = m_nextHookId++;
    m_updateHooks.emplace_back(id, std::move(hook));
    return id;
}

void Dataset::removeUpdateRecordHook(int id)
{
    m_updateHooks.erase(std::remove_if(m_updateHooks.begin(), m_updateHooks.end(),
                            [id](const auto& h) { return h.first == id; }),
        m_updateHooks.end());
}

void Dataset::post()
{
    if (!isActive() || (m_state != DatasetState::Edit && m_state != DatasetState::Insert))
        fail(QString::fromLatin1(NotEditingMessage));
    runUpdateRecordHooks();
    settleDetails();
    if (m_state == DatasetState::Edit) {
        if (std::find(m_set.begin(), m_set.end(), 1) != m_set.end())
            writeUpdate();
    } else {
        writeInsert();
    }
    m_set.assign(m_fields.size(), 0);
    m_modified = false;
    setState(DatasetState::Browse);
    m_bof = m_eof = false;
    emit rowsChanged();
    afterScroll();
}

namespace {

void bindField(sqlite3_stmt* s, int index, const Field& field, const QVariant& v)
{
    if (v.isNull()) {
        sqlite3_bind_null(s, index);
        return;
    }
    switch (field.kind()) {
    case FieldKind::WideText: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(s, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case FieldKind::Integer:
    case FieldKind::AutoInc:
        sqlite3_bind_int64(s, index, v.toLongLong());
        break;
    case FieldKind::Float:
        sqlite3_bind_double(s, index, v.toDouble());
        break;
    case FieldKind::DateTime: {
        const QByteArray t = datetime::formatIso(datetime::fromDateTime(v.toDateTime()));
        sqlite3_bind_text(s, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// Binds the value a snapshot cell held when it was read, exactly as read.
void bindOriginal(sqlite3_stmt* s, int index, const Snapshot& snapshot, uint32_t row, int column)
{
    if (snapshot.isNull(row, column)) {
        sqlite3_bind_null(s, index);
        return;
    }
    switch (snapshot.type(column)) {
    case Snapshot::Type::Int:
        sqlite3_bind_int64(s, index, snapshot.intAt(row, column));
        break;
    case Snapshot::Type::Real:
        sqlite3_bind_double(s, index, snapshot.realAt(row, column));
        break;
    case Snapshot::Type::Text: {
        const std::string_view t = snapshot.textAt(row, column);
        sqlite3_bind_text(s, index, t.data(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case Snapshot::Type::DateTime: {
        const QByteArray t = datetime::formatIso(snapshot.intAt(row, column));
        sqlite3_bind_text(s, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

// "col IS ?" that holds when the column still has the value it had when read. Dates compare
// by their moment, so a date written as "2024-01-31T00:00:00" matches what was read from it.
QByteArray unchangedCondition(const QByteArray& column, Snapshot::Type type)
{
    if (type == Snapshot::Type::DateTime)
        return QByteArray(IsoPattern) + column + ") IS " + IsoPattern + "?)";
    return column + " IS ?";
}

} // namespace

void Dataset::writeUpdate()
{
    const uint32_t row = currentRow();
    std::vector<Field*> set;
    for (const auto& f : m_fields)
        if (m_set[size_t(f->index())] && !f->isCalculated())
            set.push_back(f.get());
    QByteArray sql = "UPDATE " + quoteId(updateTableName()) + " SET ";
    for (size_t i = 0; i < set.size(); ++i)
        sql += (i ? ", " : "") + quoteId(set[i]->fieldName()) + " = ?";
    sql += " WHERE rowid = ?";
    for (Field* f : set)
        sql += " AND " + unchangedCondition(quoteId(f->fieldName()), m_snapshot.type(f->m_column));
    Statement st(m_connection, sql);
    sqlite3_stmt* s = st.handle();
    int p = 1;
    for (Field* f : set)
        bindField(s, p++, *f, m_buffer[size_t(f->index())]);
    sqlite3_bind_int64(s, p++, m_snapshot.rowid(row));
    for (Field* f : set)
        bindOriginal(s, p++, m_snapshot, row, f->m_column);
    st.step();
    if (st.changes() == 0)
        throw Error(QString::fromLatin1(UpdateConflictMessage));

    // The row may change place in the order (its key changed); the current record follows it.
    const size_t at = m_lo + size_t(m_pos);
    indexErase(row);
    if (!m_indexColumns.empty())
        m_order.erase(m_order.begin() + ptrdiff_t(at));
    rereadRow(m_connection, m_snapshot.rowid(row), row);
    if (!m_indexColumns.empty()) {
        auto it = std::lower_bound(m_order.begin(), m_order.end(), row,
            [&](uint32_t a, uint32_t b) { return compareRows(a, b, m_indexColumns) < 0; });
        m_order.insert(it, row);
    }
    indexInsert(row);
    computeRange();
    const size_t now = orderPositionOf(row);
    if (now >= m_lo && now < m_hi)
        m_pos = int(now - m_lo);
    else
        m_pos = std::min(m_pos, recordCount() - 1);
}

void Dataset::writeInsert()
{
    std::vector<Field*> set;
    for (const auto& f : m_fields)
        if (m_set[size_t(f->index())] && !f->isCalculated())
            set.push_back(f.get());
    QByteArray sql = "INSERT INTO " + quoteId(updateTableName());
    if (set.empty()) {
        sql += " DEFAULT VALUES";
    } else {
        QByteArray values;
        sql += " (";
        for (size_t i = 0; i < set.size(); ++i) {
            sql += (i ? ", " : "") + quoteId(set[i]->fieldName());
            values += i ? ", ?" : "?";
        }
        sql += ") VALUES (" + values + ")";
    }
    Statement st(m_connection, sql);
    int p = 1;
    for (Field* f : set)
        bindField(st.handle(), p++, *f, m_buffer[size_t(f->index())]);
    st.step();
    const int64_t rowid = sqlite3_last_insert_rowid(m_connection.handle());

    const uint32_t row = m_snapshot.appendRow(rowid);
    for (Field* f : set)
        m_snapshot.setValue(row, f->m_column, m_buffer[size_t(f->index())]);
    // Read back what the database made of it: the auto-increment value and any defaults.
    rereadRow(m_connection, rowid, row);
    if (!m_indexColumns.empty()) {
        auto it = std::lower_bound(m_order.begin(), m_order.end(), row,
            [&](uint32_t a, uint32_t b) { return compareRows(a, b, m_indexColumns) < 0; });
        m_order.insert(it, row);
    } else {
        const size_t at = std::min(m_lo + size_t(std::max(m_insertPos, 0)), m_order.size());
        m_order.insert(m_order.begin() + ptrdiff_t(at), row);
    }
    indexInsert(row);
    computeRange();
    const size_t now = orderPositionOf(row);
    if (now >= m_lo && now < m_hi)
        m_pos = int(now - m_lo);
    else
        m_pos = recordCount() > 0 ? std::clamp(m_pos, 0, recordCount() - 1) : -1;
}

void Dataset::cancel()
{
    if (!isActive() || m_state == DatasetState::Browse)
        return;
    m_set.assign(m_fields.size(), 0);
    m_modified = false;
    setState(DatasetState::Browse);
    afterScroll();
}

void Dataset::deleteRecord()
{
    checkActive();
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (recordCount() == 0)
        fail(QString::fromLatin1(EmptyMessage));
    if (updateTableName().isEmpty())
        fail(QString::fromLatin1(ReadOnlyMessage));
    settleDetails();
    const uint32_t row = currentRow();
    // Every column must still hold what was read: deleting a row that another window has just
    // changed would lose that change without a word.
    QByteArray sql = "DELETE FROM " + quoteId(updateTableName()) + " WHERE rowid = ?";
    for (const auto& f : m_fields)
        if (!f->isCalculated())
            sql += " AND "
                + unchangedCondition(quoteId(f->fieldName()), m_snapshot.type(f->m_column));
    Statement st(m_connection, sql);
    sqlite3_stmt* s = st.handle();
    sqlite3_bind_int64(s, 1, m_snapshot.rowid(row));
    int p = 2;
    for (const auto& f : m_fields)
        if (!f->isCalculated())
            bindOriginal(s, p++, m_snapshot, row, f->m_column);
    st.step();
    if (st.changes() == 0)
        throw Error(QString::fromLatin1(DeleteConflictMessage));

    indexErase(row);
    m_order.erase(m_order.begin() + ptrdiff_t(m_lo + size_t(m_pos)));
    computeRange();
    m_pos = std::min(m_pos, recordCount() - 1);
    m_set.assign(m_fields.size(), 0);
    m_modified = false;
    setState(DatasetState::Browse);
    m_bof = m_eof = recordCount() == 0;
    emit rowsChanged();
    afterScroll();
}

void Dataset::settle()
{
    if (!isActive())
        return;
    settleDetails();
    if (m_state == DatasetState::Browse)
        return;
    runUpdateRecordHooks();
    if (m_modified)
        post();
    else
        cancel();
}

// --- searches ------------------------------------------------------------------------------

bool Dataset::findPrefix(int column, const QString& prefix, bool wholeSnapshot, uint32_t& row)
{
    const QByteArray p = prefix.toUtf8();
    const std::string_view want(p.constData(), size_t(p.size()));
    auto matches = [&](std::string_view t) {
        return want.empty() ? t.empty() : t.substr(0, want.size()) == want;
    };

    if (m_snapshot.type(column) != Snapshot::Type::Text) {
        // Numbers and dates are searched by their text form; rare enough for a plain scan.
        bool found = false;
        QString best;
        const size_t lo = wholeSnapshot ? 0 : m_lo, hi = wholeSnapshot ? m_order.size() : m_hi;
        for (size_t i = lo; i < hi; ++i) {
            const uint32_t r = m_order[i];
            if (m_snapshot.isNull(r, column))
                continue;
            const QString t = m_snapshot.value(r, column).toString();
            if ((prefix.isEmpty() ? t.isEmpty() : t.startsWith(prefix))
                && (!found || t < best || (t == best && r < row))) {
                found = true;
                best = t;
                row = r;
            }
        }
        return found;
    }
    if (!wholeSnapshot && m_restricted) {
        // The rows in view are one master's: few, so a scan of them beats a global index walk.
        bool found = false;
        for (size_t i = m_lo; i < m_hi; ++i) {
            const uint32_t r = m_order[i];
            if (m_snapshot.isNull(r, column) || !matches(m_snapshot.textAt(r, column)))
                continue;
            if (!found || compareRows(r, row, { column }) < 0) {
                found = true;
                row = r;
            }
        }
        return found;
    }
    const std::vector<uint32_t>& idx = keyIndex(column);
    auto it = std::lower_bound(idx.begin(), idx.end(), want,
        [&](uint32_t r, std::string_view w) { return m_snapshot.textAt(r, column) < w; });
    if (it == idx.end() || !matches(m_snapshot.textAt(*it, column)))
        return false;
    row = *it;
    return true;
}

bool Dataset::locate(const QString& fieldName, const QString& prefix)
{
    checkActive();
    settle();
    Field& f = fieldByName(fieldName);
    if (f.isCalculated() || recordCount() == 0)
        return false;
    uint32_t row = 0;
    if (!findPrefix(f.m_column, prefix, false, row))
        return false;
    moveToRow(row, orderPositionOf(row));
    return true;
}

bool Dataset::locateInSnapshot(const QString& fieldName, const QString& prefix)
{
    checkActive();
    settle();
    Field& f = fieldByName(fieldName);
    if (f.isCalculated())
        return false;
    uint32_t row = 0;
    if (!findPrefix(f.m_column, prefix, true, row))
        return false;
    if (m_restricted) {
        for (size_t i = 0; i < m_restriction.size(); ++i)
            if (compareCell(row, m_indexColumns[i], m_restriction[i]) != 0)
                return false;
    }
    const size_t at = orderPositionOf(row);
    if (at < m_lo || at >= m_hi)
        return false;
    moveToRow(row, at);
    return true;
}

// --- master-detail -------------------------------------------------------------------------

void Dataset::setMasterLink(DataSource* source, const QString& masterFields)
{
    m_masterFieldNames = masterFields;
    if (m_masterSource != source) {
        if (m_masterSourceConnection)
            disconnect(m_masterSourceConnection);
        m_masterSource = source;
        if (source)
            m_masterSourceConnection
                = connect(source, &DataSource::dataSetChanged, this, [this] { relinkMaster(); });
    }
    relinkMaster();
}

Dataset* Dataset::masterDataset() const
{
    return m_masterSource ? m_masterSource->dataSet() : nullptr;
}

void Dataset::relinkMaster()
{
    Dataset* master = masterDataset();
    if (m_master != master) {
        if (m_master)
            m_master->removeDetail(this);
        m_master = master;
        if (master)
            master->addDetail(this);
    }
    if (isActive())
        masterChanged();
}

void Dataset::addDetail(Dataset* detail)
{
    m_details.emplace_back(detail);
}

void Dataset::removeDetail(Dataset* detail)
{
    m_details.erase(std::remove_if(m_details.begin(), m_details.end(),
                        [detail](const QPointer<Dataset>& d) { return !d || d == detail; }),
        m_details.end());
}

void Dataset::notifyDetails()
{
    for (const QPointer<Dataset>& d : std::vector<QPointer<Dataset>>(m_details))
        if (d)
            d->masterChanged();
}

void Dataset::settleDetails()
{
    for (const QPointer<Dataset>& d : std::vector<QPointer<Dataset>>(m_details))
        if (d)
            d->settle();
}

bool Dataset::masterKey(std::vector<Key>& key) const
{
    key.clear();
    Dataset* master = m_master;
    const QStringList names = m_masterFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!master || !master->isActive() || names.isEmpty())
        return false;
    if (names.size() > int(m_indexColumns.size()))
        fail(QStringLiteral("The index fields do not name the detail fields of the master link"));
    const bool hasRecord = master->state() == DatasetState::Insert || master->recNo() >= 0;
    for (int i = 0; i < names.size(); ++i) {
        const QVariant v = hasRecord ? master->fieldByName(names[i].trimmed()).value() : QVariant();
        const int column = m_indexColumns[size_t(i)];
        Key k;
        k.null = v.isNull();
        if (!k.null) {
            switch (m_snapshot.type(column)) {
            case Snapshot::Type::Int:
                k.i = v.toLongLong();
                break;
            case Snapshot::Type::DateTime:
                k.i = datetime::fromDateTime(v.toDateTime());
                break;
            case Snapshot::Type::Real:
                k.r = v.toDouble();
                break;
            case Snapshot::Type::Text:
                k.s = v.toString().toStdString();
                break;
            }
        }
        key.push_back(std::move(k));
    }
    return true;
}

void Dataset::masterChanged()
{
    if (!isActive())
        return;
    Dataset* master = m_master;
    // A master that closes leaves the detail as it is: closing never posts anything.
    if (!master || !master->isActive())
        return;
    settle();
    std::vector<Key> key;
    const bool restricted = masterKey(key);
    if (restricted == m_restricted && key == m_restriction)
        return;
    m_restricted = restricted;
    m_restriction = std::move(key);
    computeRange();
    m_pos = recordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = recordCount() == 0;
    emit rowsChanged();
    afterScroll();
}

} // namespace platform::data
