/*
 * Stores one report page with its paper size in a file and loads it back through QDataStream,
 * behind a magic number and a version. Writing goes through QSaveFile, so the file is replaced
 * only when the stream and the commit both succeed. Reading rejects a wrong header, a stream
 * error, a null page, or a paper size that is not positive.
 */
#include "platform/report/ReportFile.h"

#include "platform/Error.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace platform::report {

namespace {
constexpr quint32 kMagic = 0x50524550; // "PREP"
constexpr quint32 kVersion = 1;
}

void ReportFile::write(const QString& fileName) const
{
    QSaveFile file(fileName);
    bool saved = false;
    if (file.open(QIODevice::WriteOnly)) {
        QDataStream out(&file);
        out << kMagic << kVersion << paper << page;
        saved = out.status() == QDataStream::Ok && file.commit();
    }
    if (!saved)
        throw Error(
            QStringLiteral("Cannot create file \"%1\": %2").arg(fileName, file.errorString()));
}

ReportFile ReportFile::read(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\"").arg(fileName));
    QDataStream in(&file);
    quint32 magic = 0;
    quint32 version = 0;
    ReportFile loaded;
    in >> magic >> version;
    // The body is read only after the header matches, so a file of another kind is never parsed as
    // a picture.
    if (magic == kMagic && version == kVersion)
        in >> loaded.paper >> loaded.page;
    if (magic != kMagic || version != kVersion || in.status() != QDataStream::Ok
        || loaded.page.isNull() || loaded.paper.width() <= 0 || loaded.paper.height() <= 0)
        throw Error(QStringLiteral("\"%1\" is not a report file").arg(fileName));
    return loaded;
}

} // namespace platform::report
