#pragma once

#include "platform/data/Snapshot.h"

#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace platform::data {

class Connection;

// Writes one row of a snapshot back to its table. Statements name only the columns concerned
// and carry every value as a parameter. An update or delete holds only while the row still has
// what was read into the snapshot; when it changed nothing, the conflict is thrown, so that no
// change made elsewhere is ever overwritten or lost without a word.
//
// The rowid finds the row, by a name the table does not give one of its columns. Where the table
// may give a deleted row's rowid to a new row (no AUTOINCREMENT), an update also checks every
// column read, as a delete always does, so that it never lands on another row that took the
// rowid; otherwise only the columns it sets. An update or delete that would change other than
// exactly one row is undone and refused as a conflict.
class RowWriter {
public:
    // A value for one snapshot column.
    struct Cell {
        int column;
        QVariant value;
    };

    // `columns` are the table's names for the snapshot's columns; `rowid` as rowidName() gives.
    RowWriter(const Connection& connection, const QString& table, const QStringList& columns,
        const QByteArray& rowid, Snapshot& snapshot, bool rowidCanRecur);

    // Whether the table may give a rowid again: it is not declared with AUTOINCREMENT.
    static bool rowidCanRecur(const Connection& connection, const QString& table);
    // The SQL name of the table's rowid that none of its columns hides: rowid, its INTEGER
    // PRIMARY KEY column (quoted), _rowid_ or oid. Empty when there is none: every alias is a
    // column and no INTEGER PRIMARY KEY stands for them, or the table has no rowid at all.
    static QByteArray rowidName(const Connection& connection, const QString& table);
    // Whether the table was made WITHOUT ROWID.
    static bool isWithoutRowid(const Connection& connection, const QString& table);

    // Writes the cells (at least one) over the row in the table; the snapshot is left as it
    // was, for storeWritten() to bring in line. Throws the update conflict.
    void update(uint32_t row, const std::vector<Cell>& cells);
    // Puts written cells into the snapshot row and reads it back as the database made it. The
    // write has been made, so a failed read is let pass: it only misses what the database
    // added itself (defaults, the auto-increment value), while throwing would leave the write
    // looking undone and a second post would write it twice.
    void storeWritten(uint32_t row, const std::vector<Cell>& cells);
    // Inserts a row of these cells (the table's defaults when there are none) and appends it
    // to the snapshot as the database made it: auto-increment value and defaults included.
    // Throws, adding nothing, when the database ignored the insert (a conflict clause or a
    // trigger that drops it).
    uint32_t insert(const std::vector<Cell>& cells);
    // Deletes the row from the table, only while every column holds what was read. Throws the
    // delete conflict.
    void remove(uint32_t row);
    // Reads the row's cells back from the table; a row no longer there is left as it is.
    void reread(uint32_t row);

private:
    const Connection& m_connection;
    QString m_tableName;
    QByteArray m_table; // quoted
    QStringList m_columns;
    QByteArray m_rowid;
    Snapshot& m_snapshot;
    bool m_rowidCanRecur;
};

} // namespace platform::data
