#include "Table.h"

#include <sqlite3.h>

namespace platform::data {

Table::Table(QObject* parent)
    : DatasetComponent(parent)
{
}

void Table::setTableName(const QString& name)
{
    if (name == m_tableName)
        return;
    close();
    m_tableName = name;
}

std::vector<Dataset::ColumnInfo> Table::describe(Connection& connection)
{
    // Preparing is enough to learn the columns and their declared types; nothing is read.
    Statement st(connection, "SELECT * FROM " + quoteIdentifier(m_tableName));
    std::vector<ColumnInfo> columns;
    const int n = sqlite3_column_count(st.handle());
    for (int c = 0; c < n; ++c) {
        const char* decl = sqlite3_column_decltype(st.handle(), c);
        columns.push_back({ QString::fromUtf8(sqlite3_column_name(st.handle(), c)),
            decl ? QString::fromUtf8(decl) : QString() });
    }
    return columns;
}

Statement Table::prepareSelect(Connection& connection, const QStringList& columns)
{
    QByteArray sql = "SELECT rowid";
    for (const QString& c : columns)
        sql += ", " + quoteIdentifier(c);
    sql += " FROM " + quoteIdentifier(m_tableName);
    return Statement(connection, sql);
}

} // namespace platform::data
