/*
 * Gives each test a fresh SQLite file, named as the program's connection string expects, inside a
 * temporary directory that becomes the working directory while the fixture lives. It also offers
 * small statement helpers, employee-table builders and a TZ override. The constructor runs the
 * program's own schema first and then switches directories; the destructor closes the file and
 * switches back. prepare underlies exec, rows, scalar and text: it runs every statement but the
 * last and returns the last one for the caller to step.
 */
#include "DataFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <ctime>
#include <sqlite3.h>

namespace fixture {

const char* connectionString()
{
    // The Data Source names the same relative file that Database creates, and it resolves there
    // because Database makes its directory the working one.
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=borvoqel.mdb;Persist Security Info=False";
}

namespace {
QString programSchema()
{
    QFile schema(QStringLiteral(PELMORA_SOURCE_DIR "/src/resources/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        qFatal("schema.sql not readable");
    return QString::fromUtf8(schema.readAll());
}
}

Database::Database()
    : Database(programSchema())
{
}

Database::Database(const QString& schema)
{
    // Saved before anything else, so the destructor can always return to it.
    m_oldCwd = QDir::currentPath();
    m_path = m_dir.filePath(QStringLiteral("borvoqel.mdb"));
    if (sqlite3_open(QFile::encodeName(m_path).constData(), &m_db) != SQLITE_OK)
        qFatal("cannot create the test database");
    exec(schema);
    // Done only after the schema has run, so a schema failure never leaves the process in the
    // temporary directory.
    QDir::setCurrent(m_dir.path());
}

Database::~Database()
{
    sqlite3_close(m_db);
    QDir::setCurrent(m_oldCwd);
}

void Database::exec(const QString& sql, const QVariantList& values)
{
    sqlite3_stmt* st = prepare(sql, values);
    // A null statement means the SQL held nothing to run.
    if (!st)
        return;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) { }
    sqlite3_finalize(st);
    // Anything but SQLITE_DONE, for example a constraint failure, aborts the run with the
    // statement and SQLite's message.
    if (rc != SQLITE_DONE)
        qFatal("%s: %s", qPrintable(sql), sqlite3_errmsg(m_db));
}

QList<QVariantList> Database::rows(const QString& sql, const QVariantList& values)
{
    QList<QVariantList> result;
    sqlite3_stmt* st = prepare(sql, values);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QVariantList row;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            // Types are taken per cell, so one column can give different QVariant types on
            // different rows; any type not handled above, including blobs, is read as text.
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                row << QVariant();
                break;
            case SQLITE_INTEGER:
                row << QVariant(qlonglong(sqlite3_column_int64(st, c)));
                break;
            case SQLITE_FLOAT:
                row << QVariant(sqlite3_column_double(st, c));
                break;
            default:
                row << QVariant(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
            }
        }
        result << row;
    }
    sqlite3_finalize(st);
    return result;
}

QVariant Database::scalar(const QString& sql, const QVariantList& values)
{
    const auto r = rows(sql, values);
    // A query with no rows gives a null QVariant.
    return r.isEmpty() ? QVariant() : r.first().value(0);
}

sqlite3_stmt* Database::prepare(const QString& sql, const QVariantList& values)
{
    // Several statements (the schema) run one by one.
    QByteArray text = sql.toUtf8();
    const char* tail = text.constData();
    sqlite3_stmt* st = nullptr;
    for (;;) {
        if (sqlite3_prepare_v2(m_db, tail, -1, &st, &tail) != SQLITE_OK)
            qFatal("%s: %s", qPrintable(sql), sqlite3_errmsg(m_db));
        // Stops at the last statement in the text, or when only whitespace follows it.
        if (!st || !*tail || QByteArray(tail).trimmed().isEmpty())
            break;
        // Earlier statements are stepped to completion and finalized here, so the values below
        // bind only to the last statement.
        while (sqlite3_step(st) == SQLITE_ROW) { }
        sqlite3_finalize(st);
    }
    for (int i = 0; st && i < values.size(); ++i) {
        const QVariant& v = values[i];
        if (v.isNull())
            sqlite3_bind_null(st, i + 1);
        else if (v.metaType().id() == QMetaType::Double)
            sqlite3_bind_double(st, i + 1, v.toDouble());
        else if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong)
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        else
            sqlite3_bind_text(st, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
    return st;
}

QVariant Database::text(const QString& sql)
{
    sqlite3_stmt* st = prepare(sql, {});
    QVariant value;
    // sqlite3_column_text converts numbers too, so an integer 3 comes back as the string "3"; a
    // NULL or a missing row gives a null QVariant.
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return value;
}

platform::data::FieldDef def(const char* name, platform::data::FieldKind kind, int size)
{
    platform::data::FieldDef d;
    d.name = QString::fromLatin1(name);
    d.kind = kind;
    d.size = size;
    return d;
}

std::vector<platform::data::FieldDef> employeeFields()
{
    using K = platform::data::FieldKind;
    auto sn = def("u_sn", K::AutoInc);
    // The auto-increment key is the first field and is read-only.
    sn.readOnly = true;
    return { sn, def("u_name", K::WideText, 10), def("u_number", K::WideText, 10),
        def("u_title", K::WideText, 14), def("u_indate", K::DateTime), def("u_add1", K::Float),
        def("u_add2", K::Float) };
}

std::unique_ptr<platform::data::Table> employeeTable(const QString& indexFields, const char* name)
{
    auto t = std::make_unique<platform::data::Table>();
    t->setObjectName(QString::fromLatin1(name));
    t->setConnectionString(QString::fromLatin1(connectionString()));
    t->setTableName(QStringLiteral("t_user"));
    t->setIndexFieldNames(indexFields);
    t->setFieldDefs(employeeFields());
    return t;
}

ZoneGuard::ZoneGuard(const QByteArray& zone)
    : m_had(qEnvironmentVariableIsSet("TZ"))
    , m_old(qgetenv("TZ"))
{
    qputenv("TZ", zone);
    // tzset makes the C library's time functions re-read TZ at once.
    tzset();
}

ZoneGuard::~ZoneGuard()
{
    if (m_had)
        qputenv("TZ", m_old);
    else
        qunsetenv("TZ");
    tzset();
}

bool ZoneGuard::available(const QByteArray& zone)
{
    // Only the system zoneinfo directory is checked.
    return QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(zone));
}

} // namespace fixture
