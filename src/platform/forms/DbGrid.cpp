#include "platform/forms/DbGrid.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/forms/Beep.h"
#include "platform/forms/DbGridModel.h"
#include "platform/forms/FieldInput.h"
#include "platform/forms/GuardedCall.h"
#include "platform/forms/MessageBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace platform::forms {

namespace {

// The in-place editor: the characters the field's kind takes, within its byte size. The first
// change typed into it puts the row into edit state, as in a data-bound edit; where the row
// cannot be edited, the change is not made.
class CellEditor : public QLineEdit {
public:
    CellEditor(const DbGrid* grid, int column, QWidget* parent)
        : QLineEdit(parent)
        , m_grid(grid)
        , m_column(column)
    {
        connect(this, &QLineEdit::textEdited, this, [this] {
            // A change no key brought (the context menu, a drop, the selection's paste).
            if (!beginChange()) {
                undo();
                beep();
            }
        });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Ctrl+Delete deletes the row (the grid's key), not a word of the cell.
        if (event->key() == Qt::Key_Delete
            && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            event->ignore();
            return;
        }
        if (!admitKey(*this, m_grid->dataSource(), field(), event)) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

    void inputMethodEvent(QInputMethodEvent* event) override
    {
        if (!event->commitString().isEmpty() && !beginChange()) {
            event->accept();
            return;
        }
        QLineEdit::inputMethodEvent(event);
    }

private:
    const data::Field* field() const { return m_grid->gridModel()->fieldAt(m_column); }
    bool beginChange() const { return beginTypedChange(m_grid->dataSource(), field()); }

    const DbGrid* m_grid;
    int m_column;
};

// Tab and Shift+Tab (or Backtab), with any modifier but Alt: 1 forward, -1 back; 0 another key.
int tabDirection(const QKeyEvent* event)
{
    if (event->modifiers() & Qt::AltModifier)
        return 0;
    if (event->key() == Qt::Key_Backtab
        || (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier)))
        return -1;
    return event->key() == Qt::Key_Tab ? 1 : 0;
}

} // namespace

// Makes the cell editors, and hands their keys, their focus and their commits to the grid:
// Qt's own handling commits a cell and moves on whether or not the field took the text.
class DbGrid::CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(DbGrid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new CellEditor(m_grid, index.column(), parent);
        editor->setFrame(false);
        const data::Field* field = m_grid->gridModel()->fieldAt(index.column());
        const int bytes = field && field->kind() == data::FieldKind::WideText ? field->size() : -1;
        editor->setValidator(new FieldInputValidator(editor, [bytes] { return bytes; }));
        return editor;
    }

    // The row shown again (the row entering edit state, a value set elsewhere) leaves a cell's
    // typing, its caret and its selection as they are.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (line && (line->isModified() || line->text() == index.data(Qt::EditRole).toString()))
            return;
        QStyledItemDelegate::setEditorData(editor, index);
    }

    // Qt commits a cell by itself only when the current index has already moved on from it. The
    // grid takes the open cell before anything moves (DbGrid::takeOpenCell), so here the cell
    // belongs to a row that is no longer current and its text is not taken.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override { }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QLineEdit*>(object);
        return editor && m_grid->cellEvent(editor, event);
    }

private:
    DbGrid* m_grid;
};

DbGrid::DbGrid(QWidget* parent)
    : QTableView(parent)
    , m_model(new DbGridModel(this))
{
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::DoubleClicked);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setFixedWidth(12);
    verticalHeader()->setSectionsClickable(true);
    connect(verticalHeader(), &QHeaderView::sectionPressed, this, &DbGrid::indicatorPressed);
    // A save or move made elsewhere (a button, a search) takes the cell being typed too.
    m_model->link().setUpdateRecordHook([this] { takeOpenCell(); });
    connect(m_model, &DbGridModel::currentRowChanged, this, &DbGrid::followDataset);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DbGrid::sizeColumns);
    // A row the dataset added or took away shifts the view's current index with the rows;
    // the dataset's current row is what the grid shows, so put the cell back on it.
    connect(m_model, &DbGridModel::rowCameOrWent, this, [this] { showDatasetRow(); });
    sizeColumns();
}

