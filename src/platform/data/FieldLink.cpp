/*
 * Connects a control to one named field of a dataset, reached directly or through a DataSource
 * whose dataSetChanged rebinds the link. bind() always unbinds first. It then relays the dataset's
 * activation, record moves and change into Browse as recordChanged, and changes to the linked
 * field as fieldChanged. An update-record hook is kept across rebinds: it is removed from the old
 * dataset and added to each new one.
 */
#include "platform/data/FieldLink.h"

#include "platform/data/DataSource.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"

namespace platform::data {

FieldLink::FieldLink(QObject* parent)
    : QObject(parent)
{
}

FieldLink::~FieldLink()
{
    unbind();
}

DataSource* FieldLink::dataSource() const
{
    return m_source;
}

Dataset* FieldLink::dataset() const
{
    return m_dataset;
}

void FieldLink::setDataSource(DataSource* source)
{
    if (m_source == source)
        return;
    // Rebinding on dataSetChanged follows the source's current dataset, so the old connection is
    // dropped before the new source is watched.
    disconnect(m_sourceConnection);
    m_source = source;
    if (m_source)
        m_sourceConnection = connect(
            m_source, &DataSource::dataSetChanged, this, [this] { bind(m_source->dataSet()); });
    bind(m_source ? m_source->dataSet() : nullptr);
}

void FieldLink::setDataset(Dataset* dataset)
{
    // Binding a dataset directly detaches the link from any source, so the source's later changes
    // do not rebind it.
    disconnect(m_sourceConnection);
    m_source = nullptr;
    bind(dataset);
}

Field* FieldLink::field() const
{
    // The field is looked up by name on each call and is null while the dataset is closed.
    if (!m_dataset || !m_dataset->isActive() || m_fieldName.isEmpty())
        return nullptr;
    return m_dataset->findField(m_fieldName);
}

bool FieldLink::isEditing() const
{
    return m_dataset
        && (m_dataset->state() == DatasetState::Edit || m_dataset->state() == DatasetState::Insert);
}

void FieldLink::setUpdateRecordHook(std::function<void()> hook)
{
    // The old hook is removed from the current dataset before the new one is stored; an empty
    // function is stored but never added.
    if (m_dataset && m_hookId)
        m_dataset->removeUpdateRecordHook(m_hookId);
    m_hookId = 0;
    m_hook = std::move(hook);
    addHook();
}

void FieldLink::addHook()
{
    if (m_dataset && m_hook)
        m_hookId = m_dataset->addUpdateRecordHook(m_hook);
}

void FieldLink::unbind()
{
    for (const auto& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (m_dataset && m_hookId)
        m_dataset->removeUpdateRecordHook(m_hookId);
    m_hookId = 0;
    m_dataset = nullptr;
}

void FieldLink::bind(Dataset* dataset)
{
    unbind();
    m_dataset = dataset;
    if (dataset) {
        m_connections << connect(dataset, &Dataset::activeChanged, this, &FieldLink::recordChanged)
                      << connect(dataset, &Dataset::currentChanged, this, &FieldLink::recordChanged)
                      << connect(dataset, &Dataset::stateChanged, this,
                             [this] {
                                 // Only a change into Browse is reported; entering Edit or Insert
                                 // is not.
                                 if (m_dataset->state() == DatasetState::Browse)
                                     emit recordChanged();
                             })
                      << connect(dataset, &Dataset::fieldChanged, this,
                             [this](Field* changed) {
                                 if (changed == field())
                                     emit fieldChanged();
                             })
                      << connect(dataset, &Dataset::calcFieldsChanged, this, [this] {
                             const Field* f = field();
                             if (f && f->isCalculated())
                                 emit fieldChanged();
                         });
        // The dataset goes first when a form is destroyed: forget it, so nothing reaches it.
        m_connections << connect(dataset, &QObject::destroyed, this, [this] {
            // The id is cleared before unbind() so no hook removal is called on the dataset being
            // destroyed.
            m_hookId = 0;
            unbind();
            emit datasetChanged();
        });
        addHook();
    }
    emit datasetChanged();
}

} // namespace platform::data
