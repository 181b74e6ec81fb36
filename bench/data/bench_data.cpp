// Builds a payroll database in a temporary folder (2,000 employees with 120 salary records
// each, and one a tenth of that size), then prints, as ratios against baselines of the same run:
//  - opening the salary table against a bare sqlite3_step loop over the same rows and columns;
//  - one master-detail switch and one salary-number search at both sizes;
//  - the snapshot's memory against the raw bytes of the values it holds.

#include "common/Records.h"
#include "common/TotalsRule.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <random>
#include <sqlite3.h>
#include <unistd.h>

using namespace platform::data;

namespace {

// Ends the process with status 1 on any sqlite result other than OK, DONE or ROW, after printing
// the connection's last error message. Every exec, prepare and step in build goes through it, so a
// schema or insert that sqlite rejects stops the run before anything is timed.
void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Creates the tables from the project's schema.sql, then fills them in one transaction:
// `employees` rows of t_user, then `months` × `employees` rows of m_money. The full size gives
// 2,000 × 120 = 240,000 salary rows and the tenth gives 24,000. The generator's seed is fixed, so
// every run writes the same amounts.
void build(const QString& path, int employees, int months)
{
    QFile schema(QStringLiteral(PELMORA_SOURCE_DIR "/src/resources/schema.sql"));
    schema.open(QIODevice::ReadOnly);
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db), db);
    check(sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr), db);
    // Wraps every insert in one transaction, which is committed once at the end; without it sqlite
    // would commit each step on its own.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    std::mt19937 rng(42);
    // Amounts are drawn as whole cents from 0 to 9,999,999 and stored divided by 100, so they
    // range from 0.00 to 99,999.99.
    std::uniform_int_distribution<int> cents(0, 9999999);
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db,
              "INSERT INTO t_user (u_name, u_number, u_title, u_indate, u_add1) VALUES (?, ?, ?, "
              "?, ?)",
              -1, &st, nullptr),
        db);
    for (int e = 0; e < employees; ++e) {
        const QByteArray name = QStringLiteral("員工%1").arg(e).toUtf8();
        // The employee number is E followed by the index padded to five digits; for example,
        // employee 42 becomes E00042. These buffers are rebuilt on each pass, so they are bound
        // with SQLITE_TRANSIENT, which makes sqlite copy them. The literal title and date are
        // bound as SQLITE_STATIC.
        const QByteArray number = QByteArray("E") + QByteArray::number(e).rightJustified(5, '0');
        sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, number.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, "工程師", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, "2010-04-01 00:00:00", -1, SQLITE_STATIC);
        // u_add1 takes the index modulo 7, so it cycles through 0 to 6.
        sqlite3_bind_double(st, 5, e % 7);
        check(sqlite3_step(st), db);
        // Resetting lets the one prepared statement be stepped again with the next row's bindings.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);

    // Assembles 39 columns with a placeholder each: seven fixed columns, then m_i1–m_i9 and
    // m_u1–m_u9 (18), then m_di1–m_di7 and m_du1–m_du7 (14). The last 32 are the amounts, bound at
    // indices 8 to 39.
    QByteArray sql
        = "INSERT INTO m_money (m_sn, m_number, m_date, m_note, m_day, m_offday, m_freeday";
    QByteArray values = "?, ?, ?, ?, ?, ?, ?";
    for (const char* prefix : { "m_i", "m_u" })
        for (int i = 1; i <= 9; ++i) {
            sql += QByteArray(", ") + prefix + QByteArray::number(i);
            values += ", ?";
        }
    for (const char* prefix : { "m_di", "m_du" })
        for (int i = 1; i <= 7; ++i) {
            sql += QByteArray(", ") + prefix + QByteArray::number(i);
            values += ", ?";
        }
    sql += ") VALUES (" + values + ")";
    check(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), db);
    int sn = 0;
    // Month by month, as a clerk enters them: the rows of one employee lie far apart.
    for (int m = 0; m < months; ++m) {
        // Month m becomes year 2010 + m/12 and month m%12 + 1, zero-padded; for example, m = 13
        // gives 2011-02-01 00:00:00.
        const QByteArray date = QStringLiteral("%1-%2-01 00:00:00")
                                    .arg(2010 + m / 12)
                                    .arg(m % 12 + 1, 2, 10, QLatin1Char('0'))
                                    .toUtf8();
        for (int e = 0; e < employees; ++e) {
            // Salary numbers count up from S00000001 in insertion order, so the n-th row holds S
            // plus n padded to eight digits. measure relies on this when it picks numbers from 1
            // to the row count, because each pick then names an existing row.
            const QByteArray s = QByteArray("S") + QByteArray::number(++sn).rightJustified(8, '0');
            const QByteArray number
                = QByteArray("E") + QByteArray::number(e).rightJustified(5, '0');
            sqlite3_bind_text(st, 1, s.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, number.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, date.constData(), -1, SQLITE_TRANSIENT);
            // Every tenth employee gets a note and the rest leave m_note NULL; the bare loop
            // counts NULL cells as zero bytes.
            if (e % 10 == 0)
                sqlite3_bind_text(st, 4, "加班費另計", -1, SQLITE_STATIC);
            else
                sqlite3_bind_null(st, 4);
            sqlite3_bind_int(st, 5, 22);
            // m_offday cycles through 0, 1 and 2 with the employee index, while m_day and
            // m_freeday stay fixed.
            sqlite3_bind_int(st, 6, e % 3);
            sqlite3_bind_int(st, 7, 8);
            // Indices 8 to 39 are the 32 amount columns in the order the column list was built.
            for (int i = 8; i <= 7 + 32; ++i)
                sqlite3_bind_double(st, i, cents(rng) / 100.0);
            check(sqlite3_step(st), db);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// Resident memory of this process: the snapshot's large columns are mappings of their own,
// which the heap's statistics do not see.
size_t residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm is the count of resident pages, which is multiplied by the page
    // size to give bytes. A file that cannot be read yields 0.
    const QList<QByteArray> fields = f.readAll().split(' ');
    return size_t(fields.value(1).toULongLong()) * size_t(sysconf(_SC_PAGESIZE));
}

struct Baseline {
    double ms = 0;
    // Counts 8 bytes for each integer or float cell and the byte length of each text cell; NULL
    // cells add nothing.
    size_t rawBytes = 0;
    size_t rows = 0;
    double checksum = 0;
};

// A bare read of the rows the salary table reads: every column, by its storage class.
Baseline bareStepLoop(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Selects rowid plus every non-calculated field of salaryRecord, each name double-quoted and
    // in the record's order, so the loop reads the same stored columns the salary table reads.
    QByteArray sql = "SELECT rowid";
    for (const FieldDef& f : salaryRecord())
        if (!f.calculated)
            sql += ", \"" + f.name.toUtf8() + '"';
    sql += " FROM m_money";
    Baseline b;
    QElapsedTimer timer;
    // The clock starts after the connection is open, so it covers statement preparation and the
    // stepping but not the open itself.
    timer.start();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    const int n = sqlite3_column_count(st);
    double sum = 0; // touched so the reads are not optimised away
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
                // Only the first byte of a text cell enters the checksum, while its full length
                // still counts toward rawBytes.
                sum += double(*sqlite3_column_text(st, c));
                b.rawBytes += size_t(sqlite3_column_bytes(st, c));
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(st);
    b.ms = double(timer.nsecsElapsed()) / 1e6;
    b.checksum = sum;
    sqlite3_close(db);
    return b;
}

// Gives applyTotalsRule a getter and a setter that reach the dataset's fields by Latin-1 name.
// measure installs this as the salary table's calculated-fields handler.
void totals(Dataset& ds)
{
    applyTotalsRule([&](const char* f) { return ds.fieldByName(QString::fromLatin1(f)).asFloat(); },
        [&](const char* f, double v) { ds.fieldByName(QString::fromLatin1(f)).setAsFloat(v); });
}

struct Figures {
    double bareMs = 0, openMs = 0;
    size_t rows = 0, raw = 0, snapshot = 0, heap = 0;
    double switchUs = 0, locateUs = 0, employeeLocateUs = 0, firstLocateMs = 0;
};

// Switches the working directory to the folder, which stays changed after the call. The run order
// is: the best of three bare loops, the best of three opens of the salary table, then
// master-detail switches, salary-number searches and employee-number searches on the open tables.
Figures measure(const QString& folder, int employees)
{
    Figures f;
    QDir::setCurrent(folder);
    const QString path = folder + QStringLiteral("/borvoqel.mdb");
    Baseline best;
    // Keeps the fastest of three runs, and takes its row and byte counts along with its time.
    // These counts are the same on each run because the data does not change.
    for (int i = 0; i < 3; ++i) {
        const Baseline b = bareStepLoop(path);
        if (i == 0 || b.ms < best.ms)
            best = b;
    }
    f.bareMs = best.ms;
    f.rows = best.rows;
    f.raw = best.rawBytes;
    if (best.checksum == -1) // keeps the baseline's reads from being optimised away
        std::printf("?\n");

    Table salaries;
    salaries.setObjectName(QStringLiteral("ADOTable1"));
    salaries.setConnectionString(QString::fromLatin1(ConnectionSetting));
    salaries.setTableName(QStringLiteral("m_money"));
    salaries.setIndexFieldNames(QStringLiteral("m_number"));
    salaries.setFieldDefs(salaryRecord());
    salaries.onCalcFields = totals;
    for (int i = 0; i < 3; ++i) {
        // Each round closes the table and hands freed heap back to the system with malloc_trim
        // before sampling resident memory, so the growth measured across open belongs to that
        // open. openMs keeps the fastest round, while heap keeps the growth of the last round.
        salaries.close();
        malloc_trim(0);
        const size_t before = residentBytes();
        QElapsedTimer timer;
        timer.start();
        salaries.open();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (i == 0 || ms < f.openMs)
            f.openMs = ms;
        f.heap = residentBytes() - before;
    }
    f.snapshot = salaries.memoryBytes();

    Table staff;
    staff.setObjectName(QStringLiteral("ADOTable2"));
    staff.setConnectionString(QString::fromLatin1(ConnectionSetting));
    staff.setTableName(QStringLiteral("t_user"));
    staff.setIndexFieldNames(QStringLiteral("u_number"));
    staff.setFieldDefs(employeeRecord());
    DataSource source;
    source.setDataSet(&staff);
    // Makes salaries the detail of staff through the DataSource, linked on u_number. Each
    // staff.next below moves the master, and the detail follows it.
    salaries.setMasterSource(&source);
    salaries.setMasterFields(QStringLiteral("u_number"));
    staff.open();

    // Stops one short of the row count so next never steps past the last employee: 199 switches at
    // the tenth and 1,000 at full size. The result is the average microseconds per switch.
    const int switches = std::min(employees - 1, 1000);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < switches; ++i)
        staff.next();
    f.switchUs = double(timer.nsecsElapsed()) / 1e3 / switches;

    timer.start();
    // No generated number matches S0, because those numbers are S followed by eight digits. So
    // this first timed call measures building the search order plus one search that finds nothing.
    salaries.locateInSnapshot(
        QStringLiteral("m_sn"), QStringLiteral("S0")); // builds the search order
    f.firstLocateMs = double(timer.nsecsElapsed()) / 1e6;
    std::mt19937 rng(7);
    // Draws from 1 to the row count, so every searched number exists; at full size that range is 1
    // to 240,000.
    std::uniform_int_distribution<int> pick(1, int(f.rows));
    const int locates = 1000;
    timer.start();
    for (int i = 0; i < locates; ++i)
        salaries.locateInSnapshot(QStringLiteral("m_sn"),
            QByteArray("S" + QByteArray::number(pick(rng)).rightJustified(8, '0')));
    f.locateUs = double(timer.nsecsElapsed()) / 1e3 / locates;
    // Draws indices that build wrote, padded the same way, so every employee-number search targets
    // an existing row.
    std::uniform_int_distribution<int> who(0, employees - 1);
    timer.start();
    for (int i = 0; i < locates; ++i)
        staff.locate(QStringLiteral("u_number"),
            QByteArray("E" + QByteArray::number(who(rng)).rightJustified(5, '0')));
    f.employeeLocateUs = double(timer.nsecsElapsed()) / 1e3 / locates;
    return f;
}

} // namespace