DbGrid::~DbGrid()
{
    // The hook reaches this view, which goes before its model (and the model's link).
    m_model->link().setUpdateRecordHook({});
}

data::DataSource* DbGrid::dataSource() const
{
    return m_model->link().dataSource();
}

void DbGrid::setDataSource(data::DataSource* source)
{
    m_model->link().setDataSource(source);
}

QFont DbGrid::titleFont() const
{
    return horizontalHeader()->font();
}

void DbGrid::setTitleFont(const QFont& font)
{
    horizontalHeader()->setFont(font);
    sizeColumns();
}

int DbGrid::characterWidth() const
{
    return fontMetrics().horizontalAdvance(QLatin1Char('0'));
}

void DbGrid::sizeColumns()
{
    const QFontMetrics titles(horizontalHeader()->font());
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const data::Field* field = m_model->fieldAt(column);
        if (!field)
            continue;
        int characters = field->displayWidth();
        if (characters <= 0) {
            // A query's own fields carry no width: as wide as a short text or a number.
            characters = field->kind() == data::FieldKind::WideText ? std::min(field->size(), 20)
                : field->kind() == data::FieldKind::DateTime        ? 18
                                                                    : 10;
        }
        const int width = std::max(characters * characterWidth(),
                              titles.horizontalAdvance(field->displayName()))
            + 4;
        setColumnWidth(column, width);
    }
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 5);
}

void DbGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        sizeColumns();
}

template <class F> bool DbGrid::act(F&& operation)
{
    return runGuarded(std::forward<F>(operation));
}

bool DbGrid::isUntouchedNewRow() const
{
    const data::Dataset* dataset = m_model->dataset();
    return dataset && dataset->state() == data::DatasetState::Insert && !dataset->isModified();
}

QLineEdit* DbGrid::openEditor() const
{
    if (state() != EditingState)
        return nullptr;
    return qobject_cast<QLineEdit*>(indexWidget(currentIndex()));
}

void DbGrid::takeOpenCell(bool byClick)
{
    QLineEdit* editor = openEditor();
    if (!editor)
        return;
    try {
        m_model->setData(currentIndex(), editor->text(), Qt::EditRole);
    } catch (...) {
        keepRefusedText(editor, byClick);
        throw;
    }
    dropOpenCell();
}

bool DbGrid::closeOpenCell(bool byClick)
{
    return act([&] { takeOpenCell(byClick); });
}

void DbGrid::dropOpenCell()
{
    QLineEdit* editor = openEditor();
    if (!editor)
        return;
    // Right after a box the window may not have the focus back yet; it is still the cell's, and
    // goes to the grid, not to the form's next control, once the window has it again.
    const bool hadFocus = editor->hasFocus() || window()->focusWidget() == editor;
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
}

bool DbGrid::cellEvent(QLineEdit* editor, QEvent* event)
{
    if (editor != openEditor())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Escape belongs to the cell, whatever shortcut the form may have.
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Cancel)) {
            escapeCell(editor);
            return true;
        }
        if (const int direction = tabDirection(key)) {
            tabTo(direction > 0, true);
            return true;
        }
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            closeOpenCell();
            return true;
        default:
            return false; // what the cell does not take (Up, PageDown, Ctrl+Delete) comes to the grid
        }
    }
    case QEvent::FocusOut: {
        const auto* focus = static_cast<QFocusEvent*>(event);
        QWidget* now = QApplication::focusWidget();
        if (!leavesField(focus) || (now && (now == editor || editor->isAncestorOf(now))))
            return false;
        if (closeOpenCell(lostToClick(focus)) && !hasFocusWithin())
            leftGrid();
        return false; // the editor's own handling of the focus going
    }
    default:
        return false;
    }
}

void DbGrid::escapeCell(QLineEdit* editor)
{
    const bool typed = editor->isModified();
    dropOpenCell();
    data::Dataset* dataset = m_model->dataset();
    if (!typed && dataset)
        act([&] { dataset->cancel(); });
}

bool DbGrid::appendAtEnd()
{
    data::Dataset* dataset = m_model->dataset();
    if (!dataset || !dataset->isActive() || !closeOpenCell() || isUntouchedNewRow())
        return false;
    if (dataSource() && !dataSource()->autoEdit())
        return false;
    return act([&] { dataset->append(); });
}

