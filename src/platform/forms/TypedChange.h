#pragma once

#include <QString>

class QInputMethodEvent;
class QKeyEvent;
class QLineEdit;

namespace platform::data {
class DataSource;
class Field;
class FieldLink;
}

namespace platform::forms {

// A change typed into a data-bound editor (the edit, the grid's cell), whatever brings it: a
// key, the input method, the context menu. The field has to take it, and the row enters edit
// state before the change is made, so a row that cannot be edited never holds typing.

// Whether the field takes `text` typed over `rest` (the editor's text without the selection the
// text replaces): every character is one its kind takes, and a wide text stays within its bytes.
bool fieldTakes(const data::Field* field, const QString& rest, const QString& text);

// For a change about to be typed into an editor of `field` on the source's dataset: the dataset
// goes into edit state (insert on one without rows) unless it is editing already; a refusal is
// shown in the error box. Whether the change may be made.
bool beginTypedChange(data::DataSource* source, const data::Field* field);

// What an editor does with a key before its own handling: a character the field does not take
// beeps; a key that changes the text first begins the change. Whether the editor goes on to
// handle the key.
bool admitKey(const QLineEdit& editor, data::DataSource* source, const data::Field* field,
    const QKeyEvent* event);

// The same for an input method's commit, which comes in whole or not at all, as one typed
// character does: a commit the field does not take beeps, and one refused, or that cannot begin
// the change, is taken out of the event, which the editor still handles to end the composition.
// A composition still under way changes nothing yet and begins nothing.
void admitCommit(const QLineEdit& editor, data::DataSource* source, const data::Field* field,
    QInputMethodEvent* event);

// A composition shows beside the selection its commit is to replace: QLineEdit would take the
// selection away at once, a change before anything is typed (and one a dropped composition would
// leave behind). The selection is held aside until the commit replaces it, or comes back when the
// composition is dropped. An editor calls this before its own handling of each input method event.
class HeldSelection {
public:
    void beforeInputMethod(QLineEdit& editor, const QInputMethodEvent* event);

private:
    int m_start = -1;
    int m_length = 0;
};

// What a bound editor shows whenever its row is shown again: its typing while the row is being
// edited, the stored text otherwise (a save, a cancel, another row). Whether the typing stays.
bool keepsTyping(bool typed, const data::FieldLink& link);

} // namespace platform::forms
