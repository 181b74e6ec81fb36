#pragma once

#include <QJsonObject>
#include <QString>

#include <memory>

class QPageLayout;
class QPrinter;

namespace platform::report {

// The printers a report owns: the one printing goes to, with the layout's printer settings,
// and the PDF printer its preview lays pages out for. Each is made at its first use (a
// QPrinter asks the print system for its default printer when it is made, which takes time)
// and kept as long as the report, with whatever the printer setup changed in it.
class ReportPrinters {
public:
    ReportPrinters();
    ~ReportPrinters();

    // {"Copies", "Duplex", "FirstPage", "LastPage", "OutputBin"}, checked when set.
    QJsonObject settings() const;
    void setSettings(const QJsonObject& settings);

    // The system's default printer with the settings, set to `page` when it is made; null when
    // the system has no printer.
    QPrinter* printer(const QPageLayout& page);
    QPrinter* screenPrinter();

private:
    int m_copies = 1;
    bool m_duplex = false;
    int m_firstPage = 0, m_lastPage = 0;
    QString m_outputBin = QStringLiteral("Auto");
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPrinter> m_screenPrinter;
};

} // namespace platform::report
