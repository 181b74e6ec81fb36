#include "RowWriter.h"

#include "Connection.h"
#include "DateTime.h"
#include "RowReader.h"
#include "platform/Error.h"

#include <sqlite3.h>
#include <utility>

namespace platform::data {

namespace {

const char* const UpdateConflictMessage = "Row cannot be located for updating. Some values may "
                                          "have been changed since it was last read";
const char* const DeleteConflictMessage = "Row cannot be located for deleting. It may have been "
                                          "changed or deleted since it was last read";

const char* const IgnoredInsertMessage = "Row was not added. The database ignored the insert";

const char* const IsoPattern = "strftime('%Y-%m-%d %H:%M:%f', ";

// Binds a value as a column of the given type stores it.
void bindValue(sqlite3_stmt* s, int index, Snapshot::Type type, const QVariant& v)
{
    if (v.isNull()) {
        sqlite3_bind_null(s, index);
        return;
    }
    switch (type) {
    case Snapshot::Type::Text: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(s, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case Snapshot::Type::Int:
        sqlite3_bind_int64(s, index, v.toLongLong());
        break;
    case Snapshot::Type::Real:
        sqlite3_bind_double(s, index, v.toDouble());
        break;
    case Snapshot::Type::DateTime: {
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

// Whether a CREATE TABLE text has the AUTOINCREMENT keyword, outside quoted texts, names and
// comments.
bool declaresAutoincrement(const QString& sql)
{
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')
            || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const int j = sql.indexOf(close, i + 1);
            i = j < 0 ? n : j; // a doubled quote is two quoted texts in a row: the same here
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const int j = sql.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? n : j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int j = sql.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? n : j + 1;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            int j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            if (QStringView(sql).mid(i, j - i).compare(
                    QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive)
                == 0)
                return true;
            i = j - 1;
        }
    }
    return false;
}

} // namespace

RowWriter::RowWriter(const Connection& connection, const QString& table, const QStringList& columns,
    Snapshot& snapshot, bool rowidCanRecur)
    : m_connection(connection)
    , m_table(quoteIdentifier(table))
    , m_columns(columns)
    , m_snapshot(snapshot)
    , m_rowidCanRecur(rowidCanRecur)
{
}

bool RowWriter::rowidCanRecur(const Connection& connection, const QString& table)
{
    Statement st(connection,
        QByteArray("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1 "
                   "COLLATE NOCASE"));
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(st.handle(), 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    if (!st.step())
        return true;
    return !declaresAutoincrement(
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.handle(), 0))));
}

void RowWriter::update(uint32_t row, const std::vector<Cell>& cells)
{
    QByteArray sql = "UPDATE " + m_table + " SET ";
    for (size_t i = 0; i < cells.size(); ++i)
        sql += (i ? ", " : "") + quoteIdentifier(m_columns.at(cells[i].column)) + " = ?";
    sql += " WHERE rowid = ?";
    std::vector<int> checked;
    if (m_rowidCanRecur) {
        for (int c = 0; c < m_columns.size(); ++c)
            checked.push_back(c);
    } else {
        for (const Cell& cell : cells)
            checked.push_back(cell.column);
    }
    for (int c : checked)
        sql += " AND " + unchangedCondition(quoteIdentifier(m_columns.at(c)), m_snapshot.type(c));
    Statement st(m_connection, sql);
    sqlite3_stmt* s = st.handle();
    int p = 1;
    for (const Cell& cell : cells)
        bindValue(s, p++, m_snapshot.type(cell.column), cell.value);
    sqlite3_bind_int64(s, p++, m_snapshot.rowid(row));
    for (int c : checked)
        bindOriginal(s, p++, m_snapshot, row, c);
    st.step();
    if (st.changes() == 0)
        throw Error(QString::fromLatin1(UpdateConflictMessage));
}

void RowWriter::storeWritten(uint32_t row, const std::vector<Cell>& cells)
{
    for (const Cell& cell : cells)
        m_snapshot.setValue(row, cell.column, cell.value);
    try {
        reread(row);
    } catch (const Error&) {
    }
}

uint32_t RowWriter::insert(const std::vector<Cell>& cells)
{
    QByteArray sql = "INSERT INTO " + m_table;
    if (cells.empty()) {
        sql += " DEFAULT VALUES";
    } else {
        QByteArray values;
        sql += " (";
        for (size_t i = 0; i < cells.size(); ++i) {
            sql += (i ? ", " : "") + quoteIdentifier(m_columns.at(cells[i].column));
            values += i ? ", ?" : "?";
        }
        sql += ") VALUES (" + values + ")";
    }
    Statement st(m_connection, sql);
    int p = 1;
    for (const Cell& cell : cells)
        bindValue(st.handle(), p++, m_snapshot.type(cell.column), cell.value);
    st.step();
    // A table's conflict clause or a trigger can drop the row without an error; the
    // last-insert rowid would then be an earlier row's.
    if (st.changes() != 1)
        throw Error(QString::fromLatin1(IgnoredInsertMessage));
    const int64_t rowid = sqlite3_last_insert_rowid(m_connection.handle());

    const uint32_t row = m_snapshot.appendRow(rowid);
    storeWritten(row, cells);
    return row;
}

void RowWriter::remove(uint32_t row)
{
    // Every column must still hold what was read: deleting a row that another window has just
    // changed would lose that change without a word.
    QByteArray sql = "DELETE FROM " + m_table + " WHERE rowid = ?";
    for (int c = 0; c < m_columns.size(); ++c)
        sql += " AND " + unchangedCondition(quoteIdentifier(m_columns.at(c)), m_snapshot.type(c));
    Statement st(m_connection, sql);
    sqlite3_stmt* s = st.handle();
    sqlite3_bind_int64(s, 1, m_snapshot.rowid(row));
    int p = 2;
    for (int c = 0; c < m_columns.size(); ++c)
        bindOriginal(s, p++, m_snapshot, row, c);
    st.step();
    if (st.changes() == 0)
        throw Error(QString::fromLatin1(DeleteConflictMessage));
}

void RowWriter::reread(uint32_t row)
{
    QByteArray sql = "SELECT rowid";
    for (const QString& c : std::as_const(m_columns))
        sql += ", " + quoteIdentifier(c);
    sql += " FROM " + m_table + " WHERE rowid = ?";
    Statement st(m_connection, sql);
    sqlite3_bind_int64(st.handle(), 1, m_snapshot.rowid(row));
    if (st.step())
        RowReader(st, m_columns, 1).store(m_snapshot, row);
}

} // namespace platform::data
