/*
 * Keeps a dataset's master-detail registration in both directions. A detail's link records its
 * master and appears in that master's detail list, and the two are kept in step when the source's
 * dataset changes or either side is destroyed. The detail side turns the master's current record
 * into a key for its own row order and copies master values into a new record. The master side
 * forwards moves, field changes and settling to each registered detail.
 */
#include "MasterLink.h"

#include "DataSource.h"
#include "Dataset.h"

#include <algorithm>

namespace platform::data {

QStringList splitFieldNames(const QString& names)
{
    QStringList result;
    // Empty parts are skipped before trimming, so a part of only spaces stays, as an empty name.
    for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        result << name.trimmed();
    return result;
}

MasterLink::MasterLink(Dataset& owner)
    : m_owner(owner)
{
}

MasterLink::~MasterLink()
{
    if (m_sourceConnection)
        QObject::disconnect(m_sourceConnection);
    // Unregisters so that the master does not notify a destroyed dataset; each detail's master
    // pointer is cleared so that its own destructor or relink does not reach back into this link.
    if (m_master)
        m_master->m_link.removeDetail(&m_owner);
    for (const QPointer<Dataset>& d : m_details)
        if (d)
            d->m_link.m_master = nullptr;
}

void MasterLink::set(DataSource* source, const QString& fields)
{
    m_fields = fields;
    m_names = splitFieldNames(fields);
    // The connection is replaced only for a new source; relink runs either way, so a change of the
    // fields alone is applied too.
    if (m_source != source) {
        if (m_sourceConnection)
            QObject::disconnect(m_sourceConnection);
        m_source = source;
        if (source)
            m_sourceConnection
                = QObject::connect(source, &DataSource::dataSetChanged, [this] { relink(); });
    }
    relink();
}

void MasterLink::relink()
{
    Dataset* now = m_source ? m_source->dataSet() : nullptr;
    if (m_master != now) {
        if (m_master)
            m_master->m_link.removeDetail(&m_owner);
        m_master = now;
        if (now)
            now->m_link.m_details.emplace_back(&m_owner);
    }
    // A closed owner has no rows to restrict, so it is not told.
    if (m_owner.isActive())
        m_owner.masterChanged();
}

void MasterLink::removeDetail(Dataset* detail)
{
    // Also prunes entries whose dataset has been destroyed.
    m_details.erase(std::remove_if(m_details.begin(), m_details.end(),
                        [detail](const QPointer<Dataset>& d) { return !d || d == detail; }),
        m_details.end());
}

bool MasterLink::masterIsActive() const
{
    return m_master && m_master->isActive();
}

std::optional<std::vector<RowOrder::Key>> MasterLink::key(const RowOrder& order) const
{
    // No master field names means no restriction at all.
    if (!masterIsActive() || m_names.isEmpty())
        return std::nullopt;
    const std::vector<int>& columns = order.indexColumns();
    if (m_names.size() > int(columns.size()))
        m_owner.fail(
            QStringLiteral("The index fields do not name the detail fields of the master link"));
    // Without a current master record, each key part is built from a null value.
    const bool hasRecord = m_master->state() == DatasetState::Insert || m_master->recNo() >= 0;
    std::vector<RowOrder::Key> key;
    // Example: fields "a;b" and index columns [3, 5] give two key parts, the master's a for column
    // 3 and its b for column 5.
    for (int i = 0; i < m_names.size(); ++i) {
        const QVariant v = hasRecord ? m_master->fieldByName(m_names[i]).value() : QVariant();
        key.push_back(order.keyFor(columns[size_t(i)], v));
    }
    return key;
}

void MasterLink::fillKey()
{
    if (!masterIsActive())
        return;
    const QStringList& indexNames = m_owner.m_indexNames;
    // Pairs stop at the shorter of the two name lists.
    for (int i = 0; i < m_names.size() && i < indexNames.size(); ++i) {
        const QVariant v = m_master->fieldByName(m_names[i]).value();
        Field& detail = m_owner.fieldByName(indexNames[i]);
        // A non-null value for a wide-text detail field is passed as text.
        m_owner.setFieldValue(detail,
            detail.kind() == FieldKind::WideText && !v.isNull() ? QVariant(v.toString()) : v, true);
    }
}

void MasterLink::notifyDetails()
{
    // Iterates a copy, so changes to m_details made while a detail follows cannot invalidate the
    // loop.
    for (const QPointer<Dataset>& d : std::vector<QPointer<Dataset>>(m_details))
        if (d)
            d->masterChanged();
}

void MasterLink::notifyDetailsOf(const QString& masterField)
{
    for (const QPointer<Dataset>& d : std::vector<QPointer<Dataset>>(m_details))
        if (d && d->m_link.m_names.contains(masterField, Qt::CaseInsensitive))
            d->masterChanged();
}

void MasterLink::settleDetails()
{
    for (const QPointer<Dataset>& d : std::vector<QPointer<Dataset>>(m_details))
        if (d)
            d->settle();
}

} // namespace platform::data
