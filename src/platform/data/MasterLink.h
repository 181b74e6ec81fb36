#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform::data {

class DataSource;
class Dataset;

// The detail side of a master-detail link: the data source whose dataset is the master, and the
// master's fields ("a;b") that pair, in order, with the detail's first index fields. The names
// are parsed once, when they are set.
class MasterLink {
public:
    MasterLink() = default;
    ~MasterLink();
    MasterLink(const MasterLink&) = delete;
    MasterLink& operator=(const MasterLink&) = delete;

    // `sourceChanged` runs whenever the source is given another dataset.
    void set(DataSource* source, const QString& fields, std::function<void()> sourceChanged);
    DataSource* source() const { return m_source; }
    QString fields() const { return m_fields; }
    const QStringList& fieldNames() const { return m_names; }
    // Whether a field of the master is one of the link's, without regard to case.
    bool pairsWith(const QString& masterField) const;
    // The dataset the source names now; nullptr without a source.
    Dataset* sourceDataset() const;

    // The master the detail is registered with, once linked.
    Dataset* master() const { return m_master; }
    void setMaster(Dataset* master) { m_master = master; }

private:
    QPointer<DataSource> m_source;
    QString m_fields;
    QStringList m_names;
    QPointer<Dataset> m_master;
    QMetaObject::Connection m_sourceConnection;
};

// "a; b;" as ["a", "b"].
QStringList splitFieldNames(const QString& names);

} // namespace platform::data
