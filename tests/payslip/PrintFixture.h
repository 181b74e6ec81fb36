#pragma once

// The program as started, beside a database of the program's own schema, and a way to run the
// print command and catch the payslip it previews as a PDF of our own.

#include "support/PdfText.h"
#include "support/ProgramFixture.h"

#include "payroll/TQel_p.h"
#include "payslip/Repost1_p.h"
#include "platform/forms/GuardedCall.h"
#include "platform/report/Printables.h"

#include <QLineEdit>
#include <QPdfWriter>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace printfixture {

inline void addEmployee(fixture::Database& db, const QString& number, const QString& name)
{
    db.exec(
        QStringLiteral("INSERT INTO t_user (u_name, u_number, u_title, u_lv, u_class, u_indate, "
                       "u_add1, u_add2, u_add3) VALUES (?, ?, '技術員', '三等', '二級', "
                       "'2001-02-03 00:00:00', 1.5, 2, 12.25)"),
        { name, number });
}

// A salary row with every amount set to `base` + its item number, or all empty.
inline void addSalary(fixture::Database& db, const QString& sn, const QString& number,
    const QVariant& base, const QString& note = QStringLiteral("備註"))
{
    QStringList columns { "m_sn", "m_number", "m_date", "m_note", "m_day", "m_offday",
        "m_freeday" };
    QVariantList values { sn, number, QStringLiteral("2003-03-28 00:00:00"), note, 160, 8, 4 };
    for (int i = 1; i <= 9; ++i) {
        columns << QStringLiteral("m_i%1").arg(i) << QStringLiteral("m_u%1").arg(i);
        values << (base.isNull() ? QVariant() : QVariant(base.toDouble() + i))
               << (base.isNull() ? QVariant() : QVariant(base.toDouble() + i + 0.5));
    }
    for (int i = 1; i <= 7; ++i) {
        columns << QStringLiteral("m_di%1").arg(i) << QStringLiteral("m_du%1").arg(i);
        values << (base.isNull() ? QVariant() : QVariant(i * 10.0))
               << (base.isNull() ? QVariant() : QVariant(i * 10.0 + 0.1));
    }
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    db.exec(QStringLiteral("INSERT INTO m_money (%1) VALUES (%2)")
                .arg(columns.join(", "), marks.join(", ")),
        values);
}

// The salary-number edit of the payroll form: it shows m_sn of the current salary row, or what
// the clerk typed.
inline QLineEdit* salaryNumberEdit()
{
    return TQel->DBEdit52;
}

// Runs the print command; while its preview is open, `whilePreviewing` runs, then the preview
// is closed. Returns whether a preview was shown.
inline bool print(const std::function<void()>& whilePreviewing = {})
{
    bool previewed = false;
    QTimer::singleShot(0, [&] {
        if (Repost1->QuickRep1->previewWindow()) {
            previewed = true;
            if (whilePreviewing)
                whilePreviewing();
        }
        Repost1->QuickRep1->closePreview();
    });
    platform::forms::runGuarded([] { TQel->Button15Click(nullptr); });
    // The timer fires only inside the preview; without one it must not fire later.
    QCoreApplication::processEvents();
    return previewed;
}

// The payslip as the report renders it, written to `path` while the preview is open.
inline bool printToPdf(const QString& path)
{
    return print([&] {
        QPdfWriter writer(path);
        Repost1->QuickRep1->print(writer);
    });
}

inline QString dataText(const char* name)
{
    auto* text = Repost1->QRBand3->findChild<platform::report::DataText*>(QLatin1String(name));
    return text ? text->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

} // namespace printfixture
