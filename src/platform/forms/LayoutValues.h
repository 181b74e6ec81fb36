#pragma once

#include <QColor>
#include <QFont>
#include <QJsonValue>
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace platform::forms {

// A colour as a layout stores it: a system colour name ("clBtnFace", "clWindowText",
// "clSkyBlue", …) or "#rrggbb". Invalid when unknown.
QColor layoutColor(const QString& name);

// A font as a layout stores it: {"name": "MS Sans Serif", "height": 11} with optional
// "bold", "italic", "underline", "strikeOut" flags, and "color" and "charset", which Qt does not
// keep with a font and which are accepted as stored. Height is in pixels at 96 dpi and is
// multiplied by `scale`. Throws platform::Error for an unknown key or a missing name.
QFont layoutFont(const QJsonValue& value, double scale);

// Converts a stored setting to the type of the property it is meant for. `where` names the
// setting in error messages. Throws platform::Error when the value does not fit the type.
QVariant layoutValue(const QJsonValue& value, QMetaType type, double scale, const QString& where);

} // namespace platform::forms
