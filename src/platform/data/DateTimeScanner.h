#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace platform::data {

// Reads a date with an optional time as a clerk types it in the locale's short date and long
// time forms: the fields in the locale's order and with its separator (or blanks), a month by
// name, a two-digit year within the hundred years that start fifty years before today, a day
// period as the locale's or the Latin AM/PM text, the time words some locales use (時, 分, 秒).
// The result is a zone-less wall clock (DateTime.h). False when the text is no such date.
bool scanDateTime(const QString& text, const QLocale& locale, QDateTime& result);

} // namespace platform::data
