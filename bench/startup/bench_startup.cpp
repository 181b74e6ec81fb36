// Start-up of the real program: from exec to the main menu's first paint on the X display, on
// generated databases of 2,000 and 20,000 employees with 120 salary months each and 40% of
// the amounts empty, against a bare sqlite3_step loop over the rows start-up reads, measured
// in the same run. Prints the ratios, the growth from the small to the large database and the
// peak memory the data adds against the raw bytes of the values start-up reads.
//
// The program is started unchanged, as a clerk starts it; the benchmark watches the display
// with the DAMAGE extension and takes the moment the server first receives pixels for the
// window captioned "tMain". The program shows the main menu only after every form has loaded
// its data, and it paints the whole window into its backing store before it sends the first
// pixels, so that moment is the main menu on screen. Peak memory is the program's VmHWM at that
// moment; what the data adds is measured against the same program on an empty database.
//
// Run it on a display of its own:  Xvfb :95 -screen 0 1280x1024x24 &
//                                  DISPLAY=:95 build/bench/startup/bench_startup
// Options: --employees N[,N] (default 2000,20000), --rounds R (default 3, the best is kept),
// --keep DIR (build the databases there once and reuse them), --program PATH (another build of
// the program, to compare two builds on the same databases).

#include "common/Records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <poll.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>
#include <xcb/damage.h>
#include <xcb/xcb.h>

// Declared so run can copy this process's environment for the spawned program.
extern char** environ;

using Clock = std::chrono::steady_clock;
using platform::data::FieldDef;

namespace {

// Salary months for each employee; each month adds one m_money row for every employee.
constexpr int Months = 120;
// The chance that any given amount is stored as NULL; at 0.4, about 40% of amounts hold no value.
constexpr double EmptyAmounts = 0.4;

// Prints the message and detail to stderr and exits with status 1. Because it is marked noreturn,
// callers can use it in paths that never return to them.
[[noreturn]] void die(const char* what, const char* detail = "")
{
    std::fprintf(stderr, "bench_startup: %s %s\n", what, detail);
    std::exit(1);
}

void check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        die("sqlite:", sqlite3_errmsg(db));
}

// Converts a steady_clock duration to fractional milliseconds.
double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// --- databases -----------------------------------------------------------------------------

