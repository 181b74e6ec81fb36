#include "RowReader.h"

#include "Connection.h"
#include "DateTime.h"

#include <cmath>
#include <sqlite3.h>

namespace platform::data {

RowReader::RowReader(const Statement& statement, const QStringList& columns, int first)
    : m_statement(statement)
    , m_map(size_t(columns.size()), -1)
{
    sqlite3_stmt* s = statement.handle();
    const int n = sqlite3_column_count(s);
    for (int j = 0; j < columns.size(); ++j) {
        for (int c = first; c < n; ++c) {
            if (QString::fromUtf8(sqlite3_column_name(s, c))
                    .compare(columns[j], Qt::CaseInsensitive)
                == 0) {
                m_map[size_t(j)] = c;
                break;
            }
        }
    }
}

int64_t RowReader::rowid() const
{
    return sqlite3_column_int64(m_statement.handle(), 0);
}

void RowReader::store(Snapshot& snapshot, uint32_t row) const
{
    sqlite3_stmt* s = m_statement.handle();
    for (int c = 0; c < int(m_map.size()); ++c) {
        const int rc = m_map[size_t(c)];
        const int t = sqlite3_column_type(s, rc);
        if (t == SQLITE_NULL) {
            snapshot.setNull(row, c);
            continue;
        }
        switch (snapshot.type(c)) {
        case Snapshot::Type::Int:
            snapshot.setInt(row, c, sqlite3_column_int64(s, rc));
            break;
        case Snapshot::Type::Real:
            snapshot.setReal(row, c, sqlite3_column_double(s, rc));
            break;
        case Snapshot::Type::Text: {
            // The text first, then its length: SQLite's order for a value it converts.
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, rc));
            snapshot.setText(row, c, p, size_t(sqlite3_column_bytes(s, rc)));
            break;
        }
        case Snapshot::Type::DateTime: {
            if (t == SQLITE_TEXT) {
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, rc));
                int64_t ms = 0;
                if (datetime::parseIso(p, size_t(sqlite3_column_bytes(s, rc)), ms))
                    snapshot.setInt(row, c, ms);
                else
                    snapshot.setNull(row, c);
            } else {
                const double jd = sqlite3_column_double(s, rc);
                snapshot.setInt(row, c, int64_t(std::llround((jd - 2440587.5) * 86400000.0)));
            }
            break;
        }
        }
    }
}

} // namespace platform::data
