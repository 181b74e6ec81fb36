/*
 * Presents the rows in view of a bound dataset as a flat Qt table model, and turns the dataset's
 * signals into Qt's model notifications. bind runs whenever the link's dataset changes: it drops
 * the old connections and wires the new dataset to reset, to the paired insert and remove
 * handlers, and to the row and header refreshes. reset rebuilds the column map and row count from
 * scratch, while each insert or remove pair moves m_rows by one between Qt's begin and end calls.
 * data reads stored rows through a one-row cache that every handler clears, and reads the row
 * under edit from the fields themselves.
 */
#include "platform/forms/DbGridModel.h"

#include "platform/data/Field.h"

namespace platform::forms {

DbGridModel::DbGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    // Rebinding on each dataset change keeps the model on whichever dataset the link currently
    // holds.
    connect(&m_link, &data::FieldLink::datasetChanged, this, &DbGridModel::bind);
}

void DbGridModel::bind()
{
    // Old connections go first, so a dataset that is no longer bound cannot reach the model; with
    // no dataset bound, only the reset below runs.
    for (const auto& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (data::Dataset* dataset = m_link.dataset()) {
        using data::Dataset;
        m_connections
            << connect(dataset, &Dataset::rowsChanged, this, &DbGridModel::reset)
            << connect(dataset, &Dataset::activeChanged, this, &DbGridModel::reset)
            << connect(dataset, &Dataset::rowAboutToBeInserted, this,
                   &DbGridModel::rowAboutToBeInserted)
            << connect(dataset, &Dataset::rowInserted, this, &DbGridModel::rowInserted)
            << connect(
                   dataset, &Dataset::rowAboutToBeRemoved, this, &DbGridModel::rowAboutToBeRemoved)
            << connect(dataset, &Dataset::rowRemoved, this, &DbGridModel::rowRemoved)
            << connect(dataset, &Dataset::rowValuesChanged, this, &DbGridModel::rowChanged)
            << connect(dataset, &Dataset::currentRowMoved, this, &DbGridModel::currentMoved)
            << connect(dataset, &Dataset::stateChanged, this,
                   [this] {
                       // A state change can add or drop the record being inserted, which changes
                       // rowsInView without any insert or remove signal; checkCount resets the
                       // model when the counts differ.
                       checkCount();
                       // The row mark shows the state (of a row still there).
                       if (m_current >= 0 && m_current < m_rows)
                           emit headerDataChanged(Qt::Vertical, m_current, m_current);
                   })
            << connect(dataset, &Dataset::fieldChanged, this, [this] { rowChanged(currentRow()); })
            << connect(
                   dataset, &Dataset::calcFieldsChanged, this, [this] { rowChanged(currentRow()); })
            << connect(dataset, &Dataset::currentChanged, this, [this] {
                   // The current record's values may differ from the cached row, so the cache is
                   // dropped; currentMoved runs only when the position in view really differs.
                   m_cachedRow = -1;
                   const int now = currentRow();
                   if (now != m_current)
                       currentMoved(m_current, now);
               });
    }
    // Runs with or without a dataset; with none, views get an empty table.
    reset();
}

data::Field* DbGridModel::fieldAt(int column) const
{
    // m_columns may still hold entries for a dataset that has just closed, so the active check
    // comes before the column lookup.
    if (!dataset() || !dataset()->isActive() || column < 0 || column >= int(m_columns.size()))
        return nullptr;
    // Example: with fields 0 to 3 and field 1 hidden, m_columns is {0, 2, 3}, so column 1 shows
    // field 2.
    return &dataset()->field(m_columns[size_t(column)]);
}

int DbGridModel::currentRow() const
{
    return dataset() ? dataset()->currentInView() : -1;
}

void DbGridModel::reset()
{
    beginResetModel();
    m_columns.clear();
    m_rows = 0;
    m_current = -1;
    m_cachedRow = -1;
    if (dataset() && dataset()->isActive()) {
        for (int i = 0; i < dataset()->fieldCount(); ++i)
            if (dataset()->field(i).visible())
                m_columns.push_back(i);
        m_rows = dataset()->rowsInView();
        m_current = currentRow();
    }
    endResetModel();
    // from is -1 because a reset leaves views with no earlier position to move from.
    emit currentRowChanged(-1, m_current);
}

void DbGridModel::checkCount()
{
    const int rows = dataset() ? dataset()->rowsInView() : 0;
    if (rows != m_rows)
        reset();
}

// The dataset announces a row that comes or goes while it still holds the rows as they stood,
// and reports it once changed: views are told in between, as Qt's begin and end ask. A position
// out of the model's rows means it missed a signal: a debug build stops there, a release build
// leaves the row to the count check that follows.
void DbGridModel::rowAboutToBeInserted(int position)
{
    Q_ASSERT_X(position >= 0 && position <= m_rows, "DbGridModel",
        "a row comes where the model has no row");
    if (position < 0 || position > m_rows)
        return;
    // The flag records that begin was called, so rowInserted or rowRemoved calls the matching end
    // only then; when begin was skipped, they just clear the cache.
    m_changingRows = true;
    beginInsertRows(QModelIndex(), position, position);
}

void DbGridModel::rowInserted()
{
    m_cachedRow = -1;
    if (!m_changingRows)
        return;
    // The count grows before endInsertRows, so views that read rowCount while handling the end see
    // the new row.
    ++m_rows;
    endInsertRows();
    m_changingRows = false;
    // Emitted after the end call, so receivers find every view already adjusted to the new rows.
    emit rowCameOrWent();
}

void DbGridModel::rowAboutToBeRemoved(int position)
{
    Q_ASSERT_X(position >= 0 && position < m_rows, "DbGridModel",
        "a row goes that the model does not have");
    if (position < 0 || position >= m_rows)
        return;
    m_changingRows = true;
    beginRemoveRows(QModelIndex(), position, position);
}

void DbGridModel::rowRemoved()
{
    m_cachedRow = -1;
    if (!m_changingRows)
        return;
    --m_rows;
    endRemoveRows();
    m_changingRows = false;
    emit rowCameOrWent();
}

void DbGridModel::rowChanged(int position)
{
    m_cachedRow = -1;
    if (position < 0 || position >= m_rows || m_columns.empty())
        return;
    // Refreshes every column of the one row.
    emit dataChanged(index(position, 0), index(position, int(m_columns.size()) - 1));
}

void DbGridModel::currentMoved(int from, int to)
{
    m_cachedRow = -1;
    const int previous = m_current;
    // m_current is set before the header signals, so headerData draws the mark at the new row and
    // blanks the old one.
    m_current = to;
    if (previous >= 0 && previous < m_rows)
        emit headerDataChanged(Qt::Vertical, previous, previous);
    if (to >= 0 && to < m_rows)
        emit headerDataChanged(Qt::Vertical, to, to);
    emit currentRowChanged(from, to);
}

int DbGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DbGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

const std::vector<QVariant>& DbGridModel::valuesAt(int row) const
{
    // Views ask for each column of a row in turn; keeping the last row read costs one
    // storedRowInView per row rather than per cell. Setting m_cachedRow to -1 forces the next
    // read.
    if (row != m_cachedRow) {
        // The caller in data reaches this only after fieldAt returned a field, which requires a
        // bound, active dataset.
        m_cachedValues = dataset()->storedRowInView(row);
        m_cachedRow = row;
    }
    return m_cachedValues;
}

QVariant DbGridModel::data(const QModelIndex& index, int role) const
{
    data::Field* field = fieldAt(index.column());
    const int row = index.row();
    if (!field || row < 0 || row >= m_rows)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // Outside Browse, the current row's stored values do not yet hold what has been typed, so
        // that row shows the field's own text.
        const bool pending = dataset()->state() != data::DatasetState::Browse;
        if (pending && row == currentRow())
            return field->displayText(); // what the record being edited holds
        const std::vector<QVariant>& values = valuesAt(row);
        const size_t i = size_t(field->index());
        // A stored row shorter than the field's index gives empty text.
        return i < values.size() ? field->textOf(values[i]) : QString();
    }
    case Qt::TextAlignmentRole:
        // Keeps only the field's horizontal alignment and always centres vertically.
        return QVariant::fromValue(
            (field->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant DbGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        const data::Field* field = fieldAt(section);
        if (!field)
            return QVariant();
        if (role == Qt::DisplayRole)
            return field->displayName();
        return QVariant();
    }
    // In the vertical header only the current row carries a mark; every other row gets an empty
    // string, so no row number shows.
    if (role != Qt::DisplayRole || section != m_current || !dataset())
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    switch (dataset()->state()) {
    case data::DatasetState::Edit:
        return QStringLiteral("I");
    case data::DatasetState::Insert:
        return QStringLiteral("*");
    default:
        return QString(QChar(0x25B6)); // ▶
    }
}

Qt::ItemFlags DbGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell is enabled and selectable; it is editable only when its field can be
    // modified.
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const data::Field* field = fieldAt(index.column());
    if (field && field->canModify())
        result |= Qt::ItemIsEditable;
    return result;
}

bool DbGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    data::Field* field = fieldAt(index.column());
    // Only the current row can be written, since the fields hold just the current record's values.
    if (role != Qt::EditRole || !field || index.row() != currentRow())
        return false;
    const QString text = value.toString();
    if (text == field->displayText())
        return false; // untouched: the record does not count as changed
    field->setText(text);
    return true;
}

} // namespace platform::forms
