/*
 * Builds a dialog over the report's printer that starts from the printer's name, copy count and
 * page range and from the report's orientation. It writes the choices back only in accept(), so
 * Cancel leaves both the printer and the report untouched. The widgets are kept as members so that
 * accept() can read them and the header's accessors can expose them.
 */
#include "platform/report/PrinterSetup.h"

#include "platform/report/Report.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace platform::report {

PrinterSetup::PrinterSetup(Report* report, QPrinter* printer, QWidget* parent)
    : QDialog(parent)
    , m_report(report)
    , m_printer(printer)
{
    setWindowTitle(tr("Printer Setup"));

    m_printers = new QComboBox(this);
    m_printers->addItems(QPrinterInfo::availablePrinterNames());
    // If the printer's name is not in the list, the combo box stays on its first entry, or stays
    // empty when no printers are available.
    m_printers->setCurrentText(printer->printerName());
    m_copies = new QSpinBox(this);
    // The spin boxes limit copies to 1..999 and pages to 1..9999, and any value outside those
    // limits is clamped.
    m_copies->setRange(1, 999);
    m_copies->setValue(printer->copyCount());

    auto* general = new QFormLayout;
    auto* printerLabel = new QLabel(tr("&Printer:"), this);
    // The buddy makes the label's & shortcut move focus to its field.
    printerLabel->setBuddy(m_printers);
    general->addRow(printerLabel, m_printers);
    auto* copiesLabel = new QLabel(tr("&Copies:"), this);
    copiesLabel->setBuddy(m_copies);
    general->addRow(copiesLabel, m_copies);

    auto* orientation = new QGroupBox(tr("Orientation"), this);
    m_portrait = new QRadioButton(tr("P&ortrait"), orientation);
    m_landscape = new QRadioButton(tr("&Landscape"), orientation);
    (report->landscape() ? m_landscape : m_portrait)->setChecked(true);
    auto* orientationLayout = new QVBoxLayout(orientation);
    orientationLayout->addWidget(m_portrait);
    orientationLayout->addWidget(m_landscape);

    auto* range = new QGroupBox(tr("Page range"), this);
    m_all = new QRadioButton(tr("&All"), range);
    m_range = new QRadioButton(tr("Pa&ges"), range);
    m_from = new QSpinBox(range);
    m_from->setRange(1, 9999);
    m_to = new QSpinBox(range);
    m_to->setRange(1, 9999);
    // Any range other than PageRange shows All checked, with both spin boxes set to 1.
    const bool ranged = printer->printRange() == QPrinter::PageRange;
    (ranged ? m_range : m_all)->setChecked(true);
    m_from->setValue(ranged ? printer->fromPage() : 1);
    m_to->setValue(ranged ? printer->toPage() : 1);
    m_from->setAccessibleName(tr("From page"));
    m_to->setAccessibleName(tr("To page"));
    auto* pages = new QHBoxLayout;
    pages->addWidget(m_range);
    pages->addWidget(m_from);
    pages->addWidget(new QLabel(tr("to"), range));
    pages->addWidget(m_to);
    auto* rangeLayout = new QVBoxLayout(range);
    rangeLayout->addWidget(m_all);
    rangeLayout->addLayout(pages);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(general);
    layout->addWidget(orientation);
    layout->addWidget(range);
    layout->addWidget(buttons);
}

void PrinterSetup::accept()
{
    // An empty entry keeps the current printer. The name is set only when it changes, so an
    // unchanged choice does not trigger QPrinter's reset.
    if (!m_printers->currentText().isEmpty() && m_printers->currentText() != m_printer->printerName()) {
        // Choosing a printer resets some settings in QPrinter; the copies are set after it.
        m_printer->setPrinterName(m_printers->currentText());
    }
    m_printer->setCopyCount(m_copies->value());
    // Orientation is written to the report, not to the printer.
    m_report->setLandscape(m_landscape->isChecked());
    if (m_all->isChecked()) {
        m_printer->setPrintRange(QPrinter::AllPages);
    } else {
        m_printer->setPrintRange(QPrinter::PageRange);
        // A To value below From is raised to From: choosing 5 to 3 prints page 5 only.
        m_printer->setFromTo(m_from->value(), std::max(m_from->value(), m_to->value()));
    }
    // The base accept() closes the dialog as Accepted, only after every setting has been written.
    QDialog::accept();
}

} // namespace platform::report
