#include "employees/TUser_p.h"

#include "common/NotFound.h"
#include "common/RecordMove.h"
#include "payroll/TQel_p.h"
#include "platform/forms/EnterMovesOn.h"
#include "shell/TMain_p.h"

using platform::forms::enterMovesOn;

TTUser* TUser = nullptr;

// Every move settles the pending change first (the table does that): a changed row is saved,
// an untouched new or edited row dropped, and a failing save stops the move.

void TTUser::Button1Click(QObject* /*Sender*/)
{
    moveRecord(*ADOTable1, RecordMove::First);
}

void TTUser::Button2Click(QObject* /*Sender*/)
{
    moveRecord(*ADOTable1, RecordMove::Previous);
}

void TTUser::Button3Click(QObject* /*Sender*/)
{
    moveRecord(*ADOTable1, RecordMove::Next);
}

void TTUser::Button4Click(QObject* /*Sender*/)
{
    moveRecord(*ADOTable1, RecordMove::Last);
}

void TTUser::Button7Click(QObject* /*Sender*/)
{
    const QString number = Edit1->text();
    searchOrNotFound(
        *ADOTable1, [&] { return ADOTable1->locate(QStringLiteral("u_number"), number); });
}

void TTUser::Button5Click(QObject* /*Sender*/)
{
    ADOTable1->append();
}

void TTUser::Button6Click(QObject* /*Sender*/)
{
    ADOTable1->deleteRecord();
}

void TTUser::Button11Click(QObject* /*Sender*/)
{
    ADOTable1->post();
}

void TTUser::Button9Click(QObject* /*Sender*/)
{
    tMain->Show();
    TQel->Hide();
    TUser->Hide();
}

void TTUser::Button10Click(QObject* /*Sender*/)
{
    TQel->Show();
    tMain->Hide();
    TUser->Hide();
}

// Enter moves on along u_name, u_number, u_title, u_lv, u_class, u_add1, u_add2, u_add3 to
// u_indate, and from the search box to its button.

void TTUser::DBEdit1KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit2);
}

void TTUser::DBEdit2KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit3);
}

void TTUser::DBEdit3KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit4);
}

void TTUser::DBEdit4KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit5);
}

void TTUser::DBEdit5KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit7);
}

void TTUser::DBEdit7KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit8);
}

void TTUser::DBEdit8KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit6);
}

void TTUser::DBEdit6KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, DBEdit9);
}

void TTUser::Edit1KeyPress(QObject* /*Sender*/, char& Key)
{
    enterMovesOn(Key, Button7);
}
