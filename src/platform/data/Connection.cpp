/*
 * Wraps the SQLite C interface. A connection string is parsed for its provider and data source,
 * and a Connection opens the named existing file and owns its handle. Statements prepare, bind,
 * step and read against that handle. Every SQLite failure becomes a platform::Error carrying
 * SQLite's message, or a message naming the file when the file is missing. Values cross in both
 * directions as QVariant, and RawText carries text bytes that are not UTF-8.
 */
#include "Connection.h"

#include "DateTime.h"
#include "platform/Error.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace platform::data {

namespace {

// The desktop original named the Jet provider; its files are SQLite databases here.
bool isServedProvider(const QString& provider)
{
    // An empty provider is accepted, and the prefix test ignores case, so
    // "Microsoft.Jet.OLEDB.4.0" passes.
    const QString p = provider.trimmed().toLower();
    return p.isEmpty() || p.startsWith(QLatin1String("microsoft.jet.oledb."))
        || p == QLatin1String("sqlite");
}

// Strips one matching pair of quotes only: "'pay.db'" gives pay.db, while "'pay.db" and a lone
// quote are kept as they are.
QString unquote(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2
        && ((value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            || (value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''))))) {
        value = value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

// Each part splits at its first '=', so a value may contain '=' but not ';', even inside quotes.
// Parts without '=' are skipped. A repeated key keeps its last value. "Data  Source" matches,
// because simplified collapses the inner blanks.
ConnectionString ConnectionString::parse(const QString& text)
{
    ConnectionString result;
    const QStringList parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = part.left(eq).simplified().toLower();
        const QString value = unquote(part.mid(eq + 1));
        if (key == QLatin1String("provider"))
            result.provider = value;
        else if (key == QLatin1String("data source"))
            result.dataSource = value;
    }
    if (!isServedProvider(result.provider))
        throw Error(QStringLiteral("Provider cannot be found: %1").arg(result.provider));
    if (result.dataSource.isEmpty())
        throw Error(QStringLiteral("No data source named in the connection string"));
    return result;
}

Connection::~Connection()
{
    close();
}

void Connection::open(const QString& connectionString)
{
    // Closing first means a failed open leaves the connection closed, not still on the previous
    // database.
    close();
    const ConnectionString cs = ConnectionString::parse(connectionString);
    // A Data Source that is already absolute is used as it is.
    const QString path = QDir::current().absoluteFilePath(cs.dataSource);
    // SQLite's own message for a missing file names no file; the clerk needs to see which.
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("Could not find file '%1'").arg(QDir::toNativeSeparators(path)));
    sqlite3* db = nullptr;
    // There is no SQLITE_OPEN_CREATE, so SQLite never creates a file. NOMUTEX means the handle
    // must not be used from two threads at once.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // db is null only when SQLite could not allocate a handle, so the message then comes from
        // the result code.
        const QString message
            = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw Error(message);
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    // With extended codes off, step sees the plain SQLITE_ROW and SQLITE_DONE codes it compares
    // against.
    sqlite3_extended_result_codes(db, 0);
    m_db = db;
}

int64_t Connection::lastInsertRowid() const
{
    return sqlite3_last_insert_rowid(m_db);
}

