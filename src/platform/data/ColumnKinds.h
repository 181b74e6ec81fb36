#pragma once

#include "platform/data/Connection.h"
#include "platform/data/FieldDef.h"
#include "platform/data/Snapshot.h"

#include <QString>
#include <vector>

namespace platform::data {

// How the columns' declared types map to field kinds, and the checks a table or query makes of
// its fields against the columns when it opens.

// The name a type-mismatch message gives a kind: "WideString", "Integer", "AutoInc", "Float",
// "DateTime".
QString kindName(FieldKind kind);

// The fields of a dataset without persistent fields: the columns the source gives, each with
// the kind its declared type stands for (wide text of 255 characters, or of the declared size,
// when it stands for none of them).
std::vector<FieldDef> fieldsForColumns(const std::vector<ColumnInfo>& columns);

// Checks persistent fields (calculated ones aside) against the columns: the message for the
// first that no column has ("Field '%1' not found") or whose kind the column's declared type
// does not fit ("Type mismatch for field '%1', expecting: %2 actual: %3"), fields named by
// their display label or name; empty when every field fits. A column without a declared type
// (an expression) fits any field.
QString checkFields(const std::vector<FieldDef>& fields, const std::vector<ColumnInfo>& columns);

// The snapshot column type that holds a kind's values.
Snapshot::Type storageType(FieldKind kind);

} // namespace platform::data
