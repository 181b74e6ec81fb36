#include "platform/forms/DbGrid.h"

#include "platform/data/CodePage.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/ValueText.h"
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

// The in-place editor: the characters the field's kind takes, within its byte size.
class CellEditor : public QLineEdit {
public:
    CellEditor(data::FieldKind kind, QWidget* parent)
        : QLineEdit(parent)
        , m_kind(kind)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (isCharacterKey(event) && !data::acceptsCharacter(m_kind, event->text().at(0))) {
            beep();
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    data::FieldKind m_kind;
};

class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(DbGrid* grid)
        : QStyledItemDelegate(grid)
        , m_grid(grid)
    {
    }

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const data::Field* field = m_grid->gridModel()->fieldAt(index.column());
        auto* editor = new CellEditor(field ? field->kind() : data::FieldKind::WideText, parent);
        editor->setFrame(false);
        const int bytes = field && field->kind() == data::FieldKind::WideText ? field->size() : -1;
        editor->setValidator(new FieldInputValidator(editor, [bytes] { return bytes; }));
        return editor;
    }

    void setModelData(
        QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        runGuarded([&] { model->setData(index, text, Qt::EditRole); });
    }

private:
    DbGrid* m_grid;
};

} // namespace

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
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->setFixedWidth(12);
    // A save or move made elsewhere (a button, a search) takes the cell being typed too.
    m_model->link().setUpdateRecordHook([this] { takeOpenCell(); });
    connect(m_model, &DbGridModel::currentRowChanged, this, &DbGrid::followDataset);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DbGrid::sizeColumns);
    // A row the dataset added or took away shifts the view's current index with the rows;
    // the dataset's current row is what the grid shows, so put the cell back on it. These
    // connections come after the selection model's own, so they run once it has moved.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { showDatasetRow(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { showDatasetRow(); });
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

void DbGrid::takeOpenCell()
{
    const QModelIndex index = currentIndex();
    auto* editor = qobject_cast<QLineEdit*>(indexWidget(index));
    if (state() == EditingState && editor)
        m_model->setData(index, editor->text(), Qt::EditRole);
}

bool DbGrid::closeOpenCell()
{
    QWidget* editor = indexWidget(currentIndex());
    if (state() != EditingState || !editor)
        return true;
    if (!act([&] { takeOpenCell(); }))
        return false;
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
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
            if (!field->canModify() || !data::acceptsCharacter(field->kind(), key->text().at(0))) {
                beep();
                return false;
            }
        }
        if (!field->canModify())
            return false;
        // Typing into a cell puts the row into edit state, as typing into an edit does.
        bool editing = false;
        if (!act([&] { editing = dataSource() && dataSource()->edit(); }) || !editing)
            return false;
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

void DbGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (hint != QAbstractItemDelegate::EditNextItem
        && hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(editor, hint);
        return;
    }
    // Tab in an open cell: its text is already in the record; the move is the grid's own,
    // so that it neither wraps round to the first row nor opens a cell on a row at rest.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    const QModelIndex before = currentIndex();
    tabTo(hint == QAbstractItemDelegate::EditNextItem);
    const QModelIndex now = currentIndex();
    if (now != before && now.row() == before.row())
        QAbstractItemView::edit(now);
}

void DbGrid::tabTo(bool forward)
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
    const QModelIndex next = moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier);
    if (next.isValid())
        setCurrentIndex(next);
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
        if (dataset->recordCount() == 0 && dataset->state() != data::DatasetState::Insert)
            return;
        if (confirm(QStringLiteral("Delete record?")))
            act([&] { dataset->deleteRecord(); });
        return;
    }
    if (active && event->key() == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        event->accept();
        if ((!dataSource() || dataSource()->autoEdit()) && closeOpenCell())
            act([&] { dataset->insert(); });
        return;
    }
    if (active && event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        // The open cell was undone by its editor; here the row's changes go.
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
        if (closeOpenCell())
            act([&] { dataset->settle(); });
        return;
    }
    if (active && modifiers == Qt::NoModifier && event->key() == Qt::Key_Tab) {
        event->accept();
        tabTo(true);
        return;
    }
    if (active
        && (event->key() == Qt::Key_Backtab
            || (event->key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier))) {
        event->accept();
        tabTo(false);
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
    if (active && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
        && !closeOpenCell()) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DbGrid::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    // The in-place editor taking the focus, or another window, is no leaving of the grid.
    QWidget* now = QApplication::focusWidget();
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason
        || (now && isAncestorOf(now)))
        return;
    if (isUntouchedNewRow())
        act([&] { m_model->dataset()->cancel(); });
}

} // namespace platform::forms
