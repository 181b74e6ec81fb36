#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstddef>
#include <cstdint>

namespace platform::data {

// Dates are wall-clock values with no time zone: the database holds what the clerk typed, the
// snapshot keeps it as milliseconds since 1970-01-01 00:00 of that wall clock, and a field
// hands it out as a QDateTime in UTC whose date() and time() are that wall clock. Local time
// never enters: a midnight that a daylight-saving change skips in the machine's zone is a date
// like any other.
namespace datetime {

// The value a field holds for this wall-clock date and time.
QDateTime wallClock(const QDate& date, const QTime& time = QTime(0, 0));

// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" (also with 'T' in place of the blank).
// Digits past the millisecond are cut off.
bool parseIso(const char* text, size_t length, int64_t& msecs);
// As parseIso(), for a text that SQLite's date functions read as the same moment and that a
// QDateTime can hold: no digit past the millisecond (SQLite rounds it), no year 0.
bool parseIsoExactly(const char* text, size_t length, int64_t& msecs);
// Whether a moment lies in the years 1 to 9999: one SQLite's date functions and a QDate share.
bool inRange(int64_t msecs);
// A Julian day number as SQLite's date functions read it; false outside inRange().
bool julianDayToMsecs(double julianDay, int64_t& msecs);
QByteArray formatIso(int64_t msecs); // "YYYY-MM-DD HH:MM:SS", ".zzz" only when not whole seconds
QDateTime toDateTime(int64_t msecs); // a wall clock, as wallClock() gives
// Takes date() and time() as they stand, whatever the QDateTime's zone.
int64_t fromDateTime(const QDateTime& dt);

} // namespace datetime

} // namespace platform::data
