#include "RowReader.h"

#include "Connection.h"
#include "DateTime.h"

#include <QDateTime>
#include <cmath>
#include <sqlite3.h>

namespace platform::data {

RowReader::RowReader(const Statement& statement, const QStringList& columns, int first)
    : m_statement(statement)
    , m_map(size_t(columns.size()), -1)
{
    const std::vector<ColumnInfo> result = statement.columns();
    for (int j = 0; j < columns.size(); ++j) {
        for (int c = first; c < int(result.size()); ++c) {
            if (result[size_t(c)].name.compare(columns[j], Qt::CaseInsensitive) == 0) {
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

// Reads each cell of the current row into a sink: a cell of its column's own storage class as
// integer(c, v), real(c, v) or text(c, utf8, length); an empty cell as null(c); any other as
// other(c, resultColumn, storageClass).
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
            if (t == SQLITE_INTEGER)
                sink.integer(c, sqlite3_column_int64(s, rc));
            else
                sink.other(c, rc, t);
            break;
        case Snapshot::Type::Real:
            if (t == SQLITE_FLOAT)
                sink.real(c, sqlite3_column_double(s, rc));
            else
                sink.other(c, rc, t);
            break;
        case Snapshot::Type::Text:
            if (t == SQLITE_TEXT) {
                // The text first, then its length: SQLite's order for a value it converts.
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, rc));
                sink.text(c, p, size_t(sqlite3_column_bytes(s, rc)));
            } else {
                sink.other(c, rc, t);
            }
            break;
        case Snapshot::Type::DateTime: {
            int64_t ms = 0;
            if (t == SQLITE_TEXT
                && datetime::parseIsoExactly(
                    reinterpret_cast<const char*>(sqlite3_column_text(s, rc)),
                    size_t(sqlite3_column_bytes(s, rc)), ms))
                sink.integer(c, ms);
            else
                sink.other(c, rc, t);
            break;
        }
        }
    }
}

} // namespace

void RowReader::store(Snapshot& snapshot, uint32_t row) const
{
    struct Overwrite {
        const RowReader& reader;
        Snapshot& s;
        uint32_t row;
        void null(int c) { s.setNull(row, c); }
        void integer(int c, int64_t v) { s.setInt(row, c, v); }
        void real(int c, double v) { s.setReal(row, c, v); }
        void text(int c, const char* p, size_t n) { s.setText(row, c, p, n); }
        void other(int c, int rc, int t) { reader.storeOther(s, row, c, rc, t); }
    };
    snapshot.forgetStored(row);
    readRow(m_statement.handle(), m_map, snapshot, Overwrite { *this, snapshot, row });
}

void RowReader::append(Snapshot& snapshot, int64_t rowid) const
{
    // The cells of a new row are empty: each is filled once, at the end of its column.
    struct Append {
        const RowReader& reader;
        Snapshot& s;
        uint32_t row;
        void null(int) { }
        void integer(int c, int64_t v) { s.appendInt(c, v); }
        void real(int c, double v) { s.appendReal(c, v); }
        void text(int c, const char* p, size_t n) { s.appendText(c, p, n); }
        void other(int c, int rc, int t) { reader.storeOther(s, row, c, rc, t); }
    };
    const uint32_t row = snapshot.appendRow(rowid);
    readRow(m_statement.handle(), m_map, snapshot, Append { *this, snapshot, row });
}

void RowReader::storeOther(Snapshot& snapshot, uint32_t row, int c, int rc, int t) const
{
    const QVariant stored = m_statement.exactValue(rc);
    switch (snapshot.type(c)) {
    case Snapshot::Type::Int:
        // A whole number stored as a real compares equal to the integer: nothing to keep.
        if (t == SQLITE_FLOAT) {
            const double d = stored.toDouble();
            if (std::trunc(d) == d && std::fabs(d) < 9.0e18) {
                snapshot.setInt(row, c, int64_t(d));
                return;
            }
        }
        snapshot.setNull(row, c);
        break;
    case Snapshot::Type::Real:
        if (t == SQLITE_INTEGER) {
            const qlonglong i = stored.toLongLong();
            snapshot.setReal(row, c, double(i));
            if (std::fabs(double(i)) < 9.0e15) // exactly a double: compares equal
                return;
            break;
        }
        snapshot.setNull(row, c);
        break;
    case Snapshot::Type::Text: {
        const QByteArray text
            = t == SQLITE_BLOB ? stored.toByteArray() : stored.toString().toUtf8();
        snapshot.setText(row, c, text.constData(), size_t(text.size()));
        break;
    }
    case Snapshot::Type::DateTime: {
        int64_t ms = 0;
        const QByteArray bytes = t == SQLITE_TEXT ? stored.toString().toUtf8() : QByteArray();
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
            // A Julian day number, as SQLite's date functions read it.
            const double jd = stored.toDouble();
            if (datetime::julianDayToMsecs(jd, ms))
                snapshot.setInt(row, c, ms);
            else
                snapshot.setNull(row, c);
        } else if (t == SQLITE_TEXT
            && datetime::parseIso(bytes.constData(), size_t(bytes.size()), ms)
            && datetime::inRange(ms)) {
            // Written more finely than a millisecond: shows the moment up to the millisecond.
            snapshot.setInt(row, c, ms);
        } else if (t == SQLITE_TEXT) {
            // A moment with a time zone shows as the local wall clock; other text is no date.
            QString iso = stored.toString().trimmed();
            if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
                iso[10] = QLatin1Char('T');
            const QDateTime moment = QDateTime::fromString(iso, Qt::ISODateWithMs);
            if (moment.isValid() && moment.timeSpec() != Qt::LocalTime
                && datetime::inRange(datetime::fromDateTime(moment.toLocalTime())))
                snapshot.setInt(row, c, datetime::fromDateTime(moment.toLocalTime()));
            else
                snapshot.setNull(row, c);
        } else {
            snapshot.setNull(row, c);
        }
        break;
    }
    }
    snapshot.keepStored(row, c, stored);
}

} // namespace platform::data
