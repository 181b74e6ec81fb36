/*
 * Keeps a report's printer settings and builds two printers on demand: the real printer, made once
 * with the stored copies, duplex, page range and layout, and a full-page PDF printer for the
 * preview. setSettings checks each key before storing it, so settings() returns only values that
 * passed those checks. A printer is configured only when it is made, so settings changed
 * afterwards do not reach a printer that already exists.
 */
#include "platform/report/ReportPrinters.h"

#include "platform/report/PageSetup.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace platform::report {

ReportPrinters::ReportPrinters() = default;
ReportPrinters::~ReportPrinters() = default;

QJsonObject ReportPrinters::settings() const
{
    return QJsonObject {
        { QStringLiteral("Copies"), m_copies },
        { QStringLiteral("Duplex"), m_duplex },
        { QStringLiteral("FirstPage"), m_firstPage },
        { QStringLiteral("LastPage"), m_lastPage },
        { QStringLiteral("OutputBin"), m_outputBin },
    };
}

void ReportPrinters::setSettings(const QJsonObject& settings)
{
    checkSettingKeys(settings,
        { QStringLiteral("Copies"), QStringLiteral("Duplex"), QStringLiteral("FirstPage"),
            QStringLiteral("LastPage"), QStringLiteral("OutputBin") },
        QStringLiteral("PrinterSettings"));
    // Returns the fallback, the current value, when the key is absent; a non-number or a value
    // below the minimum throws. So Copies 0 throws, while FirstPage 0 is accepted and means no
    // start.
    auto number = [&](const char* key, int minimum, int fallback) {
        const QJsonValue value = settings.value(QLatin1String(key));
        if (value.isUndefined())
            return fallback;
        if (!value.isDouble() || value.toInt() < minimum)
            throw invalidSetting(QStringLiteral("PrinterSettings.") + QLatin1String(key));
        return value.toInt();
    };
    m_copies = number("Copies", 1, m_copies);
    m_firstPage = number("FirstPage", 0, m_firstPage);
    m_lastPage = number("LastPage", 0, m_lastPage);
    if (settings.contains(QLatin1String("Duplex"))) {
        if (!settings.value(QLatin1String("Duplex")).isBool())
            throw invalidSetting(QStringLiteral("PrinterSettings.Duplex"));
        m_duplex = settings.value(QLatin1String("Duplex")).toBool();
    }
    if (settings.contains(QLatin1String("OutputBin"))) {
        // "Auto" is the only value accepted, the same paper source every printer made here is
        // given.
        if (settings.value(QLatin1String("OutputBin")).toString() != QLatin1String("Auto"))
            throw invalidSetting(QStringLiteral("PrinterSettings.OutputBin"));
        m_outputBin = QStringLiteral("Auto");
    }
}

QPrinter* ReportPrinters::printer(const QPageLayout& page)
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setCopyCount(m_copies);
        m_printer->setDuplex(m_duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
        m_printer->setPaperSource(QPrinter::Auto);
        if (m_firstPage > 0 || m_lastPage > 0) {
            m_printer->setPrintRange(QPrinter::PageRange);
            // An open end takes a default: FirstPage 3 with LastPage 0 prints pages 3 to 9999, and
            // FirstPage 0 with LastPage 5 prints pages 1 to 5.
            m_printer->setFromTo(std::max(1, m_firstPage), m_lastPage > 0 ? m_lastPage : 9999);
        }
        m_printer->setFullPage(true);
        m_printer->setPageLayout(page);
    }
    // A printer added to the system after the program started is found at the next print.
    if (m_printer->printerName().isEmpty()) {
        const QString name = QPrinterInfo::defaultPrinterName();
        if (name.isEmpty())
            return nullptr;
        // The copy count is saved and set again after the name change, so the count chosen earlier
        // survives the switch to the default printer.
        const int copies = m_printer->copyCount();
        m_printer->setPrinterName(name);
        m_printer->setCopyCount(copies);
    }
    return m_printer.get();
}

QPrinter* ReportPrinters::screenPrinter()
{
    if (!m_screenPrinter) {
        m_screenPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_screenPrinter->setOutputFormat(QPrinter::PdfFormat);
        m_screenPrinter->setFullPage(true);
    }
    return m_screenPrinter.get();
}

} // namespace platform::report