void build(const QString& path, int employees)
{
    QFile schema(QStringLiteral(PELMORA_SOURCE_DIR "/src/resources/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        die("cannot read schema.sql");
    // Removes any earlier file so a rebuild starts from an empty database.
    QFile::remove(path);
    sqlite3* db = nullptr;
    check(sqlite3_open(QFile::encodeName(path).constData(), &db), db);
    // Turns off journaling and synchronous writes while filling the database. The journal mode is
    // set back to DELETE after COMMIT, so the program opens a file in the default rollback mode.
    check(sqlite3_exec(
              db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr),
        db);
    check(sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr), db);
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> cents(0, 9999999);
    std::bernoulli_distribution empty(EmptyAmounts);
    // Draws once to decide on NULL, then draws an amount only when the cell is not empty. The
    // sequence from seed 42 therefore depends on the order of the calls, and it stays the same
    // from run to run.
    const auto bindAmount = [&](sqlite3_stmt* st, int i) {
        if (empty(rng))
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
    for (int e = 0; e < employees; ++e) {
        const QByteArray name = QStringLiteral("員工%1").arg(e).toUtf8();
        const QByteArray number = QByteArray("E") + QByteArray::number(e).rightJustified(5, '0');
        sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, number.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, "工程師", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, "三級", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 5, "研發部", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, "2010-04-01 00:00:00", -1, SQLITE_STATIC);
        // Indices 7 to 9 are u_add1 to u_add3, which go through the same empty-or-amount choice as
        // the salary amounts.
        for (int i = 7; i <= 9; ++i)
            bindAmount(st, i);
        check(sqlite3_step(st), db);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);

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
    for (int m = 0; m < Months; ++m) {
        const QByteArray date = QStringLiteral("%1-%2-01 00:00:00")
                                    .arg(2010 + m / 12)
                                    .arg(m % 12 + 1, 2, 10, QLatin1Char('0'))
                                    .toUtf8();
        for (int e = 0; e < employees; ++e) {
            const QByteArray s = QByteArray("S") + QByteArray::number(++sn).rightJustified(8, '0');
            const QByteArray number
                = QByteArray("E") + QByteArray::number(e).rightJustified(5, '0');
            sqlite3_bind_text(st, 1, s.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, number.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, date.constData(), -1, SQLITE_TRANSIENT);
            if (e % 10 == 0)
                sqlite3_bind_text(st, 4, "加班費另計", -1, SQLITE_STATIC);
            else
                sqlite3_bind_null(st, 4);
            sqlite3_bind_int(st, 5, 22);
            sqlite3_bind_int(st, 6, e % 3);
            sqlite3_bind_int(st, 7, 8);
            for (int i = 8; i <= 7 + 32; ++i)
                bindAmount(st, i);
            check(sqlite3_step(st), db);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    // The mode is restored after COMMIT, once the bulk load is done.
    check(sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// Builds the database of a folder unless a finished one is there already.
void prepare(const QString& folder, int employees)
{
    // Writes the empty "built" marker only after build returns, and build exits the process on a
    // sqlite error, so a half-built folder has no marker and is rebuilt on the next run. With zero
    // employees, the database has the schema and no rows, because the month loop inserts nothing.
    QDir().mkpath(folder);
    const QString done = folder + QStringLiteral("/built");
    const QString path = folder + QStringLiteral("/borvoqel.mdb");
    if (QFileInfo::exists(done) && QFileInfo::exists(path))
        return;
    std::printf("building %d employees x %d months...\n", employees, Months);
    std::fflush(stdout);
    build(path, employees);
    QFile marker(done);
    marker.open(QIODevice::WriteOnly);
}

// --- the bare loop ---------------------------------------------------------------------------

// The statements start-up runs, in its order: the employee form's table, the payroll form's
// salary and employee tables, the employee list's query.
std::vector<QByteArray> startupStatements()
{
    // Builds a SELECT of rowid and every non-calculated field of the record, with each name
    // double-quoted.
    const auto select = [](const std::vector<FieldDef>& record, const char* table) {
        QByteArray sql = "SELECT rowid";
        for (const FieldDef& f : record)
            if (!f.calculated)
                sql += ", \"" + f.name.toUtf8() + '"';
        return sql + " FROM " + table;
    };
    // Reads t_user twice, m_money once and then t_user with SELECT *, so each employee row is
    // counted three times in the totals.
    return { select(employeeRecord(), "t_user"), select(salaryRecord(), "m_money"),
        select(employeeRecord(), "t_user"), "SELECT * FROM t_user" };
}

// Returns the calling thread's processor time in milliseconds.
double cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Bare {
    double ms = 0;
    double cpuMs = 0;
    size_t rows = 0;
    size_t rawBytes = 0; // 8 for a number, the bytes of a text, nothing for an empty cell
};

// Unlike a single-table read, the clock here also covers opening and closing the connection and
// all four statements in turn. rows and rawBytes accumulate across the statements.
Bare bareLoop(const QString& path)
{
    Bare b;
    double sum = 0; // touched so the reads are not optimised away
    const Clock::time_point start = Clock::now();
    const double cpuStart = cpuMs();
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
        db);
    for (const QByteArray& sql : startupStatements()) {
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
                    sum += double(*sqlite3_column_text(st, c));
                    b.rawBytes += size_t(sqlite3_column_bytes(st, c));
                    break;
                default:
                    break;
                }
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    b.ms = ms(Clock::now() - start);
    b.cpuMs = cpuMs() - cpuStart;
    // The checksum is compared so that the reads feeding it are kept.
    if (sum == -1)
        std::printf("?\n");
    return b;
}

// --- the program -----------------------------------------------------------------------------

class Display {
public:
    // Connects to the display named by DISPLAY and takes the first screen's root window. It finds
    // the DAMAGE extension's event base and negotiates version 1.1 before making any damage
    // request. It then selects substructure events on the root, so the creation and mapping of
    // top-level windows reach this connection.
    Display()
    {
        m_conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_conn))
            die("cannot open the display; run under Xvfb with DISPLAY set");
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(m_conn, &xcb_damage_id);
        if (!ext || !ext->present)
            die("the display has no DAMAGE extension");
        // DAMAGE notify events arrive with the extension's first event code plus
        // XCB_DAMAGE_NOTIFY, and run compares against this value.
        m_damageEvent = ext->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(
            m_conn, xcb_damage_query_version(m_conn, 1, 1), nullptr));
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_conn, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_conn);
        m_caption = mainCaption();
    }
    ~Display() { xcb_disconnect(m_conn); }

    struct Result {
        double ms = 0;
        double cpuMs = 0; // the program's processor time, all threads, in 10 ms ticks
        // The program's VmHWM, in kB, read at the moment of the first paint.
        long hwmKb = 0;
    };

    // Starts the program in `folder` and waits for the main menu's first pixels.
    Result run(const QString& folder, const std::string& program)
    {
        // Drops events left from an earlier run, so a stale damage event cannot end this wait.
        drain();
        // Maps each watched window to its damage object; watch creates at most one object per
        // window.
        std::map<xcb_window_t, xcb_damage_damage_t> watched;
        const auto watch = [&](xcb_window_t w) {
            if (watched.count(w))
                return;
            const xcb_damage_damage_t d = xcb_generate_id(m_conn);
            // At the non-empty level the server sends one event when a window's damage first
            // becomes non-empty. This code never subtracts the damage, so that event marks the
            // window's first drawing.
            xcb_damage_create(m_conn, d, w, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            watched[w] = d;
            xcb_flush(m_conn);
        };

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const QByteArray dir = QFile::encodeName(folder);
        // The child starts with the database folder as its working directory.
        posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
        char* argv[] = { const_cast<char*>(program.c_str()), nullptr };
        std::vector<std::string> env;
        // Copies the environment without QT_QPA_PLATFORM and adds QT_QPA_PLATFORM=xcb, so the
        // program draws on this display even if the caller set another platform.
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
                env.emplace_back(*e);
        env.emplace_back("QT_QPA_PLATFORM=xcb");
        std::vector<char*> envp;
        // envp points into the strings held by env, which stays alive until the spawn has
        // returned.
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        pid_t pid = 0;
        // The clock starts just before posix_spawn, so the figure includes creating the process.
        const Clock::time_point start = Clock::now();
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()) != 0)
            die("cannot start", argv[0]);
        posix_spawn_file_actions_destroy(&actions);

        Result result;
        bool painted = false;
        pollfd p { xcb_get_file_descriptor(m_conn), POLLIN, 0 };
        // Each pass gives up after 300 s, stops if the child has exited, waits up to 100 ms for
        // display traffic, and then handles every queued event.
        while (!painted) {
            if (Clock::now() - start > std::chrono::seconds(300))
                die("the main menu did not appear within 300 s");
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                die("the program ended before its main menu appeared");
            poll(&p, 1, 100);
            while (xcb_generic_event_t* ev = xcb_poll_for_event(m_conn)) {
                const Clock::time_point at = Clock::now();
                // Masks off the high bit, which marks events sent by another client, so those
                // match the same types.
                const uint8_t type = ev->response_type & 0x7f;
                if (type == XCB_CREATE_NOTIFY) {
                    auto* c = reinterpret_cast<xcb_create_notify_event_t*>(ev);
                    // Only children of the root window, which are top-level windows, are watched.
                    if (c->parent == m_root)
                        watch(c->window);
                } else if (type == XCB_MAP_NOTIFY) {
                    // Also watches windows on mapping; watch ignores any window that already has a
                    // damage object.
                    watch(reinterpret_cast<xcb_map_notify_event_t*>(ev)->window);
                } else if (type == m_damageEvent && !painted) {
                    auto* d = reinterpret_cast<xcb_damage_notify_event_t*>(ev);
                    // The time was taken when the event was dequeued, before the round trip to
                    // read the title, and that round trip is not counted. A damage event from any
                    // other window is passed over.
                    if (title(d->drawable) == m_caption) {
                        result.ms = ms(at - start);
                        // Samples peak memory and processor time while the program is still
                        // running, before stop ends it.
                        result.hwmKb = peakKb(pid);
                        result.cpuMs = processorMs(pid);
                        painted = true;
                    }
                }
                free(ev);
                if (xcb_connection_has_error(m_conn))
                    die("lost the display");
            }
        }
        for (const auto& [w, d] : watched)
            xcb_damage_destroy(m_conn, d);
        xcb_flush(m_conn);
        // The program is stopped only after all the damage objects have been released.
        stop(pid);
        return result;
    }

