#pragma once

#include <QByteArray>
#include <QImage>

namespace platform::forms {

// Decodes a baseline or progressive JPEG with libjpeg (not Qt's image plugin, which may be
// absent). Greyscale and colour pictures come back as QImage::Format_RGB888.
// Throws platform::Error when the data is empty, truncated or not a JPEG; never ends the process.
QImage decodeJpeg(const QByteArray& jpeg);

} // namespace platform::forms
