#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::data {

// The parts of a connection string the data layer uses. Keys are matched without regard to
// case and blanks around them, as connection strings are usually written by hand.
struct ConnectionString {
    QString provider;
    QString dataSource;

    // Throws platform::Error when the provider is not one this layer can serve or no data
    // source is named.
    static ConnectionString parse(const QString& text);
};

// One SQLite connection, owned by one table or query. Opened without create: a missing file is
// an error, never a new empty database. A database that another program holds locked makes a
// statement wait a bounded time and then fail, so the window never hangs.
class Connection {
public:
    static constexpr int BusyTimeoutMs = 2000;

    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Data Source is relative to the working directory.
    void open(const QString& connectionString);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3* handle() const { return m_db; }
    // The rowid of the row the last successful INSERT added.
    int64_t lastInsertRowid() const;

private:
    sqlite3* m_db = nullptr;
};

// A table or column name as an SQL identifier, quoted so that no name can change the statement.
QByteArray quoteIdentifier(const QString& name);

// Text exactly as the database holds it, in bytes that need not be UTF-8 (legacy code-page bytes
// a data conversion left): bound as text without conversion, so it compares equal to itself.
struct RawText {
    QByteArray bytes;
};

// A result column: its name and the type its table declares (empty for an expression).
struct ColumnInfo {
    QString name;
    QString declaredType;
};

// A prepared statement; finalised when it goes out of scope. The one place that binds values
// and lists result columns.
class Statement {
public:
    Statement() = default;
    // Throws platform::Error with the database's message when the text does not prepare.
    Statement(const Connection& connection, const QString& sql);
    Statement(const Connection& connection, const QByteArray& utf8Sql);
    // "SELECT <rowid>, <columns> FROM <table>", and with `whereRowid` "… WHERE <rowid> = ?1";
    // `rowid` is the SQL name of the table's rowid (see RowWriter::rowidName).
    static Statement selectRows(const Connection& connection, const QString& table,
        const QStringList& columns, const QByteArray& rowid, bool whereRowid = false);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* handle() const { return m_stmt; }

    // Binds a value to parameter `index` (1-based): null as NULL; whole numbers and booleans
    // as integers; doubles as reals; a date as ISO-8601 text of its wall clock
    // ("YYYY-MM-DD HH:MM:SS", milliseconds only when there are any); a byte array as a blob;
    // a RawText as its bytes, as text; anything else as its text.
    void bind(int index, const QVariant& value);
    int parameterCount() const;
    std::vector<ColumnInfo> columns() const;
    // A column of the current row: null, qlonglong, double, QString or (a blob) QByteArray.
    QVariant value(int column) const;
    // The same, but a text whose bytes are not UTF-8 as RawText, so that nothing is lost.
    QVariant exactValue(int column) const;
    // Steps once: true when a row is ready, false when done; throws on an error.
    bool step();
    void reset();
    // Rows changed by the last step of an INSERT, UPDATE or DELETE.
    int changes() const;

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

} // namespace platform::data

Q_DECLARE_METATYPE(platform::data::RawText)
