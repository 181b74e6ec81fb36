#pragma once

#include "platform/data/Snapshot.h"

#include <QStringList>
#include <cstdint>
#include <vector>

namespace platform::data {

class Statement;

// Stores a statement's current result row in a snapshot row, each cell converted to its
// snapshot column's type. The snapshot's columns are found among the result columns by name,
// without regard to case, once for all the rows the statement gives.
class RowReader {
public:
    // `columns` name the snapshot's columns; result columns before `first` are not searched.
    RowReader(const Statement& statement, const QStringList& columns, int first);

    // Result column 0 of the current row, for statements that select the rowid first.
    int64_t rowid() const;
    // Overwrites every cell of the row. A date may be ISO-8601 text or a Julian day number, as
    // SQLite's date functions read it. A value the column's type cannot hold as it is (a date
    // with a time zone, shown in local time; a text that is no date; 8.5 in an integer column;
    // a text in a number column; a blob) is also kept as stored (Snapshot::keepStored).
    void store(Snapshot& snapshot, uint32_t row) const;
    // Appends the current row to the snapshot with the given rowid, read as store() reads.
    void append(Snapshot& snapshot, int64_t rowid) const;

private:
    // A cell whose storage class is not its column's own.
    void storeOther(Snapshot& snapshot, uint32_t row, int column, int resultColumn, int type) const;

    const Statement& m_statement;
    std::vector<int> m_map; // result column of each snapshot column
};

} // namespace platform::data
