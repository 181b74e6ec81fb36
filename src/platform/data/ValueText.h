#pragma once

#include "platform/data/FieldDef.h"

#include <QChar>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace platform::data {

// Display text of a value of the given kind; a null QVariant gives the empty text.
// Float: 15 significant digits, no trailing zeros, no thousands separator, locale decimal
// separator, '-' when negative; fixed notation when at most 15 digits stand before the
// separator and |v| >= 0.0001 (0 itself is "0"), else scientific: digits, "E", exponent signed
// only when negative (1E16, 5.5E-5, 5.55111512312578E-17). Integer/AutoInc: decimal.
// DateTime: locale short date with a four-digit year, plus " " + locale long time only when the
// time is not midnight. WideText: the text itself.
// A text given for another kind, and a double for Integer, are values as stored that the kind
// cannot hold: they show as they are (a double in the Float form).
QString formatValue(
    FieldKind kind, const QVariant& value, const QLocale& locale = QLocale::system());

// Converts typed text into a value of the kind. Empty text gives a null QVariant.
// Throws platform::Error with exactly:
//   Float:    "'%1' is not a valid floating point value for field '%2'"   (text, fieldName)
//   Integer:  "'%1' is not a valid integer value for field '%2'"
//   DateTime: "'%1' is not a valid date and time"
//   Float beyond the largest double (but below ~1E4932): "Floating point overflow"
//   (text beyond the long double range counts as not convertible).
// fieldName is the display name the messages quote (display label, or column name).
// Float returns double; Integer returns qint32 range (out of range: not a valid integer value);
// DateTime returns QDateTime as a zone-less wall clock (DateTime.h); a two-digit year is read
// within the hundred years that start fifty years before today ("3/28/03" is 2003, never 1903).
// WideText returns the text unchanged.
QVariant parseText(FieldKind kind, const QString& text, const QString& fieldName,
    const QLocale& locale = QLocale::system());

// Converts a value set in code into the kind's own type, as Field::value() hands it out.
// Text is taken as typed text (parseText); a null or invalid QVariant gives null. Numbers:
// Integer/AutoInc takes whole numbers within 32 bits, else "'%1' is not a valid integer value
// for field '%2'"; Float any finite number, else "Floating point overflow". DateTime takes a
// QDate (midnight) or a QDateTime, kept as the wall clock it shows. WideText: the value's text.
// Anything else that does not convert gives the kind's message of parseText.
QVariant convertValue(FieldKind kind, const QVariant& value, const QString& fieldName,
    const QLocale& locale = QLocale::system());

// Whether a data-bound edit of this kind takes the typed character (others are refused with a
// beep by the control): Float digits + - E e and the locale decimal separator; Integer digits + -;
// DateTime and WideText anything.
bool acceptsCharacter(FieldKind kind, QChar c, const QLocale& locale = QLocale::system());

// Converts a finite long double result to double, nearest, ties to even; throws
// platform::Error("Floating point overflow") when it does not fit (|x| > DBL_MAX after rounding).
double toDoubleChecked(long double x);

} // namespace platform::data
