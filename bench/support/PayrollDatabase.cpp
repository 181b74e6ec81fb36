/*
 * Builds a payroll SQLite file for the benchmarks from a PayrollShape. It runs the schema from the
 * source tree, then inserts one t_user row per employee and, for each month, one m_money row per
 * employee, all in one transaction. A single seeded generator feeds every random amount in binding
 * order, so the seed and the order of the binds fix the amounts. Errors go through check or die,
 * which end the process.
 */
#include "PayrollDatabase.h"

#include "Measure.h"

#include <QFile>
#include <random>
#include <sqlite3.h>

namespace bench {

namespace {

QByteArray employeeNumber(int n, int digits)
{
    // rightJustified pads but never cuts, so 42 with 5 digits is E00042 while 123456 stays
    // E123456.
    return QByteArray("E") + QByteArray::number(n).rightJustified(digits, '0');
}

void bindTextOrNull(sqlite3_stmt* st, int i, const QByteArray& text)
{
    // An empty value binds NULL rather than an empty string; SQLITE_TRANSIENT makes SQLite copy
    // the text.
    if (text.isEmpty())
        sqlite3_bind_null(st, i);
    else
        sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

} // namespace

void generatePayroll(const QString& path, const PayrollShape& shape)
{
    QFile schema(QStringLiteral(PELMORA_SOURCE_DIR "/src/resources/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        die("cannot read schema.sql");
    // The old file is removed first so the schema runs on an empty database.
    QFile::remove(path);
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db), db);
    if (shape.fastWrites)
        check(sqlite3_exec(
                  db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr),
            db);
    // sqlite3_exec runs every statement of schema.sql in turn.
    check(sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr), db);
    // One transaction wraps all the inserts and is committed at the end.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);

    std::mt19937 rng(shape.seed);
    std::uniform_int_distribution<int> cents(0, 9999999);
    std::bernoulli_distribution empty(shape.emptyAmounts);
    // rng is captured by reference, so each call advances the shared generator and the order of
    // the binds decides which amount lands in which cell.
    const auto bindAmount = [&](sqlite3_stmt* st, int i) {
        if (shape.emptyAmounts > 0 && empty(rng))
            sqlite3_bind_null(st, i);
        else
            sqlite3_bind_double(st, i, cents(rng) / 100.0);
    };

    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db,
              "INSERT INTO t_user (u_name, u_number, u_title, u_lv, u_class, u_indate, u_add1, "
              "u_add2, u_add3) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
              -1, &st, nullptr),
        db);
    for (int e = 0; e < shape.employees; ++e) {
        // The product is widened to 64 bits before the modulo; with 10 employees, row 3 becomes
        // 23757 mod 10 = 7.
        const int n = shape.shuffledNumbers ? int((qint64(e) * 7919) % shape.employees) : e;
        const QByteArray name = QStringLiteral("員工%1").arg(e).toUtf8();
        const QByteArray number = employeeNumber(n, shape.numberDigits);
        sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, number.constData(), -1, SQLITE_TRANSIENT);
        // String literals outlive the statement, so SQLITE_STATIC binds them without a copy.
        sqlite3_bind_text(st, 3, "工程師", -1, SQLITE_STATIC);
        bindTextOrNull(st, 4, shape.grade);
        bindTextOrNull(st, 5, shape.department);
        sqlite3_bind_text(st, 6, "2010-04-01 00:00:00", -1, SQLITE_STATIC);
        if (shape.randomAllowances) {
            for (int i = 7; i <= 9; ++i)
                bindAmount(st, i);
        } else {
            sqlite3_bind_double(st, 7, e % 7);
            sqlite3_bind_null(st, 8);
            sqlite3_bind_null(st, 9);
        }
        check(sqlite3_step(st), db);
        // reset lets the prepared insert run again, and the next row binds every parameter anew.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);

    // The salary columns one by one: the seven plain ones, then 32 amounts.
    QByteArray sql
        = "INSERT INTO m_money (m_sn, m_number, m_date, m_note, m_day, m_offday, m_freeday";
    QByteArray values = "?, ?, ?, ?, ?, ?, ?";
    // Adds m_i1..m_i9 and m_u1..m_u9, 18 columns.
    for (const char* prefix : { "m_i", "m_u" })
        for (int i = 1; i <= 9; ++i) {
            sql += QByteArray(", ") + prefix + QByteArray::number(i);
            values += ", ?";
        }
    // Adds m_di1..m_di7 and m_du1..m_du7, 14 more, which makes the 32 amounts that follow the
    // seven plain columns.
    for (const char* prefix : { "m_di", "m_du" })
        for (int i = 1; i <= 7; ++i) {
            sql += QByteArray(", ") + prefix + QByteArray::number(i);
            values += ", ?";
        }
    sql += ") VALUES (" + values + ")";
    check(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), db);
    // sn keeps counting across months, giving unique serials S00000001, S00000002 and so on.
    int sn = 0;
    // Month by month, as a clerk enters them: the rows of one employee lie far apart.
    for (int m = 0; m < shape.months; ++m) {
        // Month 13 gives 2011-02-01 00:00:00: the year is 2010 + 13/12 and the month is 13%12 + 1,
        // padded to two digits.
        const QByteArray date = QStringLiteral("%1-%2-01 00:00:00")
                                    .arg(2010 + m / 12)
                                    .arg(m % 12 + 1, 2, 10, QLatin1Char('0'))
                                    .toUtf8();
        for (int e = 0; e < shape.employees; ++e) {
            const QByteArray s = QByteArray("S") + QByteArray::number(++sn).rightJustified(8, '0');
            const QByteArray number = employeeNumber(e, shape.numberDigits);
            sqlite3_bind_text(st, 1, s.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, number.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, date.constData(), -1, SQLITE_TRANSIENT);
            // Every tenth employee (0, 10, 20, …) gets the note; the rest leave it NULL.
            if (e % 10 == 0)
                sqlite3_bind_text(st, 4, "加班費另計", -1, SQLITE_STATIC);
            else
                sqlite3_bind_null(st, 4);
            sqlite3_bind_int(st, 5, 22);
            sqlite3_bind_int(st, 6, e % 3);
            sqlite3_bind_int(st, 7, 8);
            // Parameters 8 to 39 are the 32 amounts, matching the column list built above.
            for (int i = 8; i <= 7 + 32; ++i)
                bindAmount(st, i);
            check(sqlite3_step(st), db);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    if (shape.fastWrites)
        check(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

} // namespace bench
