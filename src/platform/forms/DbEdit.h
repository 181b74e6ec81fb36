#pragma once

#include "platform/data/DataSource.h"
#include "platform/data/Dataset.h"
#include "platform/data/FieldLink.h"
#include "platform/forms/TypedChange.h"

#include <QLineEdit>
#include <QPointer>

namespace platform::data {
class Field;
}

namespace platform::forms {

// Single-line edit bound to one field of a data source's dataset.
//
// It shows the field's display text in the current record (empty with the dataset closed or
// without a record), placed by the field's alignment while it has no focus and on the left
// while it has. A key that would change the text (a character the field's kind takes,
// Backspace, Delete, paste, cut, undo) first puts the dataset into edit state, or insert on
// a dataset without rows; a character the kind refuses beeps and changes nothing. Text that
// comes in by any way takes the one rule of FieldInput.h: one line, and a wide text no more
// than its size in bytes of code page 950; an input method's commit comes in whole or not at all,
// as a typed character (TypedChange.h). The typing stays while the row is being edited, and the
// field's value shows again once it is not (saved, cancelled, another row). The typed text goes
// into the field when the edit
// loses the focus and when the dataset posts or settles; a text
// that does not convert is shown in the error box, the field keeps its value and the focus
// comes back with the whole text selected. Escape puts the field's value back. An edit on a
// field that cannot be changed (calculated, read-only) never edits but still takes the focus
// and raises KeyPress.
class DbEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(platform::data::DataSource* DataSource READ dataSource WRITE setDataSource)
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QFont Font READ font WRITE setFont)
    // The input method the layout asks for; Qt picks the input method itself.
    Q_PROPERTY(QString ImeName MEMBER m_imeName)

public:
    explicit DbEdit(QWidget* parent = nullptr);

    data::DataSource* dataSource() const { return m_link.dataSource(); }
    void setDataSource(data::DataSource* source) { m_link.setDataSource(source); }
    QString dataField() const { return m_link.fieldName(); }
    void setDataField(const QString& name);

    // The bound field while its dataset is open; null otherwise.
    data::Field* field() const { return m_link.field(); }
    // Whether the text was typed and not yet handed to the field.
    bool isModified() const { return m_modified; }
    // Hands the typed text to the field; throws the conversion message. Nothing when the text
    // was not typed.
    void updateRecord();

signals:
    // Every typed character, before the edit handles it; set Key to 0 to swallow it.
    void KeyPress(char& Key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void refresh();
    // The typing while the row is being edited, else the field's value.
    void follow();
    void updateLook();
    bool canModify() const;
    // Puts the dataset into edit (or insert) state for a change about to be typed.
    bool beginChange();
    void onTextEdited();

    data::FieldLink m_link;
    HeldSelection m_heldSelection;
    QString m_imeName;
    bool m_modified = false;
};

} // namespace platform::forms