void Connection::close()
{
    if (m_db) {
        // close_v2 defers the real close until every statement still prepared on the handle is
        // finalised. Calling close again is a no-op.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

Statement::Statement(const Connection& connection, const QString& sql)
    : Statement(connection, sql.toUtf8())
{
}

Statement::Statement(const Connection& connection, const QByteArray& utf8Sql)
    : m_db(connection.handle())
{
    if (!m_db)
        throw Error(QStringLiteral("No open connection"));
    const int rc
        = sqlite3_prepare_v2(m_db, utf8Sql.constData(), int(utf8Sql.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw Error(message);
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db)
    , m_stmt(other.m_stmt)
{
    // The source keeps its m_db but loses the statement, so its destructor finalises nothing.
    other.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

bool Statement::step()
{
    if (!m_stmt) // an empty text prepares to nothing
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is read before the reset so that the reset cannot replace it, and the reset lets
    // the statement be stepped again.
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    sqlite3_reset(m_stmt);
    throw Error(message);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    // Clearing the bindings sets every parameter back to NULL, so each parameter must be bound
    // again before the next run.
    sqlite3_clear_bindings(m_stmt);
}

Statement Statement::selectRows(const Connection& connection, const QString& table,
    const QStringList& columns, const QByteArray& rowid, bool whereRowid)
{
    // rowid goes in verbatim while the table and columns are quoted. Column 0 of each row is the
    // rowid and column i+1 is columns[i]. Example: Pay, {Name}, "rowid", whereRowid gives SELECT
    // rowid, "Name" FROM "Pay" WHERE rowid = ?1.
    QByteArray sql = "SELECT " + rowid;
    for (const QString& c : columns)
        sql += ", " + quoteIdentifier(c);
    sql += " FROM " + quoteIdentifier(table);
    if (whereRowid)
        sql += " WHERE " + rowid + " = ?1";
    return Statement(connection, sql);
}

void Statement::bind(int index, const QVariant& v)
{
    if (!m_stmt)
        return;
    auto text = [&](const QByteArray& t) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the temporary array may be freed on
        // return.
        sqlite3_bind_text(m_stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    };
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(m_stmt, index);
        return;
    }
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
        sqlite3_bind_int64(m_stmt, index, v.toLongLong());
        break;
    case QMetaType::ULongLong:
        // Values above INT64_MAX cannot be stored as integers and go in as reals, losing
        // exactness.
        if (v.toULongLong() <= qulonglong(INT64_MAX))
            sqlite3_bind_int64(m_stmt, index, v.toLongLong());
        else
            sqlite3_bind_double(m_stmt, index, v.toDouble());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(m_stmt, index, v.toDouble());
        break;
    case QMetaType::QDateTime:
        text(datetime::formatIso(datetime::fromDateTime(v.toDateTime())));
        break;
    case QMetaType::QDate:
        text(datetime::formatIso(datetime::fromDateTime(datetime::wallClock(v.toDate()))));
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(m_stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        // RawText bytes are bound unchanged, so a comparison matches the stored bytes exactly.
        if (v.metaType() == QMetaType::fromType<RawText>())
            text(v.value<RawText>().bytes);
        else
            text(v.toString().toUtf8());
        break;
    }
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                sqlite3_column_bytes(m_stmt, column)));
    // SQLITE_BLOB is the only other storage class, so a blob comes back as a QByteArray.
    default:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, column)),
            sqlite3_column_bytes(m_stmt, column)));
    }
}

QVariant Statement::exactValue(int column) const
{
    if (sqlite3_column_type(m_stmt, column) != SQLITE_TEXT)
        return value(column);
    const QByteArray bytes(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
        sqlite3_column_bytes(m_stmt, column));
    const QString text = QString::fromUtf8(bytes);
    // A decode that replaced invalid bytes with U+FFFD re-encodes to different bytes. The
    // comparison catches this, and those texts keep their original bytes as RawText.
    if (text.toUtf8() == bytes)
        return QVariant(text);
    return QVariant::fromValue(RawText { bytes });
}

int Statement::parameterCount() const
{
    return m_stmt ? sqlite3_bind_parameter_count(m_stmt) : 0;
}

std::vector<ColumnInfo> Statement::columns() const
{
    std::vector<ColumnInfo> result;
    const int n = m_stmt ? sqlite3_column_count(m_stmt) : 0;
    for (int c = 0; c < n; ++c) {
        const char* decl = sqlite3_column_decltype(m_stmt, c);
        // sqlite3_column_decltype gives null for an expression, so declaredType is empty, and
        // checkFields accepts any field for that column.
        result.push_back({ QString::fromUtf8(sqlite3_column_name(m_stmt, c)),
            decl ? QString::fromUtf8(decl) : QString() });
    }
    return result;
}

int Statement::changes() const
{
    // This counts by connection, not by statement, so it reports the latest INSERT, UPDATE or
    // DELETE run on the handle.
    return sqlite3_changes(m_db);
}

QByteArray quoteIdentifier(const QString& name)
{
    QString q = name;
    // Doubling embedded quotes keeps the name one identifier: a"b becomes "a""b".
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return '"' + q.toUtf8() + '"';
}

} // namespace platform::data