void DbGrid::followDataset(int from, int to)
{
    if (m_following || to < 0 || m_model->columnCount() == 0)
        return;
    // A jump (a search, the first or last row) shows the row in the middle of the visible
    // rows where the rows around it allow; a step only brings it into view.
    showDatasetRow(from >= 0 && std::abs(to - from) == 1 ? EnsureVisible : PositionAtCenter);
}

void DbGrid::showDatasetRow(QAbstractItemView::ScrollHint scroll)
{
    const int row = m_model->currentRow();
    if (row < 0 || m_model->columnCount() == 0)
        return;
    const QModelIndex index = m_model->index(row, std::max(currentIndex().column(), 0));
    const bool wasFollowing = std::exchange(m_following, true);
    if (index != currentIndex() || !selectionModel()->isSelected(index)
        || selectionModel()->selectedIndexes().size() != 1)
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_following = wasFollowing;
    scrollTo(index, scroll);
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // While the model adds or takes away a row the selection model moves the current index
    // by itself, in the row numbers from before the change: not a move of the clerk's.
    if (m_following || !current.isValid() || m_model->isChangingRows())
        return;
    data::Dataset* dataset = m_model->dataset();
    if (!dataset || !dataset->isActive() || current.row() == m_model->currentRow())
        return;
    // The grid moves the dataset: settle, then go to the row, which may have moved up when
    // the row it left was a new one that was dropped.
    int target = current.row();
    const bool inserting = dataset->state() == data::DatasetState::Insert;
    const int insertAt = dataset->insertPosition();
    const int before = dataset->recordCount();
    m_following = true;
    act([&] {
        dataset->settle();
        if (inserting && dataset->recordCount() == before && target > insertAt)
            --target;
        dataset->moveTo(target);
    });
    m_following = false;
    if (m_model->currentRow() != current.row() || !selectionModel()->isSelected(current))
        showDatasetRow();
}

// A click on a row below a new row that the click drops lands, once the row is gone, on the
// row under the pointer: the view selects by position, so the highlight is set right again.
void DbGrid::mousePressEvent(QMouseEvent* event)
{
    QTableView::mousePressEvent(event);
    showDatasetRow();
}

void DbGrid::mouseMoveEvent(QMouseEvent* event)
{
    QTableView::mouseMoveEvent(event);
    if (event->buttons() != Qt::NoButton)
        showDatasetRow();
}

void DbGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    showDatasetRow();
}

bool DbGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    data::Field* field = m_model->fieldAt(index.column());
    data::Dataset* dataset = m_model->dataset();
    if (trigger == AnyKeyPressed || trigger == EditKeyPressed || trigger == DoubleClicked) {
        if (!field || !dataset || index.row() != m_model->currentRow())
            return false;
        if (trigger == AnyKeyPressed) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (!isCharacterKey(key))
                return false;
            if (!field->canModify() || refusesCharacter(field->kind(), key)) {
                beep();
                return false;
            }
            // The character is the first change: the row goes into edit state (on an empty
            // table a new row comes) before the cell opens to take it.
            if (!beginTypedChange(dataSource(), field))
                return false;
        } else if (!field->canModify() || !dataSource()
            || (!dataSource()->autoEdit() && dataset->state() == data::DatasetState::Browse)) {
            return false; // F2 and a double-click open the cell, the row still browsing
        }
        return QTableView::edit(
            m_model->index(m_model->currentRow(), index.column()), trigger, event);
    }
    // Any other opening of a cell (the next cell after Tab) only while the row is being
    // edited: a cell never takes text into a row in browse state.
    if (field && dataset && index.row() == m_model->currentRow() && field->canModify()
        && dataset->state() != data::DatasetState::Browse)
        return QTableView::edit(index, trigger, event);
    return false;
}

