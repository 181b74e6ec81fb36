#include "platform/forms/DbGrid.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/forms/Beep.h"
#include "platform/forms/DbGridCell.h"
#include "platform/forms/DbGridModel.h"
#include "platform/forms/FieldInput.h"
#include "platform/forms/GuardedCall.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/TypedChange.h"

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>

namespace platform::forms {

// The dataset owns the current row. Whatever moves the view's current cell (a key, a click, a
// drag, Tab, the program) asks the dataset to move first, and the cell then stands on the row the
// dataset stands on: a move the dataset refuses does not take place on screen either. The
// highlight is the current cell alone, wherever Qt's own handling would put it.
class DbGrid::CurrentCell : public QItemSelectionModel {
public:
    explicit CurrentCell(DbGrid* grid)
        : QItemSelectionModel(grid->m_model, grid)
        , m_grid(grid)
    {
    }

    void setCurrentIndex(const QModelIndex& index, SelectionFlags command) override
    {
        QItemSelectionModel::setCurrentIndex(m_grid->moveDatasetTo(index), command);
    }

    using QItemSelectionModel::select;
    void select(const QItemSelection&, SelectionFlags command) override
    {
        if (command == NoUpdate)
            return;
        const QModelIndex current = currentIndex();
        QItemSelectionModel::select(
            current.isValid() ? QItemSelection(current, current) : QItemSelection(),
            ClearAndSelect);
    }

private:
    DbGrid* m_grid;
};

DbGrid::DbGrid(QWidget* parent)
    : QTableView(parent)
    , m_model(new DbGridModel(this))
{
    setModel(m_model);
    QItemSelectionModel* qtSelection = selectionModel();
    setSelectionModel(new CurrentCell(this));
    delete qtSelection;
    m_cell = new OpenCell(this);
    setItemDelegate(m_cell);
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
    m_model->link().setUpdateRecordHook([this] { m_cell->take(); });
    connect(m_model, &DbGridModel::currentRowChanged, this, &DbGrid::followDataset);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DbGrid::sizeColumns);
    // A row the dataset added or took away shifts the view's current index with the rows;
    // the dataset's current row is what the grid shows, so put the cell back on it.
    connect(m_model, &DbGridModel::rowCameOrWent, this, [this] { showDatasetRow(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, &DbGrid::updateInputMethod);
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

bool DbGrid::appendAtEnd()
{
    data::Dataset* dataset = m_model->dataset();
    if (!dataset || !dataset->isActive() || !m_cell->close() || isUntouchedNewRow())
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

QModelIndex DbGrid::moveDatasetTo(const QModelIndex& index)
{
    data::Dataset* dataset = m_model->dataset();
    // While the model adds or takes away a row Qt moves the current index by itself, in the row
    // numbers from before the change: not a move of the clerk's.
    if (!index.isValid() || m_following || m_model->isChangingRows() || !dataset
        || !dataset->isActive() || index.row() == m_model->currentRow())
        return index;
    // Settle, then go to the row, which may have moved up when the row left was a new one that
    // was dropped.
    const QModelIndex before = currentIndex();
    int target = index.row();
    const bool inserting = dataset->state() == data::DatasetState::Insert;
    const int insertAt = dataset->insertPosition();
    const int count = dataset->recordCount();
    m_following = true;
    const bool moved = act([&] {
        dataset->settle();
        if (inserting && dataset->recordCount() == count && target > insertAt)
            --target;
        dataset->moveTo(target);
    });
    m_following = false;
    const int row = m_model->currentRow();
    if (!moved && before.isValid() && before.row() == row)
        return before; // refused: the cell stays where it was, column and all
    return row < 0 ? QModelIndex() : m_model->index(row, index.column());
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    updateInputMethod();
}

void DbGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    updateInputMethod();
}

void DbGrid::updateInputMethod()
{
    // Qt lets an input method in only over an editable current cell; typing into a grid without
    // rows starts a row in its first column, so the input method must reach that too.
    const QModelIndex current = currentIndex();
    const data::Field* field = m_model->fieldAt(current.isValid() ? current.column() : 0);
    setAttribute(Qt::WA_InputMethodEnabled, field && field->canModify());
}

bool DbGrid::cellOpens(const QModelIndex& index, bool onBrowsingRow) const
{
    const data::Field* field = m_model->fieldAt(index.column());
    const data::Dataset* dataset = m_model->dataset();
    if (!field || !dataset || !field->canModify() || index.row() != m_model->currentRow())
        return false;
    if (dataset->state() != data::DatasetState::Browse)
        return true;
    return onBrowsingRow && dataSource() && dataSource()->autoEdit();
}

QLineEdit* DbGrid::openForTyping(int column, const QString& text)
{
    const data::Dataset* dataset = m_model->dataset();
    data::Field* field = m_model->fieldAt(column);
    if (!dataset || !dataset->isActive() || !field || text.isEmpty())
        return nullptr;
    // The text replaces the cell's: the field takes it whole, or it beeps.
    if (!field->canModify() || !fieldTakes(field, QString(), text)) {
        beep();
        return nullptr;
    }
    // The first change: the row goes into edit state (on a grid without rows a new row comes)
    // before the cell opens to take it.
    if (!beginTypedChange(dataSource(), field))
        return nullptr;
    const QModelIndex cell = m_model->index(m_model->currentRow(), column);
    if (cell != currentIndex())
        setCurrentIndex(cell);
    if (currentIndex() != cell || !QTableView::edit(cell, AllEditTriggers, nullptr))
        return nullptr;
    return m_cell->editor();
}

bool DbGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!isCharacterKey(key) || index.row() != m_model->currentRow())
            return false;
        QLineEdit* editor = openForTyping(index.column(), key->text());
        if (editor)
            QCoreApplication::sendEvent(editor, event);
        return editor != nullptr;
    }
    // F2, a double-click, an input method's composition: the cell opens, the row still browsing.
    if (trigger == AnyKeyPressed || trigger == EditKeyPressed || trigger == DoubleClicked)
        return cellOpens(index, true) && QTableView::edit(index, trigger, event);
    // Any other opening of a cell (the next cell after Tab) only while the row is being
    // edited: a cell never takes text into a row in browse state.
    return cellOpens(index, false) && QTableView::edit(index, trigger, event);
}

