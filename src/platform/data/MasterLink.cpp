#include "MasterLink.h"

#include "DataSource.h"
#include "Dataset.h"

namespace platform::data {

QStringList splitFieldNames(const QString& names)
{
    QStringList result;
    for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        result << name.trimmed();
    return result;
}

MasterLink::~MasterLink()
{
    if (m_sourceConnection)
        QObject::disconnect(m_sourceConnection);
}

void MasterLink::set(DataSource* source, const QString& fields, std::function<void()> sourceChanged)
{
    m_fields = fields;
    m_names = splitFieldNames(fields);
    if (m_source == source)
        return;
    if (m_sourceConnection)
        QObject::disconnect(m_sourceConnection);
    m_source = source;
    if (source)
        m_sourceConnection
            = QObject::connect(source, &DataSource::dataSetChanged, std::move(sourceChanged));
}

bool MasterLink::pairsWith(const QString& masterField) const
{
    return m_names.contains(masterField, Qt::CaseInsensitive);
}

Dataset* MasterLink::sourceDataset() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

} // namespace platform::data
