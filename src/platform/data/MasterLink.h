#pragma once

#include "platform/data/RowOrder.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace platform::data {

class DataSource;
class Dataset;

// The master-detail link of one dataset, both ways.
//
// As a detail: the data source whose dataset is the master, and the master's fields ("a;b")
// that pair, in order, with the detail's first index fields. The master's current record
// restricts the detail's rows in view to those whose index fields hold its values; the detail
// follows each of the master's moves, and a new detail record takes the master's values.
//
// As a master: the details linked to it. They follow each move, and settle before it writes, so
// that a detail row is never left pending under a master record that changed.
class MasterLink {
public:
    explicit MasterLink(Dataset& owner);
    // Leaves the master; the details are left without one.
    ~MasterLink();
    MasterLink(const MasterLink&) = delete;
    MasterLink& operator=(const MasterLink&) = delete;

    // --- the detail side

    // Links to the source's dataset, now and whenever the source is given another one.
    void set(DataSource* source, const QString& fields);
    DataSource* source() const { return m_source; }
    QString fields() const { return m_fields; }
    Dataset* master() const { return m_master; }
    // Whether there is a master and it is open: only then are the owner's rows restricted.
    bool masterIsActive() const;
    // The restriction the master's current record puts on the rows of the owner's order; none
    // without an active master. Throws when the order has fewer index columns than the link
    // has fields.
    std::optional<std::vector<RowOrder::Key>> key(const RowOrder& order) const;
    // Gives the owner's new record the master's values in its first index fields.
    void fillKey();

    // --- the master side

    // Each detail follows the owner's current record.
    void notifyDetails();
    // Each detail whose link pairs with this field of the owner follows its new value.
    void notifyDetailsOf(const QString& masterField);
    // Each detail posts or drops its pending change.
    void settleDetails();

private:
    // Registers with the dataset the source names now, and has the owner follow its record.
    void relink();
    void removeDetail(Dataset* detail);

    Dataset& m_owner;
    QPointer<DataSource> m_source;
    QString m_fields;
    QStringList m_names; // parsed once, when set
    QPointer<Dataset> m_master; // the dataset the owner is registered with as a detail
    QMetaObject::Connection m_sourceConnection;
    std::vector<QPointer<Dataset>> m_details;
};

// "a; b;" as ["a", "b"].
QStringList splitFieldNames(const QString& names);

} // namespace platform::data
