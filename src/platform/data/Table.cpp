#include "Table.h"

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
    return Statement(connection, "SELECT * FROM " + quoteIdentifier(m_tableName)).columns();
}

Statement Table::prepareSelect(Connection& connection, const QStringList& columns)
{
    return Statement::selectRows(connection, m_tableName, columns, rowidName());
}

} // namespace platform::data