void DbGrid::inputMethodEvent(QInputMethodEvent* event)
{
    // A commit into a closed cell is typed text (Qt would open the cell and drop the commit).
    // A composition opens the cell as F2 does and goes there; Qt keeps the focus on the grid
    // until the commit comes.
    if (m_cell->editor() || event->commitString().isEmpty()) {
        QTableView::inputMethodEvent(event);
        return;
    }
    event->accept();
    const QModelIndex current = currentIndex();
    if (QLineEdit* editor = openForTyping(
            current.isValid() ? current.column() : 0, oneLineInput(event->commitString())))
        QCoreApplication::sendEvent(editor, event);
}

// Qt's type-ahead search would move the row on a key the grid refused.
void DbGrid::keyboardSearch(const QString&) { }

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
    if (!m_cell->close())
        return;
    // The grid's own move: no wrap to the first row, and a cell opens only in the same row,
    // never on a row at rest.
    const QModelIndex next = moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!next.isValid())
        return;
    setCurrentIndex(next);
    if (openNext && currentIndex() == next && next.row() == current.row() && cellOpens(next, false))
        edit(next, AllEditTriggers, nullptr);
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
    if (m_cell->editor() && row >= start && row <= end)
        m_cell->drop();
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
        if (active && !m_cell->close()) {
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    if (active && event->key() == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        event->accept();
        if ((!dataSource() || dataSource()->autoEdit()) && m_cell->close())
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
        if (QLineEdit* editor = openForTyping(0, event->text()))
            QCoreApplication::sendEvent(editor, event);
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
