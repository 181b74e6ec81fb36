#pragma once

#include "platform/data/DatasetComponent.h"

namespace platform::data {

// A query component: the rows of its SQL text, read only. ":name" markers in the text are its
// parameters; their values are always bound, never written into the text.
class Query : public DatasetComponent {
    Q_OBJECT
    // Stored as a list of lines.
    Q_PROPERTY(QStringList SQL READ sql WRITE setSql)

public:
    struct Parameter {
        QString name;
        QVariant value; // null binds NULL; QString binds text
    };

    explicit Query(QObject* parent = nullptr);

    // Each change of the text closes the query and rebuilds the parameter list from it.
    QStringList sql() const { return m_sql; }
    void setSql(const QStringList& lines);
    void clearSql() { setSql({}); }
    void addSqlLine(const QString& line) { setSql(m_sql + QStringList { line }); }

    const std::vector<Parameter>& parameters() const { return m_parameters; }
    Parameter* findParam(const QString& name);
    // Throws "<component>: Parameter '<name>' not found".
    Parameter& paramByName(const QString& name);

protected:
    std::vector<ColumnInfo> describe(Connection& connection) override;
    Statement prepareSelect(Connection& connection, const QStringList& columns) override;
    bool hasRowid() const override { return false; }

private:
    void parse();

    QStringList m_sql;
    QByteArray m_statementText; // with numbered placeholders in place of the markers
    std::vector<Parameter> m_parameters;
};

} // namespace platform::data
