#pragma once

#include "platform/data/DataSource.h"
#include "platform/data/DatasetComponent.h"

namespace platform::data {

// A table component: every row of one database table (its declared columns), ordered by its
// index fields, optionally restricted to the rows of a master's current record. A table whose
// rows no rowid name finds (WITHOUT ROWID, or every name taken by a column) does not open.
class Table : public DatasetComponent {
    Q_OBJECT
    Q_PROPERTY(QString TableName READ tableName WRITE setTableName)
    Q_PROPERTY(QString IndexFieldNames READ indexFieldNames WRITE setIndexFieldNames)
    Q_PROPERTY(platform::data::DataSource* MasterSource READ masterSource WRITE setMasterSource)
    Q_PROPERTY(QString MasterFields READ masterFields WRITE setMasterFields)

public:
    explicit Table(QObject* parent = nullptr);

    QString tableName() const { return m_tableName; }
    void setTableName(const QString& name);

    // "a;b": rows in ascending order of these fields (text in code-point order, empty values
    // first); the database's own order when none are named. Takes effect at open.
    using Dataset::indexFieldNames;
    using Dataset::setIndexFieldNames;

    // The detail side of a master-detail link: the first index fields pair with these fields of
    // the master source's dataset.
    void setMasterSource(DataSource* source) { setMasterLink(source, masterFields()); }
    void setMasterFields(const QString& names) { setMasterLink(masterSource(), names); }
    using Dataset::masterFields;
    using Dataset::masterSource;

protected:
    std::vector<ColumnInfo> describe(Connection& connection) override;
    Statement prepareSelect(Connection& connection, const QStringList& columns) override;
    bool hasRowid() const override { return true; }
    QString updateTableName() const override { return m_tableName; }

private:
    QString m_tableName;
};

} // namespace platform::data
