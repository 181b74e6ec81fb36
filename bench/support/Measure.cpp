/*
 * Gathers the readings the benchmarks take and their common exit path for SQLite errors. Processor
 * time comes from clock_gettime for the calling thread and from /proc/<pid>/stat for a whole
 * process, and memory comes from /proc/self/statm and /proc/<pid>/status. Each /proc reader
 * returns 0 when its file cannot be opened.
 */
#include "Measure.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <time.h>
#include <unistd.h>

namespace bench {

void die(const char* what, const char* detail)
{
    std::fprintf(stderr, "%s: %s %s\n", program_invocation_short_name, what, detail);
    std::exit(1);
}

void check(int rc, sqlite3* db)
{
    // SQLITE_DONE and SQLITE_ROW also pass, so a step's result can go through check.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        die("sqlite:", sqlite3_errmsg(db));
}

double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // 2 s and 500000000 ns give 2000 + 500 = 2500 ms.
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

size_t residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    // The second statm field is resident pages; 1000 pages of 4096 bytes give 4096000 bytes.
    return size_t(fields.value(1).toULongLong()) * size_t(sysconf(_SC_PAGESIZE));
}

long peakKb(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

double processorMs(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray stat = f.readAll();
    // The fields after the command name, which may hold blanks: utime and stime are the 14th
    // and 15th of the line.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // Skipping ") " starts the list at the 3rd field, so the 14th and 15th are indices 11 and 12;
    // 250 ticks at 100 per second give 2500 ms.
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

} // namespace bench
