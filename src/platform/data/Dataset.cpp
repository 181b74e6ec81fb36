/*
 * Implements the dataset's life cycle over one connection and one in-memory snapshot. open builds
 * fields from the described columns, finds the rowid name of the write table, loads every selected
 * row into the snapshot, builds the order and restricts it to the master key, then stands on the
 * first row. Moves, inserts and searches first settle the pending record, which either writes its
 * set fields through a RowWriter or is cancelled. A write reaches the database first and is then
 * stored into the snapshot, and each change of current record ends in afterScroll, which reloads
 * the buffer, recomputes calculated fields, emits signals and notifies details.
 */
#include "Dataset.h"

#include "ColumnKinds.h"
#include "DataSource.h"
#include "RowReader.h"
#include "platform/Error.h"

#include <algorithm>
#include <exception>

namespace platform::data {

namespace {

const char* const ClosedMessage = "Cannot perform this operation on a closed dataset";
const char* const EmptyMessage = "Cannot perform this operation on an empty dataset";
const char* const NotEditingMessage = "Dataset not in edit or insert mode";
const char* const ReadOnlyMessage = "Cannot modify a read-only dataset";
// The %1 in this and the next message is filled with the table name by arg() in open().
const char* const NoRowidMessage = "Cannot open table '%1': none of rowid, _rowid_, oid or an "
                                   "INTEGER PRIMARY KEY finds its rows";
const char* const WithoutRowidMessage
    = "Cannot open table '%1': it is a WITHOUT ROWID table, and only a rowid finds its rows";

} // namespace

// --- Dataset: set-up, open, close ----------------------------------------------------------

Dataset::Dataset(QObject* parent)
    : QObject(parent)
{
}

Dataset::~Dataset() = default;

// Every error raised here carries objectName(), so the message names the component; being
// noreturn, callers such as fieldByName need no return after it.
void Dataset::fail(const QString& message) const
{
    throw Error(objectName(), message);
}

void Dataset::checkActive() const
{
    if (!isActive())
        fail(QString::fromLatin1(ClosedMessage));
}

// An open dataset is closed first, because its snapshot columns were laid out from the old fields;
// each new Field gets its index in defs, and the record buffer is resized to the new count.
void Dataset::setFieldDefs(const std::vector<FieldDef>& defs)
{
    if (isActive())
        close();
    m_fieldDefs = defs;
    m_fields.clear();
    for (size_t i = 0; i < defs.size(); ++i)
        m_fields.push_back(std::make_unique<Field>(*this, defs[i], int(i)));
    m_record.reset(m_fields.size());
}

// Linear scan with names compared without regard to case; when two names differ only in case, the
// first field wins. Returns null instead of throwing.
Field* Dataset::findField(const QString& name) const
{
    for (const auto& f : m_fields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field& Dataset::fieldByName(const QString& name) const
{
    if (Field* f = findField(name))
        return *f;
    fail(QStringLiteral("Field '%1' not found").arg(name));
}

void Dataset::buildFields(const std::vector<ColumnInfo>& columns)
{
    // Without persistent definitions the fields are rebuilt from the columns on every open; with
    // them, the columns are only checked, and a non-empty problem text aborts the open.
    if (m_fieldDefs.empty()) {
        m_fields.clear();
        for (const FieldDef& def : fieldsForColumns(columns))
            m_fields.push_back(std::make_unique<Field>(*this, def, int(m_fields.size())));
    } else {
        const QString problem = checkFields(m_fieldDefs, columns);
        if (!problem.isEmpty())
            fail(problem);
    }
    // Snapshot column numbers skip calculated fields: fields [A, Calc, B] get columns 0, -1, 1,
    // the same order columnNames() and loadSnapshot() use.
    int column = 0;
    for (const auto& f : m_fields)
        f->m_column = f->isCalculated() ? -1 : column++;
    m_record.reset(m_fields.size());
}

void Dataset::open()
{
    if (isActive())
        return;
    // Any failure below closes the connection and drops partly built data through dropData before
    // rethrowing, so the state stays Inactive.
    try {
        m_connection.open(m_connectionString);
        buildFields(describe(m_connection));
        // The rowid name is needed only where rows have a rowid and there is a table to write to;
        // a read-only dataset keeps it empty.
        if (hasRowid() && !updateTableName().isEmpty()) {
            m_rowidName = RowWriter::rowidName(m_connection, updateTableName());
            // Rows nothing finds could be shown but never written back: refused now, not at
            // the first edit.
            if (m_rowidName.isEmpty()) {
                const bool withoutRowid
                    = RowWriter::isWithoutRowid(m_connection, updateTableName());
                fail(QString::fromLatin1(withoutRowid ? WithoutRowidMessage : NoRowidMessage)
                         .arg(updateTableName()));
            }
        }
        Statement statement = prepareSelect(m_connection, columnNames());
        loadSnapshot(statement);
        buildOrder();
        // The master link's key limits the view to the matching detail rows before the first row
        // is chosen.
        m_order.restrictTo(m_link.key(m_order));
        m_rowidCanRecur = !updateTableName().isEmpty()
            && RowWriter::rowidCanRecur(m_connection, updateTableName());
    } catch (...) {
        dropData();
        throw;
    }
    // The state becomes Browse only after every step succeeded; afterScroll may still rethrow a
    // calc-fields error, but the dataset is then already open.
    m_state = DatasetState::Browse;
    standOnFirst();
    emit activeChanged(true);
    emit stateChanged();
    emit rowsChanged();
    afterScroll();
}

void Dataset::close()
{
    if (!isActive())
        return;
    // The state goes Inactive before dropData, so isActive() is already false when the signals
    // fire; a pending record is discarded, not posted.
    m_state = DatasetState::Inactive;
    dropData();
    m_pos = -1;
    m_bof = m_eof = true;
    emit activeChanged(false);
    emit stateChanged();
    emit rowsChanged();
    emit currentChanged();
    // currentInView() is now -1, so listeners get the old position and -1.
    reportCurrentMoved();
}

void Dataset::dropData()
{
    m_rowidName.clear();
    m_connection.close();
    m_order.clear();
    m_snapshot.reset({});
    // Fields built from columns go away with the data; persistent fields stay, and the record
    // buffer keeps their count.
    if (m_fieldDefs.empty())
        m_fields.clear();
    m_record.reset(m_fields.size());
}

QStringList Dataset::columnNames() const
{
    QStringList names;
    for (const auto& f : m_fields)
        if (!f->isCalculated())
            names << f->fieldName();
    return names;
}

void Dataset::loadSnapshot(Statement& statement)
{
    // Column types come from the stored fields in field order, matching columnNames().
    std::vector<Snapshot::Type> types;
    for (const auto& f : m_fields)
        if (!f->isCalculated())
            types.push_back(storageType(f->kind()));
    m_snapshot.reset(types);
    // When there is a rowid it is result column 0, so the field values start at column 1.
    const RowReader reader(statement, columnNames(), hasRowid() ? 1 : 0);
    int64_t sequence = 0;
    while (statement.step())
        reader.append(m_snapshot, hasRowid() ? reader.rowid() : ++sequence);
    m_snapshot.squeeze();
}

// Each index name must name a stored field, otherwise the open fails with "not found"; the order
// is built on snapshot column numbers, not field indexes.
void Dataset::buildOrder()
{
    std::vector<int> columns;
    for (const QString& name : std::as_const(m_indexNames)) {
        Field* f = findField(name);
        if (!f || f->isCalculated())
            fail(QStringLiteral("Field '%1' not found").arg(name));
        columns.push_back(f->m_column);
    }
    m_order.build(std::move(columns));
}

size_t Dataset::memoryBytes() const
{
    return m_snapshot.memoryBytes() + m_order.memoryBytes();
}

// --- current record ------------------------------------------------------------------------

std::vector<QVariant> Dataset::snapshotRowValues(uint32_t row) const
{
    return RecordBuffer::snapshotRowValues(m_fields, m_snapshot, row);
}

void Dataset::loadBuffer()
{
    // With no current row (m_pos -1) the buffer holds one null per field.
    m_record.assign(
        m_pos < 0 ? std::vector<QVariant>(m_fields.size()) : snapshotRowValues(currentRow()));
}

std::vector<QVariant> Dataset::storedRowInView(int position) const
{
    const std::vector<QVariant> none(m_fields.size());
    if (!isActive())
        return none;
    // While inserting, the pending record occupies m_insertPos and later positions map one stored
    // row up: with m_insertPos 2, position 3 reads stored position 2 and position 2 returns all
    // nulls.
    int stored = position;
    if (m_state == DatasetState::Insert) {
        if (position == m_insertPos)
            return none;
        if (position > m_insertPos)
            --stored;
    }
    if (stored < 0 || stored >= recordCount())
        return none;
    return snapshotRowValues(m_order.viewRow(stored));
}

void Dataset::calculate()
{
    // Calculated values are emptied first so the handler never sees another row's results;
    // m_inCalc lets setFieldValue accept calculated fields and keeps runCalcFields from
    // re-entering, and it is reset even when the handler throws.
    for (const auto& f : m_fields)
        if (f->isCalculated())
            m_record.put(size_t(f->index()), QVariant());
    m_inCalc = true;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_inCalc = false;
        throw;
    }
    m_inCalc = false;
}

void Dataset::runCalcFields()
{
    if (!onCalcFields || m_inCalc)
        return;
    // Nothing to compute without a current row, except while inserting, where the pending record
    // has no snapshot row.
    if (m_state != DatasetState::Insert && m_pos < 0)
        return;
    // calcFieldsChanged is emitted even when the handler throws, before the exception goes on.
    try {
        calculate();
    } catch (...) {
        emit calcFieldsChanged();
        throw;
    }
    emit calcFieldsChanged();
}

void Dataset::afterScroll()
{
    loadBuffer();
    // A calc-fields exception is held until the signals and details have run, so listeners still
    // learn of the new current record; the caller of the move then gets it.
    std::exception_ptr calcError;
    try {
        runCalcFields();
    } catch (...) {
        calcError = std::current_exception();
    }
    emit currentChanged();
    reportCurrentMoved();
    m_link.notifyDetails();
    if (calcError)
        std::rethrow_exception(calcError);
}

void Dataset::setState(DatasetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

int Dataset::currentInView() const
{
    if (!isActive())
        return -1;
    // While inserting, the current row in view is the pending one, not m_pos.
    return m_state == DatasetState::Insert ? m_insertPos : m_pos;
}

void Dataset::reportCurrentMoved()
{
    const int now = currentInView();
    // Emits only when the position in view really differs from the last one reported, so repeated
    // calls are harmless.
    if (now == m_reportedCurrent)
        return;
    const int from = m_reportedCurrent;
    m_reportedCurrent = now;
    emit currentRowMoved(from, now);
}

void Dataset::reportRowsBetween(int from, int to)
{
    // Inclusive in either direction: (5, 2) reports 2, 3, 4 and 5.
    for (int p = std::min(from, to); p <= std::max(from, to); ++p)
        emit rowValuesChanged(p);
}

std::vector<QVariant> Dataset::calculatedRecordAt(int position)
{
    checkActive();
    if (position < 0 || position >= recordCount())
        return {};
    // Only Edit returns the buffer; during Insert positions count stored rows, and the pending
    // record is not among them.
    if (m_state == DatasetState::Edit && position == m_pos) // the record being edited
        return m_record.values();
    std::vector<QVariant> values = snapshotRowValues(m_order.viewRow(position));
    // Without a handler, or from inside one, calculated fields stay null as snapshotRowValues left
    // them.
    if (!onCalcFields || m_inCalc)
        return values;
    return m_record.computeWith(std::move(values), [this] { calculate(); });
}

// --- field values --------------------------------------------------------------------------

void Dataset::setFieldValue(Field& field, const QVariant& value, bool internal)
{
    checkActive();
    const size_t i = size_t(field.index());
    // Calculated fields take values only from inside the calc handler and skip the state check,
    // signal and detail notice; stored read-only or AutoInc fields take values only when internal
    // is set.
    if (field.isCalculated()) {
        if (!m_inCalc)
            throw Error(QStringLiteral("Field '%1' cannot be modified").arg(field.displayName()));
        m_record.put(i, normalizedValue(field, value));
        return;
    }
    if (!internal && (field.readOnly() || field.kind() == FieldKind::AutoInc))
        throw Error(QStringLiteral("Field '%1' cannot be modified").arg(field.displayName()));
    if (m_state != DatasetState::Edit && m_state != DatasetState::Insert)
        fail(QString::fromLatin1(NotEditingMessage));
    m_record.set(i, normalizedValue(field, value));
    // Each stored value change recomputes the calculated fields and tells details linked on this
    // field.
    emit fieldChanged(&field);
    runCalcFields();
    m_link.notifyDetailsOf(field.fieldName());
}

// --- moves ---------------------------------------------------------------------------------

void Dataset::first()
{
    checkActive();
    settle();
    standOnFirst();
    afterScroll();
}

void Dataset::last()
{
    checkActive();
    settle();
    // On an empty view m_pos becomes -1 with both flags set; otherwise only eof is set.
    m_pos = recordCount() - 1;
    m_eof = true;
    m_bof = recordCount() == 0;
    afterScroll();
}

void Dataset::next()
{
    checkActive();
    settle();
    // An empty view sets both flags and skips afterScroll and its signals.
    if (recordCount() == 0) {
        m_bof = m_eof = true;
        return;
    }
    // At the last row m_pos stays and only eof turns on; no afterScroll runs.
    if (m_pos + 1 < recordCount()) {
        ++m_pos;
        m_bof = m_eof = false;
        afterScroll();
    } else {
        m_eof = true;
    }
}

void Dataset::prior()
{
    checkActive();
    settle();
    if (recordCount() == 0) {
        m_bof = m_eof = true;
        return;
    }
    // At the first row m_pos stays and only bof turns on; no afterScroll runs.
    if (m_pos > 0) {
        --m_pos;
        m_bof = m_eof = false;
        afterScroll();
    } else {
        m_bof = true;
    }
}

void Dataset::moveTo(int position)
{
    checkActive();
    settle();
    // On an empty view nothing changes, not even the flags; other positions are clamped, so 10
    // with 4 rows goes to 3.
    if (recordCount() == 0)
        return;
    m_pos = std::clamp(position, 0, recordCount() - 1);
    m_bof = m_eof = false;
    afterScroll();
}

void Dataset::standOnFirst()
{
    // bof is set even when there are rows, as after first().
    m_pos = recordCount() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = recordCount() == 0;
}

void Dataset::moveToViewPosition(int position)
{
    // Unlike moveTo there is no settle and no clamping: callers pass a position already known to
    // be in view.
    m_pos = position;
    m_bof = m_eof = false;
    afterScroll();
}

// --- edit, insert, post, cancel, delete ----------------------------------------------------

void Dataset::edit()
{
    checkActive();
    if (m_state == DatasetState::Edit || m_state == DatasetState::Insert)
        return;
    // An empty view turns edit into insert.
    if (recordCount() == 0) {
        insert();
        return;
    }
    checkWritable();
    // No field is marked set when an edit begins, so a post without changes writes nothing.
    m_record.clearSet();
    setState(DatasetState::Edit);
    runCalcFields();
}

void Dataset::insert()
{
    startInsert(false);
}

void Dataset::append()
{
    startInsert(true);
}

void Dataset::startInsert(bool append)
{
    checkActive();
    checkWritable();
    settle();
    // insert goes before the current row, or to 0 when there is none; append goes after the last:
    // with 5 rows append uses 5, and insert on row 2 uses 2.
    m_insertPos = append ? recordCount() : std::max(m_pos, 0);
    // The about/inserted pair brackets the state change so a view can add the pending row at
    // m_insertPos.
    emit rowAboutToBeInserted(m_insertPos);
    m_record.reset(m_fields.size());
    m_state = DatasetState::Insert;
    emit rowInserted(m_insertPos);
    emit stateChanged();
    emit currentChanged();
    reportCurrentMoved();
    try {
        // The master link fills the detail key before the new-record handler sees the row.
        m_link.fillKey();
        if (onNewRecord)
            onNewRecord(*this);
    } catch (...) {
        // A failing key fill or new-record handler drops the pending record before the exception
        // goes on.
        cancel();
        throw;
    }
    // Values filled by the link and the handler do not count as modified, so settle cancels a new
    // record that nobody touched.
    m_record.forgetModified();
    m_link.notifyDetails();
}

void Dataset::runUpdateRecordHooks()
{
    // Iterates a copy, so a hook that adds or removes hooks does not disturb this run.
    const auto hooks = m_updateHooks;
    for (const auto& h : hooks)
        h.second();
}

int Dataset::addUpdateRecordHook(std::function<void()> hook)
{
    // Ids start at 1 and are never reused, so removing one id never drops another hook.
    const int id = m_nextHookId++;
    m_updateHooks.emplace_back(id, std::move(hook));
    return id;
}

void Dataset::removeUpdateRecordHook(int id)
{
    m_updateHooks.erase(std::remove_if(m_updateHooks.begin(), m_updateHooks.end(),
                            [id](const auto& h) { return h.first == id; }),
        m_updateHooks.end());
}

void Dataset::post()
{
    // The state check comes before the hooks, so a browsing dataset fails without running any.
    if (!isActive() || (m_state != DatasetState::Edit && m_state != DatasetState::Insert))
        fail(QString::fromLatin1(NotEditingMessage));
    runUpdateRecordHooks();
    writePending();
}

void Dataset::writePending()
{
    m_link.settleDetails();
    const bool inserting = m_state == DatasetState::Insert;
    // An insert always writes; an edit with no field set writes nothing but still returns to
    // browse.
    const bool writing = inserting || m_record.anySet();
    const int from = currentInView();
    int now = from;
    bool stays = true;
    if (writing) {
        const std::vector<RowWriter::Cell> cells = setCells();
        // Once the database has taken the write, the row is read back as it keeps it (a trigger
        // may change what was written) where the rows in view do not show it: a new row is not
        // in the order yet, a changed one is read into a copy. Whether it stays in view is then
        // known exactly before anything in view changes.
        uint32_t row;
        Snapshot changed;
        if (inserting) {
            row = writer(m_snapshot).insert(cells);
            stays = m_order.passesRestriction(m_snapshot, row);
        } else {
            row = currentRow();
            writer(m_snapshot).update(row, cells);
            changed = m_snapshot.rowCopy(row);
            writer(changed).storeWritten(0, cells);
            stays = m_order.passesRestriction(changed, 0);
        }
        // The removal is announced while the rows still read as they stood, before the order or
        // snapshot changes.
        if (!stays)
            emit rowAboutToBeRemoved(from);
        if (inserting) {
            m_order.insertRow(row, m_insertPos);
        } else {
            // The row may change place in the order (its key changed).
            m_order.beginRowChange(m_pos);
            m_snapshot.copyRow(row, changed, 0);
            m_order.endRowChange(row);
        }
        now = m_order.viewPositionOf(row);
        // A row that left the view leaves the current position clamped: m_pos 4 with 4 rows left
        // becomes 3.
        Q_ASSERT(stays == (now >= 0));
        // The current record follows the row; where it left the view, the one now there.
        if (now >= 0)
            m_pos = now;
        else
            m_pos = recordCount() > 0 ? std::clamp(m_pos, 0, recordCount() - 1) : -1;
    }
    m_record.clearSet();
    m_state = DatasetState::Browse;
    // Row signals come after the state is Browse; a row that stayed reports every position between
    // its old and new place.
    if (!stays)
        emit rowRemoved(from);
    else if (writing)
        reportRowsBetween(from, now);
    emit stateChanged();
    m_bof = m_eof = false;
    afterScroll();
}

RowWriter Dataset::writer(Snapshot& rows)
{
    // A fresh writer for each write, bound to the given rows and the current column names.
    return RowWriter(
        m_connection, updateTableName(), columnNames(), m_rowidName, rows, m_rowidCanRecur);
}

void Dataset::checkWritable() const
{
    if (!canWrite())
        fail(QString::fromLatin1(ReadOnlyMessage));
}

std::vector<RowWriter::Cell> Dataset::setCells() const
{
    std::vector<RowWriter::Cell> cells;
    // Only stored fields marked set reach the writer, as pairs of snapshot column and value.
    for (const auto& f : m_fields)
        if (m_record.isSet(size_t(f->index())) && !f->isCalculated())
            cells.push_back({ f->m_column, m_record.value(size_t(f->index())) });
    return cells;
}

void Dataset::cancel()
{
    // Closed or browsing: there is nothing to drop.
    if (!isActive() || m_state == DatasetState::Browse)
        return;
    const bool inserting = m_state == DatasetState::Insert;
    if (inserting)
        emit rowAboutToBeRemoved(m_insertPos);
    m_record.clearSet();
    // After an append of 3 rows m_insertPos is 3, so the current position becomes 2; an insert at
    // 1 stays on 1.
    m_state = DatasetState::Browse;
    // A dropped new row leaves the table where it stood: after an append, on the last row.
    if (inserting)
        m_pos = recordCount() > 0 ? std::min(m_insertPos, recordCount() - 1) : -1;
    // The row shows what the snapshot holds again.
    if (inserting)
        emit rowRemoved(m_insertPos);
    else
        emit rowValuesChanged(m_pos);
    emit stateChanged();
    afterScroll();
}

void Dataset::deleteRecord()
{
    checkActive();
    // A pending insert is dropped, not deleted.
    if (m_state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (recordCount() == 0)
        fail(QString::fromLatin1(EmptyMessage));
    checkWritable();
    m_link.settleDetails();
    // The database delete runs before anything in view changes; if it throws, the view and the
    // snapshot order are left as they were.
    writer(m_snapshot).remove(currentRow());
    const int removed = m_pos;
    emit rowAboutToBeRemoved(removed);
    m_order.removeAt(m_pos);
    // The same position, now holding the next row, or the new last: deleting position 4 of 5
    // leaves 3, and deleting the only row leaves -1.
    m_pos = std::min(m_pos, recordCount() - 1);
    m_record.clearSet();
    m_bof = m_eof = recordCount() == 0;
    // An edit in progress is dropped with the row; stateChanged is emitted only when the state
    // really changed.
    const bool wasEditing = m_state != DatasetState::Browse;
    m_state = DatasetState::Browse;
    emit rowRemoved(removed);
    if (wasEditing)
        emit stateChanged();
    afterScroll();
}

void Dataset::settle()
{
    if (!isActive())
        return;
    // Details settle even when this dataset is browsing, so moving a master writes or drops its
    // details' pending records.
    m_link.settleDetails();
    if (m_state == DatasetState::Browse)
        return;
    runUpdateRecordHooks();
    // The hooks run before the modified check, so text a hook hands over turns what would be a
    // cancel into a write.
    if (m_record.isModified())
        writePending();
    else
        cancel();
}

// --- searches ------------------------------------------------------------------------------

bool Dataset::locate(const QString& fieldName, const QString& prefix)
{
    return locateIn(fieldName, prefix, RowOrder::Scope::View);
}

bool Dataset::locateInSnapshot(const QString& fieldName, const QString& prefix)
{
    return locateIn(fieldName, prefix, RowOrder::Scope::Snapshot);
}

bool Dataset::locateIn(const QString& fieldName, const QString& prefix, RowOrder::Scope scope)
{
    checkActive();
    settle();
    Field& f = fieldByName(fieldName);
    // Calculated fields are not in the snapshot, so a search on one never matches.
    if (f.isCalculated())
        return false;
    const std::optional<uint32_t> row = m_order.findPrefix(f.m_column, prefix, scope);
    // A match outside the view (another master's row) is not moved to.
    const int at = row ? m_order.viewPositionOf(*row) : -1;
    if (at < 0)
        return false;
    moveToViewPosition(at);
    return true;
}

// --- master-detail -------------------------------------------------------------------------

void Dataset::setMasterLink(DataSource* source, const QString& masterFields)
{
    m_link.set(source, masterFields);
}

void Dataset::setIndexFieldNames(const QString& names)
{
    // Takes effect at the next open, when buildOrder reads the parsed names.
    m_indexFieldNames = names;
    m_indexNames = splitFieldNames(names);
}

void Dataset::masterChanged()
{
    // A master that closes leaves the detail as it is: closing never posts anything.
    if (!isActive() || !m_link.masterIsActive())
        return;
    // The detail's pending record is settled before the view is restricted to the new master key;
    // when restrictTo returns false the current row and the rows are left as they are.
    settle();
    if (!m_order.restrictTo(m_link.key(m_order)))
        return;
    standOnFirst();
    emit rowsChanged();
    afterScroll();
}

} // namespace platform::data
