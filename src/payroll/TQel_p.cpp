#include "payroll/TQel_p.h"

#include "common/TotalsRule.h"
#include "payslip/Repost1_p.h"

#include <QLineEdit>

TTQel* TQel = nullptr;

void TTQel::ADOTable1CalcFields(QObject* /*DataSet*/)
{
    applyTotalsRule(*ADOTable1);
}

// 列印: the payslip of the salary number shown, previewed until its window closes.
void TTQel::Button15Click(QObject* /*Sender*/)
{
    Repost1->ADOQuery1->close();
    Repost1->ADOQuery1->clearSql();
    Repost1->ADOQuery1->addSqlLine(QStringLiteral(
        "SELECT * FROM t_user INNER JOIN m_money ON t_user.u_number = m_money.m_number  WHERE m_money.m_sn=:usersn"));
    // The salary number as shown, as text: an empty field is the empty text, never null.
    const QString salaryNumber = findChild<QLineEdit*>(QStringLiteral("DBEdit52"))->text();
    Repost1->ADOQuery1->paramByName(QStringLiteral("usersn")).value = QVariant::fromValue(salaryNumber);
    Repost1->ADOQuery1->open();
    Repost1->QuickRep1->preview();
}
