#pragma once

// Reads a PDF page back with poppler's command-line tools: the words with their boxes in
// millimetres from the page's top-left corner, the page size, and the page as a picture.

#include <QImage>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

namespace pdftext {

struct Word {
    QString text;
    QRectF box; // millimetres
};

inline bool available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

inline QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString unescape(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// The form text is compared in: poppler reads some CJK ideographs of a subset font back as
// their Kangxi radicals (U+2F00…), which compatibility normalisation folds into the
// ideographs again (it folds full-width forms too, so compare both sides with it).
inline QString folded(const QString& text)
{
    return text.normalized(QString::NormalizationForm_KC);
}

// Words of every page, in reading order as poppler gives them, folded.
inline QList<Word> words(const QString& pdf)
{
    const QString html
        = run(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
    static const QRegularExpression pattern(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">(.*?)</word>"));
    QList<Word> result;
    constexpr double mm = 25.4 / 72.0;
    for (auto it = pattern.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        const QPointF topLeft(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm);
        const QPointF bottomRight(m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm);
        result.append({ folded(unescape(m.captured(5))), QRectF(topLeft, bottomRight) });
    }
    return result;
}

// Page count and the first page's size in millimetres, from the page boxes poppler reports.
inline QList<QSizeF> pageSizes(const QString& pdf)
{
    const QString html
        = run(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), pdf, QStringLiteral("-") });
    static const QRegularExpression pattern(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    QList<QSizeF> result;
    constexpr double mm = 25.4 / 72.0;
    for (auto it = pattern.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        result.append(QSizeF(m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm));
    }
    return result;
}

// The first page rendered in grey at `dpi`.
inline QImage picture(const QString& pdf, int dpi)
{
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    run(QStringLiteral("pdftoppm"),
        { QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
            QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
            QStringLiteral("-singlefile"), pdf, stem });
    return QImage(stem + QStringLiteral(".pgm"));
}

} // namespace pdftext
