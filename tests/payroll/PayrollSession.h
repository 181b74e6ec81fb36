#pragma once

// The program's forms over a test database of their own, with the payroll form shown and
// active, for tests that drive the payroll form as the clerk does.

#include "support/ProgramFixture.h"

#include "payroll/TQel_p.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace payroll {

// Employees stored out of number order; E03 has no salary record.
inline QStringList standardRows()
{
    return {
        "INSERT INTO t_user (u_name, u_number, u_class) VALUES ('乙', 'E02', 'B'), "
        "('甲', 'E01', 'A'), ('丙', 'E03', 'C'), ('丁', 'E04', 'D')",
        "INSERT INTO m_money (m_sn, m_number, m_i1, m_i2, m_u1, m_u2, m_di1, m_du1, m_du2) VALUES "
        "('S1', 'E01', 600, 50, 500, 12.5, 120, 100, 0.25), "
        "('S2', 'E01', NULL, NULL, 1, NULL, NULL, NULL, NULL), "
        "('S3', 'E02', NULL, NULL, 10, NULL, NULL, NULL, NULL), "
        "('S4', 'E04', NULL, NULL, 40, NULL, NULL, NULL, NULL)",
    };
}

class Session : public fixture::Program {
public:
    // Fills the database, creates the forms and shows the payroll form.
    bool start(const QStringList& statements = standardRows())
    {
        return Program::start(statements) && show(TQel);
    }

    // The stored salary rows, one "m_sn/m_number/m_u1" text each in rowid order (empty for
    // no value).
    QStringList salaryRows()
    {
        QStringList result;
        for (const QVariantList& row : database.rows(
                 QStringLiteral("SELECT m_sn, m_number, m_u1 FROM m_money ORDER BY rowid")))
            result << QStringLiteral("%1/%2/%3")
                          .arg(row[0].toString(), row[1].toString(), row[2].toString());
        return result;
    }
};

inline QLineEdit* edit(const QString& name)
{
    auto* found = TQel->findChild<QLineEdit*>(name);
    if (!found)
        qFatal("no edit %s", qPrintable(name));
    return found;
}

inline QString shown(const char* name)
{
    return edit(QString::fromLatin1(name))->text();
}

// Types into an edit as the clerk does after entering it by keyboard: the old text goes.
inline void type(const char* name, const QString& text)
{
    QLineEdit* target = edit(QString::fromLatin1(name));
    target->setFocus(Qt::TabFocusReason);
    target->selectAll();
    // QTest spells only ASCII as keys; a Chinese character comes as the text of a key event.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(target, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Types and leaves the edit with Tab, which hands the text to its field.
inline void enter(const char* name, const QString& text)
{
    type(name, text);
    QTest::keyClick(edit(QString::fromLatin1(name)), Qt::Key_Tab);
}

inline QString focusName()
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

} // namespace payroll
