#pragma once

#include <QObject>
#include <QPointer>

namespace platform::data {

class Dataset;

// What bound controls and master-detail links name: a dataset and whether typing into a bound
// control puts it into edit state by itself.
class DataSource : public QObject {
    Q_OBJECT
    Q_PROPERTY(platform::data::Dataset* DataSet READ dataSet WRITE setDataSet)
    Q_PROPERTY(bool AutoEdit READ autoEdit WRITE setAutoEdit)
    Q_MOC_INCLUDE("platform/data/Dataset.h")

public:
    explicit DataSource(QObject* parent = nullptr);

    Dataset* dataSet() const { return m_dataSet; }
    void setDataSet(Dataset* dataSet);
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on) { m_autoEdit = on; }

    // For a bound control about to change a value: browse becomes edit (insert on a dataset
    // without rows) when autoEdit is on. Returns whether the dataset is now editing or inserting.
    bool edit();

signals:
    void dataSetChanged();

private:
    QPointer<Dataset> m_dataSet;
    bool m_autoEdit = true;
};

} // namespace platform::data
