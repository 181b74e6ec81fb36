#pragma once

#include <QString>

namespace platform::data {

// Byte counting in code page 950 (Big5), the measure by which a wide text field's declared size
// limits typing: a Chinese character counts two bytes, ASCII one.

// Bytes that text takes in code page 950.
int cp950ByteLength(const QString& text);

// Longest prefix of text that fits in maxBytes bytes of code page 950 (never splits a character,
// nor a surrogate pair).
QString truncateToCp950Bytes(const QString& text, int maxBytes);

// Whether inserting `insert` into `current` keeps it within maxBytes (for the edit's input
// limit). `current` is the text that stays, i.e. without any selection the insert replaces.
bool cp950InsertFits(const QString& current, const QString& insert, int maxBytes);

} // namespace platform::data