void DbGrid::tabTo(bool forward, bool openNext)
{
    const QModelIndex current = currentIndex();
    const int lastRow = m_model->rowCount() - 1;
    const int lastColumn = m_model->columnCount() - 1;
    if (forward && current.row() == lastRow && current.column() == lastColumn) {
        if (appendAtEnd())
            setCurrentIndex(m_model->index(m_model->currentRow(), 0));
        return;
    }
    if (!forward && current.row() <= 0 && current.column() <= 0)
        return; // no cell before the first: stay
    if (!closeOpenCell())
        return;
    // The grid's own move: no wrap to the first row, and a cell opens only in the same row,
    // never on a row at rest.
    const QModelIndex next = moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!next.isValid())
        return;
    setCurrentIndex(next);
    if (openNext && currentIndex() == next && next.row() == current.row())
        QAbstractItemView::edit(next);
}

void DbGrid::confirmDelete()
{
    data::Dataset* dataset = m_model->dataset();
    if (dataset->recordCount() == 0 && dataset->state() != data::DatasetState::Insert)
        return;
    // On Cancel, or when the database refuses, an open cell stays as it is, typing and all.
    if (!confirm(QStringLiteral("Delete record?")))
        return;
    // The row goes with its changes, as by the delete button: the cell's text is not taken,
    // and the cell goes with the row (rowsAboutToBeRemoved).
    act([&] { dataset->deleteRecord(); });
}

void DbGrid::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // A row that goes with its cell open (deleted, a new row dropped) takes the cell without
    // its text; closed here, the focus stays in the grid rather than going to the next control
    // as Qt's hiding the editor would send it.

    const int row = currentIndex().row();
    if (openEditor() && row >= start && row <= end)
        dropOpenCell();
    QTableView::rowsAboutToBeRemoved(parent, start, end);
}

void DbGrid::indicatorPressed(int row)
{
    // As a click on a cell of the row. The press took the focus from an open cell to the grid,
    // which took the cell's text first.
    const QModelIndex target = m_model->index(row, std::max(currentIndex().column(), 0));
    if (target.isValid())
        setCurrentIndex(target);
}

void DbGrid::leftGrid()
{
    if (isUntouchedNewRow())
        act([&] { m_model->dataset()->cancel(); });
}

void DbGrid::keyPressEvent(QKeyEvent* event)
{
    data::Dataset* dataset = m_model->dataset();
    const bool active = dataset && dataset->isActive();
    const QModelIndex current = currentIndex();
    const int lastRow = m_model->rowCount() - 1;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;

    if (active && event->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
        event->accept();
        confirmDelete();
        return;
    }
    // A key that moves the current cell, come from an open cell: the cell's text goes into the
    // record first, and a refused text stops the move.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        if (active && !closeOpenCell()) {
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    if (active && event->key() == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        event->accept();
        if ((!dataSource() || dataSource()->autoEdit()) && closeOpenCell())
            act([&] { dataset->insert(); });
        return;
    }
    if (active && event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        // No cell open: the row's changes go (an open cell handles Escape itself).
        event->accept();
        act([&] { dataset->cancel(); });
        return;
    }
    if (active && event->key() == Qt::Key_Down && modifiers == Qt::NoModifier
        && current.row() >= lastRow) {
        event->accept();
        appendAtEnd();
        return;
    }
    if (active && event->key() == Qt::Key_Up && modifiers == Qt::NoModifier && current.row() <= 0) {
        // Nowhere to go, but the row is settled as a move would.
        event->accept();
        act([&] { dataset->settle(); });
        return;
    }
    if (const int direction = tabDirection(event); active && direction) {
        event->accept();
        tabTo(direction > 0, false);
        return;
    }
    if (active && lastRow < 0 && isCharacterKey(event)) {
        // Typing into a grid without rows starts a new row and types into its first cell.
        event->accept();
        bool editing = false;
        if (act([&] { editing = dataSource() && dataSource()->edit(); }) && editing
            && m_model->rowCount() > 0) {
            const QModelIndex first = m_model->index(m_model->currentRow(), 0);
            setCurrentIndex(first);
            edit(first, AnyKeyPressed, event);
        }
        return;
    }
    QTableView::keyPressEvent(event);
}

void DbGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    // The in-place editor taking the focus is no leaving of the grid.
    if (leavesField(event) && !hasFocusWithin())
        leftGrid();
}

bool DbGrid::hasFocusWithin() const
{
    QWidget* now = QApplication::focusWidget();
    return now && (now == this || isAncestorOf(now));
}

} // namespace platform::forms
