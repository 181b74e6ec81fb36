#pragma once

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QPrinter;
class QRadioButton;
class QSpinBox;

namespace platform::report {

class Report;

// The preview's printer setup: printer, copies, orientation and page range. Accepting writes
// the choice into the report's printer (and the report's orientation), where it stays until
// the program ends; nothing is stored.
class PrinterSetup : public QDialog {
    Q_OBJECT

public:
    PrinterSetup(Report* report, QPrinter* printer, QWidget* parent = nullptr);

    QComboBox* printers() const { return m_printers; }
    QSpinBox* copies() const { return m_copies; }
    QRadioButton* portrait() const { return m_portrait; }
    QRadioButton* landscape() const { return m_landscape; }
    QRadioButton* allPages() const { return m_all; }
    QSpinBox* fromPage() const { return m_from; }
    QSpinBox* toPage() const { return m_to; }

    void accept() override;

private:
    Report* m_report;
    QPrinter* m_printer;
    QComboBox* m_printers;
    QSpinBox* m_copies;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QRadioButton* m_all;
    QRadioButton* m_range;
    QSpinBox* m_from;
    QSpinBox* m_to;
};

} // namespace platform::report
