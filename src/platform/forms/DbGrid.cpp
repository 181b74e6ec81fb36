#include "platform/forms/DbGrid.h"

#include "platform/data/CodePage.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/TextForm.h"
#include "platform/forms/Beep.h"
#include "platform/forms/DbGridModel.h"
#include "platform/forms/FieldInput.h"
#include "platform/forms/Guard.h"
#include "platform/forms/MessageBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QValidator>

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
    connect(m_model, &DbGridModel::currentRowChanged, this, &DbGrid::followDataset);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DbGrid::sizeColumns);
    sizeColumns();
}

DbGrid::~DbGrid() = default;

void DbGrid::setDataSource(data::DataSource* source)
{
    if (m_source == source)
        return;
    disconnect(m_sourceConnection);
    m_source = source;
    if (m_source)
        m_sourceConnection
            = connect(m_source, &data::DataSource::dataSetChanged, this, &DbGrid::bind);
    bind();
}

void DbGrid::bind()
{
    m_model->setDataset(m_source ? m_source->dataSet() : nullptr);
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
    if (!dataset || !dataset->isActive() || isUntouchedNewRow())
        return false;
    if (m_source && !m_source->autoEdit())
        return false;
    act([&] { dataset->append(); });
    return true;
}

void DbGrid::followDataset(int from, int to)
{
    if (m_following || to < 0 || m_model->columnCount() == 0)
        return;
    m_following = true;
    const int column = std::max(currentIndex().column(), 0);
    const QModelIndex index = m_model->index(to, column);
    setCurrentIndex(index);
    // A jump (a search, the first or last row) shows the row in the middle of the visible
    // rows where the rows around it allow; a step only brings it into view.
    scrollTo(index, from >= 0 && std::abs(to - from) == 1 ? EnsureVisible : PositionAtCenter);
    m_following = false;
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (m_following || !current.isValid())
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
    const bool moved = act([&] {
        dataset->settle();
        if (inserting && dataset->recordCount() == before && target > insertAt)
            --target;
        dataset->moveTo(target);
    });
    m_following = false;
    const int now = m_model->currentRow();
    if (!moved || now != current.row()) {
        m_following = true;
        setCurrentIndex(m_model->index(std::max(now, 0), current.column()));
        m_following = false;
    }
}

bool DbGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (trigger == AnyKeyPressed || trigger == EditKeyPressed || trigger == DoubleClicked) {
        data::Field* field = m_model->fieldAt(index.column());
        data::Dataset* dataset = m_model->dataset();
        if (!field || !dataset || index.row() != m_model->currentRow())
            return false;
        if (trigger == AnyKeyPressed) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            if (text.isEmpty() || !text.at(0).isPrint()
                || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
                return false;
            if (!field->canModify() || !data::acceptsCharacter(field->kind(), text.at(0))) {
                beep();
                return false;
            }
        }
        if (!field->canModify())
            return false;
        // Typing into a cell puts the row into edit state, as typing into an edit does.
        bool editing = false;
        if (!act([&] { editing = m_source && m_source->edit(); }) || !editing)
            return false;
        return QTableView::edit(
            m_model->index(m_model->currentRow(), index.column()), trigger, event);
    }
    return QTableView::edit(index, trigger, event);
}

void DbGrid::keyPressEvent(QKeyEvent* event)
{
    data::Dataset* dataset = m_model->dataset();
    const bool active = dataset && dataset->isActive();
    const QModelIndex current = currentIndex();
    const int lastRow = m_model->rowCount() - 1;
    const int lastColumn = m_model->columnCount() - 1;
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
        if (!m_source || m_source->autoEdit())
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
        && current.row() == lastRow) {
        event->accept();
        appendAtEnd();
        return;
    }
    if (active && event->key() == Qt::Key_Tab && modifiers == Qt::NoModifier
        && current.row() == lastRow && current.column() == lastColumn) {
        event->accept();
        appendAtEnd();
        return;
    }
    if (active && lastRow < 0 && event->key() == Qt::Key_Down) {
        event->accept();
        appendAtEnd();
        return;
    }
    if (active
        && (event->key() == Qt::Key_Backtab
            || (event->key() == Qt::Key_Tab && modifiers == Qt::ShiftModifier))
        && current.row() <= 0 && current.column() <= 0) {
        event->accept(); // no cell before the first: stay
        return;
    }
    const QString text = event->text();
    if (active && lastRow < 0 && !text.isEmpty() && text.at(0).isPrint()
        && !(modifiers & (Qt::ControlModifier | Qt::AltModifier))) {
        // Typing into a grid without rows starts a new row and types into its first cell.
        event->accept();
        bool editing = false;
        if (act([&] { editing = m_source && m_source->edit(); }) && editing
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
    // The in-place editor taking the focus, or another window, is no leaving of the grid.
    QWidget* now = QApplication::focusWidget();
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason
        || (now && isAncestorOf(now)))
        return;
    if (isUntouchedNewRow())
        act([&] { m_model->dataset()->cancel(); });
}

} // namespace platform::forms
