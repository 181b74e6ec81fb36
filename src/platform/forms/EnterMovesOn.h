#pragma once

#include <Qt>

class QKeyEvent;
class QWidget;

namespace platform::forms {

// Enter moves on. A key-press handler calls this with the typed character; when it is 13
// (Enter) a Tab key-down is queued for `successor`, to be handled once the current key event
// has been handled completely and before any later keyboard or mouse input. The successor
// passes Tab to its form, which moves the focus from the control that has it (not from the
// successor) to the next tab stop of its tab order list, to the previous one when Shift was
// held with Enter, and nowhere when Ctrl or Alt was held. Other characters do nothing.
void enterMovesOn(char key, QWidget* successor);

// Hands every queued Tab to its successor now. Runs by itself from the event loop and before
// any later input event is delivered.
void deliverDeferredKeys();

// The character a key event gives a KeyPress handler: one 8-bit character of the program's
// code page. ASCII stands as itself; a double-byte character gives its lead byte's range,
// 0xA4 for all of them, since handlers only ever look for control characters. 0 when the
// event types no character.
char keyPressCharacter(const QKeyEvent* event);

// While a control raises its KeyPress event it records the modifiers of the key event being
// handled, so that a Tab queued by the handler acts with the modifiers held with Enter.
class KeyPressScope {
public:
    explicit KeyPressScope(Qt::KeyboardModifiers modifiers);
    ~KeyPressScope();
    KeyPressScope(const KeyPressScope&) = delete;
    KeyPressScope& operator=(const KeyPressScope&) = delete;

private:
    Qt::KeyboardModifiers m_previous;
    bool m_hadPrevious;
};

} // namespace platform::forms
