#include "platform/forms/DbEdit.h"

#include "platform/data/Field.h"
#include "platform/forms/Beep.h"
#include "platform/forms/EnterMovesOn.h"
#include "platform/forms/FieldInput.h"
#include "platform/forms/GuardedCall.h"
#include "platform/forms/TypedChange.h"

#include <QKeyEvent>

namespace platform::forms {

DbEdit::DbEdit(QWidget* parent)
    : QLineEdit(parent)
{
    setValidator(new FieldInputValidator(this, [this] {
        const data::Field* f = field();
        return f && f->kind() == data::FieldKind::WideText ? f->size() : -1;
    }));
    connect(this, &QLineEdit::textEdited, this, &DbEdit::onTextEdited);
    connect(&m_link, &data::FieldLink::datasetChanged, this, &DbEdit::refresh);
    connect(&m_link, &data::FieldLink::recordChanged, this, &DbEdit::follow);
    connect(&m_link, &data::FieldLink::fieldChanged, this, &DbEdit::follow);
    m_link.setUpdateRecordHook([this] {
        try {
            updateRecord();
        } catch (...) {
            keepRefusedText(this, false);
            throw;
        }
    });
    updateLook();
}

void DbEdit::setDataField(const QString& name)
{
    m_link.setFieldName(name);
    refresh();
}

bool DbEdit::canModify() const
{
    const data::Field* f = field();
    return f && f->canModify();
}

void DbEdit::refresh()
{
    m_modified = false;
    const data::Field* f = field();
    setText(f ? f->displayText() : QString());
    updateLook();
}

void DbEdit::follow()
{
    if (!keepsTyping(m_modified, m_link))
        refresh();
}

void DbEdit::updateLook()
{
    const data::Field* f = field();
    setReadOnly(!canModify());
    const Qt::Alignment horizontal
        = hasFocus() || !f ? Qt::AlignLeft : (f->alignment() & Qt::AlignHorizontal_Mask);
    setAlignment(horizontal | Qt::AlignVCenter);
}

void DbEdit::updateRecord()
{
    if (!m_modified)
        return;
    data::Field* f = field();
    if (!f)
        return;
    if (dataSource() && !dataSource()->edit())
        return;
    f->setText(text());
    m_modified = false;
    // The field's own text form ("1.50" reads back as "1.5").
    refresh();
}

bool DbEdit::beginChange()
{
    return beginTypedChange(dataSource(), field());
}

void DbEdit::onTextEdited()
{
    // A change that did not come through a key (the context menu): the dataset must be
    // editing too, or the change is undone.
    m_modified = true;
    if (!m_link.isEditing() && !beginChange()) {
        refresh();
        beep();
    }
}

void DbEdit::keyPressEvent(QKeyEvent* event)
{
    if (!passKeyPress(event, [this](char& key) { emit KeyPress(key); }))
        return;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter changes nothing; moving on is the KeyPress handler's business.
        event->accept();
        return;
    case Qt::Key_Escape:
        if (field()) {
            refresh();
            selectAll();
        }
        event->accept();
        return;
    default:
        break;
    }
    if (!admitKey(*this, dataSource(), field(), event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DbEdit::inputMethodEvent(QInputMethodEvent* event)
{
    m_heldSelection.beforeInputMethod(*this, event);
    admitCommit(*this, dataSource(), field(), event);
    QLineEdit::inputMethodEvent(event);
}

void DbEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    updateLook();
    // Entered by the keyboard (or by the program): typing replaces the text. A click places
    // the caret; the window coming back to the front leaves the selection as it was.
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        break;
    default:
        selectAll();
        break;
    }
}

void DbEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (leavesField(event) && m_modified) {
        const bool byClick = lostToClick(event);
        if (!runGuarded([this] { updateRecord(); }))
            keepRefusedText(this, byClick);
    }
    updateLook();
}

} // namespace platform::forms
