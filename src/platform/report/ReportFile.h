#pragma once

#include <QPicture>
#include <QSizeF>
#include <QString>

namespace platform::report {

// A report file: one generated page kept to be shown or printed later, as the report made it
// then. A short header (a magic number, the format's version, the paper in tenths of a
// millimetre, turned by the orientation), then the page's painter commands, in hundredths of a
// millimetre, in QPicture's own format.
struct ReportFile {
    QSizeF paper;
    QPicture page;

    // Throws platform::Error with the message the clerk reads.
    void write(const QString& fileName) const;
    static ReportFile read(const QString& fileName);
};

} // namespace platform::report
