#pragma once

// The baseline every benchmark measures against: the same rows and columns stepped through
// with bare sqlite3 calls, each column read by its storage class.

#include "platform/data/FieldDef.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <vector>

namespace bench {

struct BareRead {
    double ms = 0;
    double cpuMs = 0; // this thread's processor time
    size_t rows = 0;
    size_t rawBytes = 0; // 8 for a number, the bytes of a text, nothing for an empty cell
};

// "SELECT rowid, <the stored fields of record> FROM table", the columns a table opens with.
QByteArray selectStored(const std::vector<platform::data::FieldDef>& record, const char* table);

enum class TimeOpen { No, Yes };

// Opens `path` read-only and runs `statements` to their end, in order. With TimeOpen::Yes the
// clocks include opening and closing the database.
BareRead bareRead(
    const QString& path, const std::vector<QByteArray>& statements, TimeOpen timeOpen);

} // namespace bench
