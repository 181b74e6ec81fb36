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

namespace {

// Reads each cell of the current row as its snapshot column's type into a sink: null(c),
// integer(c, v), real(c, v) or text(c, utf8, length).
template <class Sink>
void readRow(sqlite3_stmt* s, const std::vector<int>& map, const Snapshot& snapshot, Sink&& sink)
{
    for (int c = 0; c < int(map.size()); ++c) {
        const int rc = map[size_t(c)];
        const int t = sqlite3_column_type(s, rc);
        if (t == SQLITE_NULL) {
            sink.null(c);
            continue;
        }
        switch (snapshot.type(c)) {
        case Snapshot::Type::Int:
            sink.integer(c, sqlite3_column_int64(s, rc));
            break;
        case Snapshot::Type::Real:
            sink.real(c, sqlite3_column_double(s, rc));
            break;
        case Snapshot::Type::Text: {
            // The text first, then its length: SQLite's order for a value it converts.
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, rc));
            sink.text(c, p, size_t(sqlite3_column_bytes(s, rc)));
            break;
        }
        case Snapshot::Type::DateTime: {
            if (t == SQLITE_TEXT) {
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, rc));
                int64_t ms = 0;
                if (datetime::parseIso(p, size_t(sqlite3_column_bytes(s, rc)), ms))
                    sink.integer(c, ms);
                else
                    sink.null(c);
            } else {
                const double jd = sqlite3_column_double(s, rc);
                sink.integer(c, int64_t(std::llround((jd - 2440587.5) * 86400000.0)));
            }
            break;
        }
        }
    }
}

} // namespace

void RowReader::store(Snapshot& snapshot, uint32_t row) const
{
    struct Overwrite {
        Snapshot& s;
        uint32_t row;
        void null(int c) { s.setNull(row, c); }
        void integer(int c, int64_t v) { s.setInt(row, c, v); }
        void real(int c, double v) { s.setReal(row, c, v); }
        void text(int c, const char* p, size_t n) { s.setText(row, c, p, n); }
    };
    readRow(m_statement.handle(), m_map, snapshot, Overwrite { snapshot, row });
}

void RowReader::append(Snapshot& snapshot, int64_t rowid) const
{
    struct Append {
        Snapshot& s;
        void null(int) { }
        void integer(int c, int64_t v) { s.appendInt(c, v); }
        void real(int c, double v) { s.appendReal(c, v); }
        void text(int c, const char* p, size_t n) { s.appendText(c, p, n); }
    };
    snapshot.appendRow(rowid);
    readRow(m_statement.handle(), m_map, snapshot, Append { snapshot });
}

} // namespace platform::data
