#pragma once

#include "platform/data/Connection.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FieldDef.h"
#include "platform/data/MasterLink.h"
#include "platform/data/RecordBuffer.h"
#include "platform/data/RowOrder.h"
#include "platform/data/RowWriter.h"
#include "platform/data/Snapshot.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::data {

enum class DatasetState { Inactive, Browse, Edit, Insert };

// A table or query over its own connection and its own snapshot, taken when it opens and
// never read again; its own writes are applied to the snapshot. Browse, edit and insert
// states; moves with beginning- and end-of-data flags; writes of the current record, which is
// a RecordBuffer; calculated fields; an optional master-detail link (MasterLink).
//
// Rows in view, as a grid shows them: the rows recordCount() counts, in browse order, and while
// a record is being inserted (state() Insert) one more, the pending record, at
// insertPosition(); the rows from there on then stand one further down. recordCount() never
// counts the pending record, and recNo() stays the position of the record that was current
// when the insert began. Row signals and storedRowInView() use these positions. rowsInView()
// counts these rows (what a grid has) and currentInView() is where the current one stands among
// them: insertPosition() while inserting, else recNo().
//
// The component name (objectName) leads the messages it raises: "ADOTable1: …".
// Handlers (onCalcFields, onNewRecord, update-record hooks) are plain callbacks, so that an
// exception they throw reaches the caller of the operation that ran them.
class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(QObject* parent = nullptr);
    ~Dataset() override;

    QString connectionString() const { return m_connectionString; }
    void setConnectionString(const QString& text) { m_connectionString = text; }

    // Persistent fields, checked against the columns at open. Without any, the fields are the
    // columns the database gives.
    void setFieldDefs(const std::vector<FieldDef>& defs);
    const std::vector<FieldDef>& fieldDefs() const { return m_fieldDefs; }

    void open();
    // Drops the snapshot; a pending record is not posted.
    void close();
    void setActive(bool active) { active ? open() : close(); }
    bool isActive() const { return m_state != DatasetState::Inactive; }
    DatasetState state() const { return m_state; }

    int fieldCount() const { return int(m_fields.size()); }
    Field& field(int index) const { return *m_fields[size_t(index)]; }
    Field* findField(const QString& name) const;
    // Throws "<component>: Field '<name>' not found".
    Field& fieldByName(const QString& name) const;

    // Rows in view (the restriction of a master-detail link applied) and the position of the
    // current one in it, 0-based, -1 when there is none.
    int recordCount() const { return isActive() ? m_order.viewCount() : 0; }
    int recNo() const { return m_pos; }
    bool isEmpty() const { return recordCount() == 0; }
    // The rows in view as a grid shows them, the pending record counted (see above), and where
    // the current one stands among them; -1 when none, as while closed.
    int rowsInView() const { return recordCount() + (m_state == DatasetState::Insert ? 1 : 0); }
    int currentInView() const;
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }

    // Each move first settles the pending change.
    void first();
    void prior();
    void next();
    void last();
    void moveTo(int position);

    // Edit of the current record; on an empty dataset an insert.
    void edit();
    // New record before the current one (insert) or after the last (append); settles first.
    void insert();
    void append();
    // Runs the update-record hooks, then writes the set fields; throws "Dataset not in edit or
    // insert mode" when browsing, before any hook runs.
    void post();
    // Drops the pending change. A dropped new record leaves the table where it stood: on the
    // row that followed it, or on the last row after an append.
    void cancel();
    // Deletes the current record from the database at once; drops a record being inserted.
    void deleteRecord();
    // Browse: nothing. Otherwise the update-record hooks, then the write of post() when a field
    // was set, else cancel; each hook runs once. A master has its details settle first.
    void settle();

    // Set when a field value of the pending record is set; cleared when an edit or insert
    // begins and after an insert has filled in its own values.
    bool isModified() const { return m_record.isModified(); }
    // Where the record being inserted stands in the view.
    int insertPosition() const { return m_insertPos; }

    // Partial-key search in ascending text order of the field over the rows in view: moves to
    // the first row whose text begins with `prefix` and returns true. The empty text matches
    // only a stored empty text; an empty value never matches. Settles first.
    bool locate(const QString& fieldName, const QString& prefix);
    // The same search over every row of the snapshot, whatever the restriction; moves to the
    // first match only when it lies in view, else returns false without moving.
    bool locateInSnapshot(const QString& fieldName, const QString& prefix);

    // The record at a position among the rows recordCount() counts, without moving there: its
    // values with the calculated fields computed; for the record being edited, what the edit
    // buffer holds. Empty out of range.
    std::vector<QVariant> calculatedRecordAt(int position);
    // Values of the row at a position in view (the pending record counted, see above) as the
    // snapshot holds them, one per field: never the edit buffer, calculated fields null, all
    // null for the pending record and out of range. The record being edited or inserted shows
    // what its fields hold.
    std::vector<QVariant> storedRowInView(int position) const;

    std::function<void(Dataset&)> onCalcFields;
    std::function<void(Dataset&)> onNewRecord;

    // Bound controls hand over typed text here when the record is posted or settled; an
    // exception stops the post.
    int addUpdateRecordHook(std::function<void()> hook);
    void removeUpdateRecordHook(int id);

    // Heap bytes of the snapshot, its order and its search indexes.
    size_t memoryBytes() const;

