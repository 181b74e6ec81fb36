/*
 * Times a plain sqlite3 pass over the rows a benchmark reads, giving the baseline it is compared
 * with. selectStored builds the statement for one table, and bareRead opens the file, steps
 * through every statement, and counts rows and raw bytes while summing a value from each cell.
 */
#include "BareRead.h"

#include "Measure.h"

#include <QFile>
#include <cstdio>
#include <sqlite3.h>

namespace bench {

QByteArray selectStored(const std::vector<platform::data::FieldDef>& record, const char* table)
{
    // rowid comes first, then each non-calculated field quoted as an identifier; a record of name
    // and a calculated total gives SELECT rowid, "name" FROM table.
    QByteArray sql = "SELECT rowid";
    for (const platform::data::FieldDef& f : record)
        if (!f.calculated)
            sql += ", \"" + f.name.toUtf8() + '"';
    return sql + " FROM " + table;
}

BareRead bareRead(const QString& path, const std::vector<QByteArray>& statements, TimeOpen timeOpen)
{
    BareRead b;
    double sum = 0; // touched so the reads are not optimised away
    Clock::time_point start = Clock::now();
    double cpuStart = threadCpuMs();
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
        db);
    // With TimeOpen::No the clocks restart after opening, which leaves the open out; they are also
    // stopped before sqlite3_close, which leaves the close out.
    if (timeOpen == TimeOpen::No) {
        start = Clock::now();
        cpuStart = threadCpuMs();
    }
    for (const QByteArray& sql : statements) {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), db);
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++b.rows;
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    sum += double(sqlite3_column_int64(st, c));
                    b.rawBytes += 8;
                    break;
                case SQLITE_FLOAT:
                    sum += sqlite3_column_double(st, c);
                    b.rawBytes += 8;
                    break;
                case SQLITE_TEXT:
                    // The first byte of the text stands for the whole cell; an empty text gives
                    // its terminating zero.
                    sum += double(*sqlite3_column_text(st, c));
                    b.rawBytes += size_t(sqlite3_column_bytes(st, c));
                    break;
                // NULL and blob cells add to neither the sum nor rawBytes.
                default:
                    break;
                }
            }
        }
        sqlite3_finalize(st);
    }
    if (timeOpen == TimeOpen::No) {
        b.ms = ms(Clock::now() - start);
        b.cpuMs = threadCpuMs() - cpuStart;
    }
    sqlite3_close(db);
    if (timeOpen == TimeOpen::Yes) {
        b.ms = ms(Clock::now() - start);
        b.cpuMs = threadCpuMs() - cpuStart;
    }
    // Comparing the sum uses its value, so the column reads cannot be skipped; it prints only if
    // the total is exactly -1.
    if (sum == -1)
        std::printf("?\n");
    return b;
}

} // namespace bench
