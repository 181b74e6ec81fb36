#pragma once

#include <QString>
#include <QValidator>

#include <functional>

class QFocusEvent;
class QKeyEvent;
class QLineEdit;

namespace platform::forms {

// The one rule for text coming into a field's one-line editor, whatever brings it: typing, the
// input method, Ctrl+V, the context menu's paste, the middle button's paste of the selection, a
// drop. Of the text that comes in, the first line is kept without its control characters (tab,
// NUL, …), and a field with a byte size keeps within it in code page 950: what does not fit is
// cut off at a whole character; when nothing of it is taken the editor stays as it was. Text the
// program puts in (a stored value shown) is left as it is.
//
// Every change to a QLineEdit's text passes its validator, which sees only the text after the
// change and where the caret stands: the part that came in is told from the text before, which
// the validator keeps.
class FieldInputValidator : public QValidator {
public:
    // `byteSize` gives the bytes the field takes, below zero for no limit; asked at each change,
    // as the editor's field may change.
    FieldInputValidator(QLineEdit* editor, std::function<int()> byteSize);

    State validate(QString& text, int& position) const override;

private:
    const QLineEdit* m_editor;
    std::function<int()> m_byteSize;
    mutable QString m_before;
};

// What a one-line field takes of a text that comes in: up to the first line break, without
// control characters.
QString oneLineInput(const QString& incoming);

// A printable character typed without Ctrl or Alt: what a field's kind may refuse.
bool isCharacterKey(const QKeyEvent* event);

// Whether the focus going out of a field leaves it: not when another window (a box, another
// program) or a popup (the field's own menu) takes the focus.
bool leavesField(const QFocusEvent* event);
// Whether the focus went by a mouse press not yet delivered. Asked before a box can show, since
// the box takes the button state with it.
bool lostToClick(const QFocusEvent* event);

// A key that changes a one-line editor's text: a character, Backspace, Delete, paste, cut, undo,
// redo.
bool changesText(const QKeyEvent* event);

// After a field refused the text of its editor: the editor keeps the focus, or gets it back once
// the box that said why has gone, with the whole text selected, so the clerk corrects it or
// presses Escape. `byClick` (lostToClick, asked before the box showed): the mouse press that took
// the focus is dropped, so the cell or command it aimed at does not run on the refused text.
// Called before the box shows or after it has gone, alike.
void keepRefusedText(QLineEdit* editor, bool byClick);

} // namespace platform::forms
