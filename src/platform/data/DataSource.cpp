/*
 * Binds controls to a dataset: setDataSet signals only on a real change, and edit() turns browse
 * into edit when autoEdit allows, then reports whether the dataset is editable.
 */
#include "DataSource.h"

#include "Dataset.h"

namespace platform::data {

DataSource::DataSource(QObject* parent)
    : QObject(parent)
{
}

void DataSource::setDataSet(Dataset* dataSet)
{
    if (m_dataSet == dataSet)
        return;
    m_dataSet = dataSet;
    emit dataSetChanged();
}

bool DataSource::edit()
{
    if (!m_dataSet || !m_dataSet->isActive())
        return false;
    if (m_dataSet->state() == DatasetState::Browse && m_autoEdit)
        m_dataSet->edit();
    return m_dataSet->state() == DatasetState::Edit || m_dataSet->state() == DatasetState::Insert;
}

} // namespace platform::data