private:
    // Reads properties.Caption from the main form's layout file as UTF-8; if the key is missing,
    // the caption is empty.
    static QByteArray mainCaption()
    {
        QFile f(QStringLiteral(PELMORA_SOURCE_DIR "/src/resources/TTMAIN.json"));
        if (!f.open(QIODevice::ReadOnly))
            die("cannot read TTMAIN.json");
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        return o.value(QStringLiteral("properties"))
            .toObject()
            .value(QStringLiteral("Caption"))
            .toString()
            .toUtf8();
    }

    // Asks for WM_NAME of any type, up to 256 four-byte units (1,024 bytes), and returns its raw
    // bytes. It returns an empty array when there is no reply.
    QByteArray title(xcb_window_t w)
    {
        xcb_get_property_reply_t* r = xcb_get_property_reply(m_conn,
            xcb_get_property(m_conn, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr);
        QByteArray t;
        if (r) {
            t = QByteArray(static_cast<const char*>(xcb_get_property_value(r)),
                xcb_get_property_value_length(r));
            free(r);
        }
        return t;
    }

    // Returns the number after "VmHWM:" in the process's status file, in kB. It returns 0 if the
    // file cannot be read or has no such line.
    static long peakKb(pid_t pid)
    {
        QFile f(QStringLiteral("/proc/%1/status").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        return 0;
    }

    static double processorMs(pid_t pid)
    {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray stat = f.readAll();
        // The fields after the command name, which may hold blanks: utime and stime are the
        // 14th and 15th of the line.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        // Skipping to two bytes after the last ')' starts the list at field 3, the state, so
        // indices 11 and 12 are fields 14 and 15. Ticks are divided by the clock rate; for
        // example, 150 ticks at 100 per second give 1,500 ms.
        const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
        return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
    }

    // Ends the program as the session would; kills it if it does not go within ten seconds.
    static void stop(pid_t pid)
    {
        // Sends SIGTERM, then checks up to 1,000 times at 10 ms intervals for the child to exit.
        // After that it sends SIGKILL and waits without a timeout, so the child is reaped in both
        // cases.
        kill(pid, SIGTERM);
        for (int i = 0; i < 1000; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return;
            usleep(10000);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }

    void drain()
    {
        while (xcb_generic_event_t* ev = xcb_poll_for_event(m_conn))
            free(ev);
    }

    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_damageEvent = 0;
    QByteArray m_caption;
};

// Holds the best bare-loop and program figures for one database size.
struct Figures {
    int employees = 0;
    Bare bare;
    Display::Result program;
};

} // namespace

// Any unknown option, or an option with no value after it, prints the usage and returns 2.
// --employees replaces the default sizes with its comma-separated list.
int main(int argc, char** argv)
{
    std::vector<int> sizes { 2000, 20000 };
    int rounds = 3;
    QString keep;
    std::string program = PELMORA_PROGRAM;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--employees" && i + 1 < argc) {
            sizes.clear();
            for (const QByteArray& n : QByteArray(argv[++i]).split(','))
                sizes.push_back(n.toInt());
        } else if (a == "--rounds" && i + 1 < argc) {
            // Values below 1, and text that does not parse (which gives 0), become one round.
            rounds = std::max(1, QByteArray(argv[++i]).toInt());
        } else if (a == "--program" && i + 1 < argc) {
            program = argv[++i];
        } else if (a == "--keep" && i + 1 < argc) {
            keep = QString::fromLocal8Bit(argv[++i]);
        } else {
            std::fprintf(stderr,
                "usage: DISPLAY=:N bench_startup [--employees N[,N]] [--rounds R] [--keep DIR]\n"
                "       [--program PATH]\n");
            return 2;
        }
    }
    QTemporaryDir temporary;
    // A --keep folder is made absolute and survives the run; otherwise the databases live in a
    // temporary folder that is removed on exit.
    const QString root = keep.isEmpty() ? temporary.path() : QDir(keep).absolutePath();
    // Each size has its own subfolder: e0, e2000, e20000.
    const auto folderOf
        = [&](int employees) { return root + QStringLiteral("/e%1").arg(employees); };

    // The display is opened before the databases are built, so a missing display or DAMAGE
    // extension stops the run before the long build.
    Display display;
    // The zero-employee database gives the program's baseline for peak memory and start-up time.
    prepare(folderOf(0), 0);
    for (int n : sizes)
        prepare(folderOf(n), n);

    // Rounds interleave the bare loop and the program so both see the same machine; the best
    // of each is kept.
    Display::Result empty;
    std::vector<Figures> figures(sizes.size());
    for (int r = 0; r < rounds; ++r) {
        const Display::Result e = display.run(folderOf(0), program);
        // Each figure keeps its own minimum, so time, processor time and peak memory may come from
        // different rounds.
        if (r == 0 || e.ms < empty.ms)
            empty.ms = e.ms;
        if (r == 0 || e.cpuMs < empty.cpuMs)
            empty.cpuMs = e.cpuMs;
        empty.hwmKb = r == 0 ? e.hwmKb : std::min(empty.hwmKb, e.hwmKb);
        for (size_t i = 0; i < sizes.size(); ++i) {
            Figures& f = figures[i];
            f.employees = sizes[i];
            const QString folder = folderOf(sizes[i]);
            const Bare b = bareLoop(folder + QStringLiteral("/borvoqel.mdb"));
            if (r == 0 || b.ms < f.bare.ms)
                f.bare.ms = b.ms;
            if (r == 0 || b.cpuMs < f.bare.cpuMs)
                f.bare.cpuMs = b.cpuMs;
            // The counts do not change between rounds because the databases are not modified, so
            // the last round's counts are kept.
            f.bare.rows = b.rows;
            f.bare.rawBytes = b.rawBytes;
            const Display::Result p = display.run(folder, program);
            if (r == 0 || p.ms < f.program.ms)
                f.program.ms = p.ms;
            if (r == 0 || p.cpuMs < f.program.cpuMs)
                f.program.cpuMs = p.cpuMs;
            f.program.hwmKb = r == 0 ? p.hwmKb : std::min(f.program.hwmKb, p.hwmKb);
            std::printf("round %d, %6d employees: bare loop %8.1f ms, main menu %8.1f ms "
                        "(processor %.0f / %.0f ms)\n",
                r + 1, sizes[i], b.ms, p.ms, b.cpuMs, p.cpuMs);
            std::fflush(stdout);
        }
    }

    std::printf("\nempty database: main menu %.1f ms (processor %.0f ms), peak %.1f MB\n", empty.ms,
        empty.cpuMs, empty.hwmKb / 1024.0);
    for (const Figures& f : figures) {
        // Converts the peak memory above the empty database from kB to bytes; for example, 300,000
        // kB against 100,000 kB gives 204,800,000 bytes.
        const double added = (f.program.hwmKb - empty.hwmKb) * 1024.0;
        std::printf("\n%d employees x %d months, %zu rows read at start-up, raw values %.1f MB\n",
            f.employees, Months, f.bare.rows, f.bare.rawBytes / 1048576.0);
        std::printf("  main menu painted %8.1f ms, bare step loop %8.1f ms   ratio %.2f "
                    "(target <= 1.2)\n",
            f.program.ms, f.bare.ms, f.program.ms / f.bare.ms);
        std::printf("  processor time     %8.0f ms, bare step loop    %8.1f ms   ratio %.2f "
                    "(less disturbed by other load)\n",
            f.program.cpuMs, f.bare.cpuMs, f.program.cpuMs / f.bare.cpuMs);
        std::printf("  peak memory %.1f MB, added over the empty database %.1f MB   "
                    "added/raw %.2f (target <= 1.5)\n",
            f.program.hwmKb / 1024.0, added / 1048576.0, added / double(f.bare.rawBytes));
    }
    // Compares the first and last sizes listed, and uses the bare loop's row counts to show how
    // many times more rows start-up read.
    if (figures.size() >= 2) {
        const Figures& a = figures.front();
        const Figures& b = figures.back();
        std::printf("\ngrowth %d -> %d employees (rows x%.1f): main menu x%.2f "
                    "(target <= 10.5 for x10), bare loop x%.2f\n",
            a.employees, b.employees, double(b.bare.rows) / double(a.bare.rows),
            b.program.ms / a.program.ms, b.bare.ms / a.bare.ms);
        std::printf("  processor time: main menu x%.2f, bare loop x%.2f\n",
            b.program.cpuMs / a.program.cpuMs, b.bare.cpuMs / a.bare.cpuMs);
    }
    return 0;
}
