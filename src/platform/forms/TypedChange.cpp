/*
 * Decides whether a change typed into a data-bound line edit may happen. It checks the characters
 * against the field's kind, checks a wide text's fit with the text left beside the selection, and
 * puts the dataset into edit state before the editor changes anything. admitKey serves key
 * presses, and admitCommit serves input method commits. HeldSelection keeps a selection alive
 * while a composition is shown, so the commit later replaces it.
 */
#include "platform/forms/TypedChange.h"

#include "platform/data/CodePage.h"
#include "platform/data/DataSource.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/FieldLink.h"
#include "platform/data/ValueText.h"
#include "platform/forms/Beep.h"
#include "platform/forms/FieldInput.h"
#include "platform/forms/GuardedCall.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

namespace platform::forms {

namespace {

// The editor's text that stays when typing replaces its selection.
QString textBesideSelection(const QLineEdit& editor)
{
    // Example: "abcdef" with "cd" selected (start 2) leaves "abef", which the typed text joins.
    QString rest = editor.text();
    if (editor.hasSelectedText())
        rest.remove(editor.selectionStart(), editor.selectedText().size());
    return rest;
}

} // namespace

bool fieldTakes(const data::Field* field, const QString& rest, const QString& text)
{
    // An editor bound to no field takes any text.
    if (!field)
        return true;
    // An empty text passes this check; a wide text must also fit the field's size together with
    // the text that stays.
    if (!std::all_of(text.begin(), text.end(),
            [field](QChar c) { return data::acceptsCharacter(field->kind(), c); }))
        return false;
    return field->kind() != data::FieldKind::WideText
        || data::cp950InsertFits(rest, text, field->size());
}

bool beginTypedChange(data::DataSource* source, const data::Field* field)
{
    // Refused before the dataset is touched: no source, no field, or a field that cannot be
    // modified.
    if (!source || !field || !field->canModify())
        return false;
    // Stays false unless edit() runs and answers true.
    bool editing = false;
    runGuarded([&] { editing = source->edit(); });
    return editing;
}

bool admitKey(const QLineEdit& editor, data::DataSource* source, const data::Field* field,
    const QKeyEvent* event)
{
    // Keys that change no text, such as cursor movement, pass untouched and never start editing.
    if (!changesText(event))
        return true;
    // Only character keys are checked against the field; other text-changing keys such as
    // Backspace go straight to beginning the change.
    if (isCharacterKey(event) && !fieldTakes(field, textBesideSelection(editor), event->text())) {
        beep();
        return false;
    }
    return beginTypedChange(source, field);
}

void admitCommit(const QLineEdit& editor, data::DataSource* source, const data::Field* field,
    QInputMethodEvent* event)
{
    // What the editor keeps of it (one line); nothing at all leaves the editor as it is.
    const QString text = oneLineInput(event->commitString());
    if (text.isEmpty())
        return;
    // Checked first, so a commit the field refuses never puts the row into edit state.
    const bool takes = fieldTakes(field, textBesideSelection(editor), text);
    if (!takes)
        beep();
    // An emptied commit string lets the editor still end the composition with nothing inserted.
    if (!takes || !beginTypedChange(source, field))
        event->setCommitString(QString());
}

void HeldSelection::beforeInputMethod(QLineEdit& editor, const QInputMethodEvent* event)
{
    // A composition under way: only its first event records the selection. Moving the cursor to
    // the selection's end drops the selection in QLineEdit without changing the text. Example:
    // "hello" with "ell" selected gives start 1, length 3, cursor at 4.
    if (event->commitString().isEmpty() && !event->preeditString().isEmpty()) {
        if (m_start < 0 && editor.hasSelectedText()) {
            m_start = editor.selectionStart();
            m_length = int(editor.selectedText().size());
            editor.setCursorPosition(m_start + m_length);
        }
        return;
    }
    // A commit or a dropped composition: the held selection comes back only if it still lies
    // inside the text, so the commit replaces it; then nothing is held.
    if (m_start >= 0 && m_start + m_length <= editor.text().size())
        editor.setSelection(m_start, m_length);
    m_start = -1;
}

bool keepsTyping(bool typed, const data::FieldLink& link)
{
    return typed && link.isEditing();
}

} // namespace platform::forms
