#include "platform/forms/DbGridCell.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/forms/Beep.h"
#include "platform/forms/DbGridModel.h"
#include "platform/forms/FieldInput.h"
#include "platform/forms/GuardedCall.h"
#include "platform/forms/TypedChange.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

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
        m_heldSelection.beforeInputMethod(*this, event);
        admitCommit(*this, m_grid->dataSource(), field(), event);
        QLineEdit::inputMethodEvent(event);
    }

private:
    const data::Field* field() const { return m_grid->gridModel()->fieldAt(m_column); }
    bool beginChange() const { return beginTypedChange(m_grid->dataSource(), field()); }

    const DbGrid* m_grid;
    int m_column;
    HeldSelection m_heldSelection;
};

} // namespace

int tabDirection(const QKeyEvent* event)
{
    if (event->modifiers() & Qt::AltModifier)
        return 0;
    if (event->key() == Qt::Key_Backtab
        || (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier)))
        return -1;
    return event->key() == Qt::Key_Tab ? 1 : 0;
}

DbGrid::OpenCell::OpenCell(DbGrid* grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
}

QWidget* DbGrid::OpenCell::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* editor = new CellEditor(m_grid, index.column(), parent);
    editor->setFrame(false);
    const data::Field* field = m_grid->gridModel()->fieldAt(index.column());
    const int bytes = field && field->kind() == data::FieldKind::WideText ? field->size() : -1;
    editor->setValidator(new FieldInputValidator(editor, [bytes] { return bytes; }));
    return editor;
}

// The row shown again: the cell keeps its typing while the row is being edited and shows the
// stored text otherwise (a cancel made elsewhere). The same text leaves the caret and the
// selection as they are (the row entering edit state at the first key).
void DbGrid::OpenCell::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    if (keepsTyping(line->isModified(), m_grid->m_model->link()))
        return;
    const QString stored = index.data(Qt::EditRole).toString();
    if (line->text() == stored)
        line->setModified(false);
    else
        line->setText(stored);
}

// Qt commits a cell by itself only when the current index has already moved on from it. The grid
// takes the open cell before anything moves (take()), so here the cell belongs to a row that is
// no longer current and its text is not taken.
void DbGrid::OpenCell::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const { }

bool DbGrid::OpenCell::eventFilter(QObject* object, QEvent* event)
{
    auto* line = qobject_cast<QLineEdit*>(object);
    return line && cellEvent(line, event);
}

QLineEdit* DbGrid::OpenCell::editor() const
{
    if (m_grid->state() != EditingState)
        return nullptr;
    return qobject_cast<QLineEdit*>(m_grid->indexWidget(m_grid->currentIndex()));
}

void DbGrid::OpenCell::take(bool byClick)
{
    QLineEdit* editor = this->editor();
    if (!editor)
        return;
    try {
        m_grid->m_model->setData(m_grid->currentIndex(), editor->text(), Qt::EditRole);
    } catch (...) {
        keepRefusedText(editor, byClick);
        throw;
    }
    drop();
}

bool DbGrid::OpenCell::close(bool byClick)
{
    return runGuarded([&] { take(byClick); });
}

void DbGrid::OpenCell::drop()
{
    QLineEdit* editor = this->editor();
    if (!editor)
        return;
    // Right after a box the window may not have the focus back yet; it is still the cell's, and
    // goes to the grid, not to the form's next control, once the window has it again.
    const bool hadFocus = editor->hasFocus() || m_grid->window()->focusWidget() == editor;
    m_grid->QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (hadFocus)
        m_grid->setFocus(Qt::OtherFocusReason);
}

bool DbGrid::OpenCell::cellEvent(QLineEdit* editor, QEvent* event)
{
    if (editor != this->editor())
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
            escape(editor);
            return true;
        }
        if (const int direction = tabDirection(key)) {
            m_grid->tabTo(direction > 0, true);
            return true;
        }
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            close();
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
        if (close(lostToClick(focus)) && !m_grid->hasFocusWithin())
            m_grid->leftGrid();
        return false; // the editor's own handling of the focus going
    }
    default:
        return false;
    }
}

void DbGrid::OpenCell::escape(QLineEdit* editor)
{
    const bool typed = editor->isModified();
    drop();
    data::Dataset* dataset = m_grid->m_model->dataset();
    if (!typed && dataset)
        runGuarded([&] { dataset->cancel(); });
}

} // namespace platform::forms
