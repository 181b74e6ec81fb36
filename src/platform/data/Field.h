#pragma once

#include "platform/data/FieldDef.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace platform::data {

class Dataset;

// One field of a table or query: its definition and the value it has in the dataset's
// current record. A field never holds values of other rows.
class Field {
public:
    Field(Dataset& dataset, const FieldDef& def, int index);

    Dataset& dataset() const { return *m_dataset; }
    const FieldDef& def() const { return m_def; }
    int index() const { return m_index; }

    QString fieldName() const { return m_def.name; }
    FieldKind kind() const { return m_def.kind; }
    // Characters a wide text holds (the default 20 when none is declared); 0 for other kinds.
    int size() const;
    QString displayLabel() const { return m_def.displayLabel; }
    // What messages call the field: its display label, or its name when it has none.
    QString displayName() const;
    int displayWidth() const { return m_def.displayWidth; }
    // Declared alignment, or right for numbers and left for text and dates.
    Qt::Alignment alignment() const;
    bool visible() const { return m_def.visible; }
    bool readOnly() const { return m_def.readOnly; }
    bool isCalculated() const { return m_def.calculated; }
    // False for calculated, read-only and auto-increment fields and while the dataset is closed.
    bool canModify() const;

    // Null (invalid) when empty, when the dataset is closed or has no current record.
    // Otherwise: WideText QString, Integer/AutoInc int (qlonglong beyond 32 bits), Float double,
    // DateTime QDateTime in UTC standing for a wall clock with no zone (datetime::wallClock):
    // its date() and time() are the value; never convert it to local time. setValue() takes a
    // QDate (midnight), a QDateTime (its date() and time() as they stand, whatever its zone)
    // or text in the typed form.
    // A value stored in a form the kind cannot hold as it is shows as near to it as can be: a
    // fraction in an Integer field is a double, a text in a number or date field a QString, a
    // date with a time zone the local wall clock of that moment.
    QVariant value() const;
    // Stores a value in the current record (edit or insert state only). Wide text is cut to the
    // field's size in characters; a non-finite float is "Floating point overflow".
    void setValue(const QVariant& value);
    bool isNull() const { return value().isNull(); }
    void clear() { setValue(QVariant()); }

    // The text form of the value, as edits, grids and reports show it.
    QString displayText() const;
    // The display text a value of this field's kind has.
    QString textOf(const QVariant& value) const;
    // Converts typed text into the value; throws the conversion messages.
    void setText(const QString& text);

    QString asString() const;
    void setAsString(const QString& text) { setValue(text); }
    double asFloat() const; // empty reads as 0
    void setAsFloat(double value) { setValue(value); }
    qint64 asInteger() const; // empty reads as 0
    void setAsInteger(qint64 value) { setValue(value); }
    QDateTime asDateTime() const { return value().toDateTime(); }

private:
    friend class Dataset;
    friend class RecordBuffer;
    Dataset* m_dataset;
    FieldDef m_def;
    int m_index;
    int m_column = -1; // snapshot column; -1 for a calculated field
};

} // namespace platform::data
