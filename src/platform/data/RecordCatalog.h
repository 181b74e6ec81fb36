#pragma once

#include "platform/data/FieldDef.h"

#include <QJsonObject>
#include <QString>
#include <vector>

namespace platform::data {

// Record definitions by name. The program registers its records before its first form loads,
// so that a layout's table or query names the record it declares instead of repeating every
// field (see declaredFields).
class RecordCatalog {
public:
    // Replaces a record registered earlier under the same name.
    static void add(const QString& name, std::vector<FieldDef> fields);
    // Throws platform::Error("Record '<name>' not found").
    static const std::vector<FieldDef>& fields(const QString& name);
};

// The persistent fields a layout declares for a table or query:
//   { "record": "Employee",
//     "fields": [ "u_sn", { "name": "u_name", "DisplayLabel": "員工姓名", "DisplayWidth": 9,
//                           "Alignment": "right", "Visible": false }, … ] }
// The record gives each field's kind, size, read-only and calculated flags; an entry adds only
// what the view sets differently: DisplayLabel, DisplayWidth, Alignment ("left", "right",
// "center") and Visible. The list chooses the fields and their order; without one, the view
// has the record's fields in the record's order. Throws platform::Error for an unknown record,
// field or setting, a field listed twice, or a value of the wrong kind.
std::vector<FieldDef> declaredFields(const QJsonObject& declaration);

} // namespace platform::data