// Builds both databases before measuring anything, then measures the tenth first and the full size
// second. Every printed ratio compares figures taken in this same process.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir full, tenth;
    std::printf("building databases...\n");
    build(full.filePath(QStringLiteral("borvoqel.mdb")), 2000, 120);
    build(tenth.filePath(QStringLiteral("borvoqel.mdb")), 200, 120);

    const Figures small = measure(tenth.path(), 200);
    const Figures big = measure(full.path(), 2000);

    std::printf("\nsalary table, %zu rows (a tenth: %zu rows)\n", big.rows, small.rows);
    std::printf("open, index m_number:        %8.1f ms, bare sqlite3_step loop %8.1f ms   ratio "
                "%.2f (target <= 2)\n",
        big.openMs, big.bareMs, big.openMs / big.bareMs);
    std::printf(
        "  at a tenth:                %8.1f ms, bare loop %8.1f ms              ratio %.2f\n",
        small.openMs, small.bareMs, small.openMs / small.bareMs);
    std::printf("master-detail switch:        %8.2f us (a tenth: %.2f us)             growth %.2f "
                "(target ~1, < 1000 us)\n",
        big.switchUs, small.switchUs, big.switchUs / small.switchUs);
    std::printf(
        "salary-number search:        %8.2f us (a tenth: %.2f us)             growth %.2f\n",
        big.locateUs, small.locateUs, big.locateUs / small.locateUs);
    std::printf("  first search (builds order) %7.1f ms (a tenth: %.1f ms)\n", big.firstLocateMs,
        small.firstLocateMs);
    std::printf(
        "employee-number search:      %8.2f us (a tenth: %.2f us)             growth %.2f\n",
        big.employeeLocateUs, small.employeeLocateUs,
        big.employeeLocateUs / small.employeeLocateUs);
    std::printf(
        "snapshot memory:             %8.1f MB counted, %8.1f MB resident growth at open, raw "
        "values %8.1f MB\n",
        big.snapshot / 1048576.0, big.heap / 1048576.0, big.raw / 1048576.0);
    std::printf("  ratio counted/raw %.2f, resident/raw %.2f (target <= 2)\n",
        double(big.snapshot) / double(big.raw), double(big.heap) / double(big.raw));
    return 0;
}
