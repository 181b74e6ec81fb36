/*
 * Gives the basic controls their key and look behaviour. Button turns plain Enter into a click,
 * and the arrow keys into moves along the owning Form's tab order. Label refits itself to its text
 * after each caption, font or AutoSize change. GroupBox fills its background once given a colour.
 * Edit offers each typed character to KeyPress handlers before its own handling, and takes no
 * action on Enter.
 */
#include "platform/forms/Controls.h"

#include "platform/forms/EnterMovesOn.h"
#include "platform/forms/Form.h"

#include <QKeyEvent>

namespace platform::forms {

namespace {
bool moveFocus(QWidget* from, bool forward)
{
    // qobject_cast gives null when the top window is not a Form; then nothing moves and false
    // comes back.
    auto* form = qobject_cast<Form*>(from->window());
    return form && form->selectNext(from, forward);
}
}

Button::Button(QWidget* parent)
    : QPushButton(parent)
{
    // Off, so a focused button does not become the dialog default; Enter is handled below instead.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, &Button::Click);
}

void Button::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // An Enter with Shift, Ctrl or Alt goes to QPushButton's own handling.
        if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            break;
        click();
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        // The keypad flag is let through so keypad arrows move too; any other modifier reaches the
        // base class.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            moveFocus(this, true);
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
            moveFocus(this, false);
            return;
        }
        break;
    default:
        break;
    }
    QPushButton::keyPressEvent(event);
}

Label::Label(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // Opaque by default; Transparent switches this fill off.
    setAutoFillBackground(true);
}

void Label::setCaption(const QString& text)
{
    setText(text);
    fit();
}

void Label::setLabelFont(const QFont& font)
{
    setFont(font);
    fit();
}

void Label::setAutoSize(bool on)
{
    m_autoSize = on;
    fit();
}

void Label::setColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}

void Label::fit()
{
    // With AutoSize off, the last fitted size stays as it is.
    if (m_autoSize)
        resize(sizeHint());
}

GroupBox::GroupBox(QWidget* parent)
    : QGroupBox(parent)
{
}

void GroupBox::setColor(const QColor& color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
    // Unlike Label, a GroupBox is filled only after a colour is set.
    setAutoFillBackground(true);
}

Edit::Edit(QWidget* parent)
    : QLineEdit(parent)
{
}

void Edit::keyPressEvent(QKeyEvent* event)
{
    // Keys that produce no character give 0 and skip the KeyPress handlers.
    char key = keyPressCharacter(event);
    if (key != 0) {
        {
            KeyPressScope scope(event->modifiers());
            emit KeyPress(key);
        }
        // Only a Key set to 0 changes the outcome. Any other value lets the original event through
        // unchanged.
        if (key == 0) {
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A single-line edit takes no action on Enter.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace platform::forms
