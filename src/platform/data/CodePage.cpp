#include "platform/data/CodePage.h"

namespace platform::data {

// Code page 950 is ASCII plus double-byte characters, so every character it can encode takes
// one byte below U+0080 and two above. A character it cannot encode (an accented Latin letter,
// an emoji) is still stored as itself, since the database holds Unicode; it counts two bytes,
// like the characters around it, which keeps the limit conservative and the same on every
// machine instead of depending on the conversion tables installed. A surrogate pair is one
// character and counts two.
namespace {

int characterBytes(const QString& text, int i, int& units)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        units = 2;
        return 2;
    }
    units = 1;
    return c.unicode() < 0x80 ? 1 : 2;
}

} // namespace

int cp950ByteLength(const QString& text)
{
    int bytes = 0;
    for (int i = 0, units = 0; i < text.size(); i += units)
        bytes += characterBytes(text, i, units);
    return bytes;
}

QString truncateToCp950Bytes(const QString& text, int maxBytes)
{
    int bytes = 0;
    int i = 0;
    for (int units = 0; i < text.size(); i += units) {
        const int b = characterBytes(text, i, units);
        if (bytes + b > maxBytes)
            break;
        bytes += b;
    }
    return text.left(i);
}

bool cp950InsertFits(const QString& current, const QString& insert, int maxBytes)
{
    return cp950ByteLength(current) + cp950ByteLength(insert) <= maxBytes;
}

} // namespace platform::data
