#include "shell/TMain_p.h"

#include "employees/TUser_p.h"
#include "payroll/TQel_p.h"

TtMain* tMain = nullptr;

// Each switch shows the new form before hiding the others, so the program always has a
// visible window (and its taskbar entry) while it changes forms.

void TtMain::Button1Click(QObject* /*Sender*/)
{
    TUser->Show();
    TQel->Hide();
    tMain->Hide();
}

void TtMain::Button3Click(QObject* /*Sender*/)
{
    Close();
}

void TtMain::Button2Click(QObject* /*Sender*/)
{
    TQel->Show();
    tMain->Hide();
    TUser->Hide();
}
