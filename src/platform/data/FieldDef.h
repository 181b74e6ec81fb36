#pragma once

#include <QString>
#include <Qt>

namespace platform::data {

// The kinds a field can have. AutoInc counts as Integer when a column's type is checked.
enum class FieldKind {
    WideText,
    Integer,
    AutoInc,
    Float,
    DateTime,
};

// One persistent field as a view declares it. Sizes of wide text count characters.
struct FieldDef {
    QString name; // column name, e.g. "u_number"
    FieldKind kind = FieldKind::WideText;
    int size = 0; // wide text only; 0 means the default of 20
    bool readOnly = false;
    bool calculated = false; // never read from or written to the database
    QString displayLabel; // empty: the column name stands in
    int displayWidth = 0; // characters; 0: no grid column
    Qt::Alignment alignment = {}; // empty: right for numbers, left for text and dates
    bool visible = true;
};

} // namespace platform::data
