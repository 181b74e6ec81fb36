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

// The value a snapshot cell held when it was read, exactly as read; a value its column's type
// could not hold, exactly as stored. A text goes back as the bytes read, which need not be UTF-8.
QVariant originalValue(const Snapshot& snapshot, uint32_t row, int column)
{
    if (const QVariant* stored = snapshot.storedValue(row, column))
        return *stored;
    if (snapshot.type(column) == Snapshot::Type::Text && !snapshot.isNull(row, column)) {
        const std::string_view t = snapshot.textAt(row, column);
        return QVariant::fromValue(RawText { QByteArray(t.data(), qsizetype(t.size())) });
    }
    return snapshot.value(row, column);
}

// "col IS ?" that holds when the column still has the value it had when read. Dates compare
// by their moment, so a date written as "2024-01-31T00:00:00" matches what was read from it;
// a value kept as stored compares as it is.
QByteArray unchangedCondition(
    const QByteArray& column, const Snapshot& snapshot, uint32_t row, int c)
{
    if (snapshot.type(c) == Snapshot::Type::DateTime && !snapshot.storedValue(row, c))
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

void run(const Connection& connection, const char* sql)
{
    Statement(connection, QByteArray(sql)).step();
}

// Runs an update or delete that must change exactly one row: another count (a rowid that two
// rows share, a row gone) is undone and thrown as the conflict.
void writeOneRow(const Connection& connection, Statement& statement, const char* conflictMessage)
{
    const bool ownTransaction = sqlite3_get_autocommit(connection.handle()) != 0;
    run(connection, "SAVEPOINT one_row");
    try {
        statement.step();
        if (statement.changes() != 1)
            throw Error(QString::fromLatin1(conflictMessage));
        run(connection, "RELEASE one_row");
    } catch (...) {
        // Nothing stays of the write, not even a transaction that could not commit.
        try {
            run(connection, "ROLLBACK TO one_row");
            run(connection, "RELEASE one_row");
        } catch (const Error&) {
        }
        if (ownTransaction && sqlite3_get_autocommit(connection.handle()) == 0) {
            try {
                run(connection, "ROLLBACK");
            } catch (const Error&) {
            }
        }
        throw;
    }
}

} // namespace

RowWriter::RowWriter(const Connection& connection, const QString& table, const QStringList& columns,
    const QByteArray& rowid, Snapshot& snapshot, bool rowidCanRecur)
    : m_connection(connection)
    , m_tableName(table)
    , m_table(quoteIdentifier(table))
    , m_columns(columns)
    , m_rowid(rowid)
    , m_snapshot(snapshot)
    , m_rowidCanRecur(rowidCanRecur)
{
}

bool RowWriter::rowidCanRecur(const Connection& connection, const QString& table)
{
    Statement st(connection,
        QByteArray("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1 "
                   "COLLATE NOCASE"));
    st.bind(1, table);
    return !st.step() || !declaresAutoincrement(st.value(0).toString());
}

bool RowWriter::isWithoutRowid(const Connection& connection, const QString& table)
{
    // SQLite's own answer (3.37 on, which the build asks for) rather than a reading of its SQL.
    Statement st(connection, QByteArray("SELECT wr FROM pragma_table_list(?1)"));
    st.bind(1, table);
    return st.step() && st.value(0).toLongLong() != 0;
}

QByteArray RowWriter::rowidName(const Connection& connection, const QString& table)
{
    QStringList names;
    QStringList keys;
    QString keyType;
    Statement info(connection, QByteArray("SELECT name, type, pk FROM pragma_table_xinfo(?1)"));
    info.bind(1, table);
    while (info.step()) {
        names << info.value(0).toString();
        if (info.value(2).toLongLong() > 0) {
            keys << names.last();
            keyType = info.value(1).toString();
        }
    }
    // A name no column takes is the rowid only where the table has one (not WITHOUT ROWID);
    // the names stay unquoted, as a quoted name that is no column would read as a text.
    auto isFreeRowid = [&](const char* alias) {
        if (names.contains(QLatin1String(alias), Qt::CaseInsensitive))
            return false;
        try {
            Statement(
                connection, QByteArray("SELECT ") + alias + " FROM " + quoteIdentifier(table));
            return true;
        } catch (const Error&) {
            return false;
        }
    };
    if (isFreeRowid("rowid"))
        return "rowid";
    // A lone INTEGER PRIMARY KEY is the rowid, unless it is DESC or the table is WITHOUT
    // ROWID: then it has an index of its own.
    if (keys.size() == 1 && keyType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
        Statement indexes(connection,
            QByteArray("SELECT count(*) FROM pragma_index_list(?1) WHERE origin = 'pk'"));
        indexes.bind(1, table);
        if (indexes.step() && indexes.value(0).toLongLong() == 0)
            return quoteIdentifier(keys.first());
    }
    for (const char* alias : { "_rowid_", "oid" })
        if (isFreeRowid(alias))
            return alias;
    return QByteArray();
}

void RowWriter::update(uint32_t row, const std::vector<Cell>& cells)
{
    QByteArray sql = "UPDATE " + m_table + " SET ";
    for (size_t i = 0; i < cells.size(); ++i)
        sql += (i ? ", " : "") + quoteIdentifier(m_columns.at(cells[i].column)) + " = ?";
    sql += " WHERE " + m_rowid + " = ?";
    std::vector<int> checked;
    if (m_rowidCanRecur) {
        for (int c = 0; c < m_columns.size(); ++c)
            checked.push_back(c);
    } else {
        for (const Cell& cell : cells)
            checked.push_back(cell.column);
    }
    for (int c : checked)
        sql += " AND " + unchangedCondition(quoteIdentifier(m_columns.at(c)), m_snapshot, row, c);
    Statement st(m_connection, sql);
    int p = 1;
    for (const Cell& cell : cells)
        st.bind(p++, cell.value);
    st.bind(p++, qlonglong(m_snapshot.rowid(row)));
    for (int c : checked)
        st.bind(p++, originalValue(m_snapshot, row, c));
    writeOneRow(m_connection, st, UpdateConflictMessage);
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
        st.bind(p++, cell.value);
    st.step();
    // A table's conflict clause or a trigger can drop the row without an error; the
    // last-insert rowid would then be an earlier row's.
    if (st.changes() != 1)
        throw Error(QString::fromLatin1(IgnoredInsertMessage));
    const int64_t rowid = m_connection.lastInsertRowid();

    const uint32_t row = m_snapshot.appendRow(rowid);
    storeWritten(row, cells);
    return row;
}

void RowWriter::remove(uint32_t row)
{
    // Every column must still hold what was read: deleting a row that another window has just
    // changed would lose that change without a word.
    QByteArray sql = "DELETE FROM " + m_table + " WHERE " + m_rowid + " = ?";
    for (int c = 0; c < m_columns.size(); ++c)
        sql += " AND " + unchangedCondition(quoteIdentifier(m_columns.at(c)), m_snapshot, row, c);
    Statement st(m_connection, sql);
    st.bind(1, qlonglong(m_snapshot.rowid(row)));
    int p = 2;
    for (int c = 0; c < m_columns.size(); ++c)
        st.bind(p++, originalValue(m_snapshot, row, c));
    writeOneRow(m_connection, st, DeleteConflictMessage);
}

void RowWriter::reread(uint32_t row)
{
    Statement st = Statement::selectRows(m_connection, m_tableName, m_columns, m_rowid, true);
    st.bind(1, qlonglong(m_snapshot.rowid(row)));
    if (st.step())
        RowReader(st, m_columns, 1).store(m_snapshot, row);
}

} // namespace platform::data