signals:
    void activeChanged(bool active);
    void stateChanged();
    // The current record is another one, or its values were read again.
    void currentChanged();
    // Every row in view may have changed: open, close, a new restriction of the master link.
    void rowsChanged();
    // One row in view comes, goes, or shows other values; positions in view as described above.
    // A row that comes or goes is announced before the change, while the rows still read as they
    // stood (and only once the database has taken a write), and reported once it is made; a
    // change of values is reported once made. An edit that moves a row in the order reports every
    // position between where it stood and where it stands as changed.
    void rowAboutToBeInserted(int position);
    void rowInserted(int position);
    void rowAboutToBeRemoved(int position);
    void rowRemoved(int position);
    void rowValuesChanged(int position);
    // The current row stands at another position in view (`from` -1: there was none).
    void currentRowMoved(int from, int to);
    void fieldChanged(platform::data::Field* field);
    void calcFieldsChanged();

protected:
    using ColumnInfo = platform::data::ColumnInfo;
    // The columns the source gives, for the check at open.
    virtual std::vector<ColumnInfo> describe(Connection& connection) = 0;
    // The statement whose rows become the snapshot; `columns` are the names of the fields'
    // columns. Result column 0 is the rowid when hasRowid() is true.
    virtual Statement prepareSelect(Connection& connection, const QStringList& columns) = 0;
    virtual bool hasRowid() const = 0;
    // Table that writes go to; empty for a read-only dataset.
    virtual QString updateTableName() const { return QString(); }

    void setIndexFieldNames(const QString& names);
    QString indexFieldNames() const { return m_indexFieldNames; }
    void setMasterLink(DataSource* source, const QString& masterFields);
    DataSource* masterSource() const { return m_link.source(); }
    QString masterFields() const { return m_link.fields(); }

    // The SQL name by which rows are read and written back (see RowWriter::rowidName); empty
    // while closed and for a read-only dataset. A table whose rows no name addresses does not
    // open.
    QByteArray rowidName() const { return m_rowidName; }

    [[noreturn]] void fail(const QString& message) const;
    void checkActive() const;

private:
    friend class Field;
    friend class MasterLink;

    void buildFields(const std::vector<ColumnInfo>& columns);
    QStringList columnNames() const; // of the snapshot's columns, in order
    void loadSnapshot(Statement& statement);
    // Closes the connection and drops the snapshot, its order and the record.
    void dropData();
    void buildOrder();
    // Writes to the table; rows are read from and stored into `rows`, the snapshot or a copy.
    RowWriter writer(Snapshot& rows);
    // Whether rows can be written: there is a table to write to (an open one finds its rows).
    bool canWrite() const { return !updateTableName().isEmpty(); }
    // Throws "Cannot modify a read-only dataset" when rows cannot be written.
    void checkWritable() const;

    uint32_t currentRow() const { return m_order.viewRow(m_pos); }
    // A snapshot row as field values; calculated fields null.
    std::vector<QVariant> snapshotRowValues(uint32_t row) const;
    void loadBuffer();
    // Runs the calculate-fields handler on the buffer as it stands, calculated fields emptied
    // first: for the current record and for rows read without moving.
    void calculate();
    void runCalcFields();
    void afterScroll(); // buffer, calculated fields, signals, details
    void setState(DatasetState state);
    void reportCurrentMoved();
    void reportRowsBetween(int from, int to);
    void startInsert(bool append);
    void runUpdateRecordHooks();
    // The write of post() and settle(), once the update-record hooks have run (once each).
    void writePending();
    std::vector<RowWriter::Cell> setCells() const;
    void moveToViewPosition(int position);
    // Stands on the first row in view, at the beginning of the data; none when there are none.
    void standOnFirst();
    bool locateIn(const QString& fieldName, const QString& prefix, RowOrder::Scope scope);

    void setFieldValue(Field& field, const QVariant& value, bool internal);

    // As a detail: the master stands on another record, or the link changed.
    void masterChanged();

    QString m_connectionString;
    std::vector<FieldDef> m_fieldDefs;
    std::vector<std::unique_ptr<Field>> m_fields;
    Connection m_connection;
    Snapshot m_snapshot;
    DatasetState m_state = DatasetState::Inactive;

    RowOrder m_order { m_snapshot };
    int m_pos = -1; // in view
    bool m_bof = true, m_eof = true;

    RecordBuffer m_record;
    int m_insertPos = -1;
    bool m_inCalc = false;
    bool m_rowidCanRecur = true; // of the table writes go to
    QByteArray m_rowidName;
    int m_reportedCurrent = -1;

    std::vector<std::pair<int, std::function<void()>>> m_updateHooks;
    int m_nextHookId = 1;

    QString m_indexFieldNames;
    QStringList m_indexNames; // parsed
    MasterLink m_link { *this };
};

} // namespace platform::data
