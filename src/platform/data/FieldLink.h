#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace platform::data {

class DataSource;
class Dataset;
class Field;

// What ties a data-aware control to its data: a data source, followed to whichever dataset it
// names, or a dataset named directly; and, for a control that shows one value, a field found by
// name in the dataset's current record. A control that shows the whole dataset (a grid) names
// no field and uses only the dataset side.
//
// The dataset may close or be destroyed before the control: the link then forgets it. A control
// that holds typed text not yet in the record gives an update-record hook, registered on each
// dataset the link binds and removed when it binds another, forgets it, or is destroyed.
class FieldLink : public QObject {
    Q_OBJECT

public:
    explicit FieldLink(QObject* parent = nullptr);
    ~FieldLink() override;

    DataSource* dataSource() const;
    // Binds the source's dataset, and the one it names next whenever that changes.
    void setDataSource(DataSource* source);
    Dataset* dataset() const;
    // Binds a dataset with no source in between; a source set before is dropped.
    void setDataset(Dataset* dataset);

    QString fieldName() const { return m_fieldName; }
    // Emits nothing: the control shows the new field itself.
    void setFieldName(const QString& name) { m_fieldName = name; }
    // The named field while the dataset is open; null otherwise.
    Field* field() const;
    // Whether the dataset is editing or inserting a record.
    bool isEditing() const;

    // Runs when the dataset posts or settles; an exception it throws stops the post. An empty
    // function removes it.
    void setUpdateRecordHook(std::function<void()> hook);

signals:
    // Bound to another dataset, or to none (unbound, or the dataset was destroyed).
    void datasetChanged();
    // The field may show another record's value: the dataset opened or closed, another record
    // became current or was read again, or a pending change was dropped (back to browse).
    void recordChanged();
    // The bound field's value changed in the current record: set, or calculated again.
    void fieldChanged();

private:
    void bind(Dataset* dataset);
    void unbind();
    void addHook();

    QPointer<DataSource> m_source;
    QPointer<Dataset> m_dataset;
    QString m_fieldName;
    std::function<void()> m_hook;
    int m_hookId = 0;
    QMetaObject::Connection m_sourceConnection;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace platform::data
