#include "payroll/TQel_p.h"

#include "common/NotFound.h"
#include "common/RecordMove.h"
#include "common/TotalsRule.h"
#include "employees/TUser_p.h"
#include "payslip/Repost1_p.h"
#include "platform/forms/EnterMovesOn.h"
#include "shell/TMain_p.h"

using platform::forms::enterMovesOn;

TTQel* TQel = nullptr;

void TTQel::ADOTable1CalcFields(QObject* /*DataSet*/)
{
    applyTotalsRule(*ADOTable1);
}

// The master-detail link has already copied the number; the handler gives it once more, as
// text, so that a new record always carries it.
void TTQel::ADOTable1NewRecord(QObject* /*DataSet*/)
{
    ADOTable1->fieldByName(QStringLiteral("m_number"))
        .setAsString(ADOTable2->fieldByName(QStringLiteral("u_number")).asString());
}

// --- the employee table; the salary list follows it ---------------------------------------

void TTQel::Button7Click(QObject* /*Sender*/)
{
    moveRecord(*ADOTable2, RecordMove::First);
}

void TTQel::Button9Click(QObject* /*Sender*/)
{
    moveRecord(*ADOTable2, RecordMove::Previous);
}

void TTQel::Button10Click(QObject* /*Sender*/)
{
    moveRecord(*ADOTable2, RecordMove::Next);
}

void TTQel::Button12Click(QObject* /*Sender*/)
{
    moveRecord(*ADOTable2, RecordMove::Last);
}

void TTQel::Button8Click(QObject* /*Sender*/)
{
    const QString number = Edit1->text();
    searchOrNotFound(*ADOTable2, *ADOTable1,
        [&] { return ADOTable2->locate(QStringLiteral("u_number"), number); });
}

// --- the salary list ----------------------------------------------------------------------

void TTQel::Button2Click(QObject* /*Sender*/)
{
    moveRecord(*ADOTable1, RecordMove::First);
}

void TTQel::Button3Click(QObject* /*Sender*/)
{
    moveRecord(*ADOTable1, RecordMove::Previous);
}

void TTQel::Button4Click(QObject* /*Sender*/)
{
    moveRecord(*ADOTable1, RecordMove::Next);
}

void TTQel::Button5Click(QObject* /*Sender*/)
{
    moveRecord(*ADOTable1, RecordMove::Last);
}

// The employee row is left as it is: the new record takes whatever number it holds now.
void TTQel::Button6Click(QObject* /*Sender*/)
{
    ADOTable1->insert();
}

// On an empty list the edit step starts a new record, so the post writes one holding only
// the employee number; on an unchanged record it writes nothing.
void TTQel::Button13Click(QObject* /*Sender*/)
{
    ADOTable1->edit();
    ADOTable1->post();
}

void TTQel::Button11Click(QObject* /*Sender*/)
{
    ADOTable1->deleteRecord();
}

// The salary number is looked for among every employee's records; a first match outside the
// shown employee's list counts as not found.
void TTQel::Button14Click(QObject* /*Sender*/)
{
    const QString number = Edit2->text();
    searchOrNotFound(
        *ADOTable1, [&] { return ADOTable1->locateInSnapshot(QStringLiteral("m_sn"), number); });
}

// Nothing is settled: a pending change waits for the form's return. The main menu shows
// before the others hide, so the program never stands without a window (a window manager may
// refuse to activate a window of a program that has none left).
void TTQel::Button1Click(QObject* /*Sender*/)
{
    tMain->Show();
    TUser->Hide();
    TQel->Hide();
}

// --- Enter chains -------------------------------------------------------------------------

void TTQel::DBEdit3KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit4);
}

void TTQel::DBEdit4KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit5);
}

void TTQel::DBEdit5KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit6);
}

void TTQel::DBEdit6KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit7);
}

void TTQel::DBEdit7KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit8);
}

void TTQel::DBEdit8KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit9);
}

void TTQel::DBEdit9KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit10);
}

void TTQel::DBEdit10KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit11);
}

void TTQel::DBEdit11KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit12);
}

void TTQel::DBEdit12KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit13);
}

void TTQel::DBEdit13KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit14);
}

void TTQel::DBEdit14KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit15);
}

void TTQel::DBEdit15KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit17);
}

void TTQel::DBEdit17KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit16);
}

void TTQel::DBEdit16KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit18);
}

void TTQel::DBEdit18KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit19);
}

void TTQel::DBEdit19KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit20);
}

void TTQel::DBEdit23KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit24);
}

void TTQel::DBEdit24KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit25);
}

void TTQel::DBEdit25KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit26);
}

void TTQel::DBEdit26KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit27);
}

void TTQel::DBEdit27KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit28);
}

void TTQel::DBEdit28KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit29);
}

void TTQel::DBEdit29KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit30);
}

void TTQel::DBEdit30KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit31);
}

void TTQel::DBEdit31KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit32);
}

void TTQel::DBEdit32KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit33);
}

void TTQel::DBEdit33KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit34);
}

void TTQel::DBEdit34KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit35);
}

void TTQel::DBEdit35KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit36);
}

void TTQel::DBEdit36KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit44);
}

// 列印: the payslip of the salary number shown, previewed until its window closes.
void TTQel::Button15Click(QObject* /*Sender*/)
{
    Repost1->ADOQuery1->close();
    Repost1->ADOQuery1->clearSql();
    Repost1->ADOQuery1->addSqlLine(
        QStringLiteral("SELECT * FROM t_user INNER JOIN m_money ON t_user.u_number = "
                       "m_money.m_number  WHERE m_money.m_sn=:usersn"));
    // The salary number as shown, as text: an empty field is the empty text, never null.
    const QString salaryNumber = DBEdit52->text();
    Repost1->ADOQuery1->paramByName(QStringLiteral("usersn")).value
        = QVariant::fromValue(salaryNumber);
    Repost1->ADOQuery1->open();
    Repost1->QuickRep1->preview();
}
