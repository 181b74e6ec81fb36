#pragma once

// Test support for the data layer: a database of the program's own schema in a temporary
// folder, made the working directory so that the connection string's relative "Data Source"
// finds it, plain SQL to fill and check it, and a few helpers the data tests share.

#include "platform/data/FieldDef.h"
#include "platform/data/Table.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <exception>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace fixture {

const char* connectionString();

class Database {
public:
    // The program's own schema.
    Database();
    // A schema of the test's own (its tables and rows) in place of the program's.
    explicit Database(const QString& schema);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString folder() const { return m_dir.path(); }
    QString path() const { return m_path; }
    sqlite3* handle() const { return m_db; }

    // Runs one or more statements; the values bind to the last one's parameters.
    void exec(const QString& sql, const QVariantList& values = {});
    // Rows of a query, each a list of column values (null as an invalid QVariant).
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {});
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    // The first value of a query as SQLite's own text (a REAL 7 reads "7.0"); invalid for null.
    QVariant text(const QString& sql);

private:
    sqlite3_stmt* prepare(const QString& sql, const QVariantList& values);

    QTemporaryDir m_dir;
    QString m_oldCwd;
    QString m_path;
    sqlite3* m_db = nullptr;
};

platform::data::FieldDef def(const char* name, platform::data::FieldKind kind, int size = 0);

// The employee columns the tests need, declared as a view does.
std::vector<platform::data::FieldDef> employeeFields();

std::unique_ptr<platform::data::Table> employeeTable(
    const QString& indexFields = QString(), const char* name = "ADOTable1");

// Runs an operation that must fail and returns its message (empty when it did not fail).
template <typename F> QString failure(F&& operation)
{
    try {
        operation();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// The process's time zone set for a test's length (TZ), the old one put back at the end.
class ZoneGuard {
public:
    explicit ZoneGuard(const QByteArray& zone);
    ~ZoneGuard();
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;
    // Whether the system has the zone's data.
    static bool available(const QByteArray& zone);

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace fixture
