/*
 * Declares the payroll form: employee table ADOTable2 as master, salary table ADOTable1 as its
 * detail, their data-bound edits, two search boxes and the command buttons, each a same-named
 * Q_PROPERTY. Employee commands move or search ADOTable2 and the salary list follows; salary
 * commands act on ADOTable1 alone. ADOTable1's calculate-fields slot fills the seven totals, and
 * its new-record slot writes the shown employee's number into m_number. A print button reruns the
 * payslip query for the shown salary number and previews it. Member pointers start null and are
 * usable only once set.
 */
#pragma once

#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DbEdit.h"
#include "platform/forms/FlatPainter.h"
#include "platform/forms/Form.h"

// The payroll form: an employee (ADOTable2, the master) and that employee's salary records
// (ADOTable1, the detail), the amounts of the shown salary record in approved/actual pairs with
// their totals, and the commands on both tables.
class TTQel : public platform::forms::Form {
    Q_OBJECT
    Q_PROPERTY(platform::data::Table* ADOTable1 MEMBER ADOTable1)
    Q_PROPERTY(platform::data::DataSource* DataSource1 MEMBER DataSource1)
    Q_PROPERTY(platform::data::Table* ADOTable2 MEMBER ADOTable2)
    Q_PROPERTY(platform::data::DataSource* DataSource2 MEMBER DataSource2)
    Q_PROPERTY(platform::forms::GroupBox* GroupBox1 MEMBER GroupBox1)
    Q_PROPERTY(platform::forms::Label* Label4 MEMBER Label4)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit37 MEMBER DBEdit37)
    Q_PROPERTY(platform::forms::Label* Label2 MEMBER Label2)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit2 MEMBER DBEdit2)
    Q_PROPERTY(platform::forms::Label* Label6 MEMBER Label6)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit38 MEMBER DBEdit38)
    Q_PROPERTY(platform::forms::Label* Label8 MEMBER Label8)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit42 MEMBER DBEdit42)
    Q_PROPERTY(platform::forms::Label* Label10 MEMBER Label10)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit43 MEMBER DBEdit43)
    Q_PROPERTY(platform::forms::Label* Label45 MEMBER Label45)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit45 MEMBER DBEdit45)
    Q_PROPERTY(platform::forms::Label* Label46 MEMBER Label46)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit46 MEMBER DBEdit46)
    Q_PROPERTY(platform::forms::Label* Label47 MEMBER Label47)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit47 MEMBER DBEdit47)
    Q_PROPERTY(platform::forms::Label* Label17 MEMBER Label17)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit48 MEMBER DBEdit48)
    Q_PROPERTY(platform::forms::Label* Label18 MEMBER Label18)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit49 MEMBER DBEdit49)
    Q_PROPERTY(platform::forms::Label* Label20 MEMBER Label20)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit50 MEMBER DBEdit50)
    Q_PROPERTY(platform::forms::Button* Button7 MEMBER Button7)
    Q_PROPERTY(platform::forms::Button* Button9 MEMBER Button9)
    Q_PROPERTY(platform::forms::Button* Button10 MEMBER Button10)
    Q_PROPERTY(platform::forms::Button* Button12 MEMBER Button12)
    Q_PROPERTY(platform::forms::Button* Button8 MEMBER Button8)
    Q_PROPERTY(platform::forms::Label* Label1 MEMBER Label1)
    Q_PROPERTY(platform::forms::Edit* Edit1 MEMBER Edit1)
    Q_PROPERTY(platform::forms::GroupBox* GroupBox2 MEMBER GroupBox2)
    Q_PROPERTY(platform::forms::Label* Label3 MEMBER Label3)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit3 MEMBER DBEdit3)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit4 MEMBER DBEdit4)
    Q_PROPERTY(platform::forms::Label* Label5 MEMBER Label5)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit5 MEMBER DBEdit5)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit6 MEMBER DBEdit6)
    Q_PROPERTY(platform::forms::Label* Label7 MEMBER Label7)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit7 MEMBER DBEdit7)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit8 MEMBER DBEdit8)
    Q_PROPERTY(platform::forms::Label* Label9 MEMBER Label9)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit9 MEMBER DBEdit9)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit10 MEMBER DBEdit10)
    Q_PROPERTY(platform::forms::Label* Label11 MEMBER Label11)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit11 MEMBER DBEdit11)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit12 MEMBER DBEdit12)
    Q_PROPERTY(platform::forms::Label* Label13 MEMBER Label13)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit13 MEMBER DBEdit13)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit14 MEMBER DBEdit14)
    Q_PROPERTY(platform::forms::Label* Label15 MEMBER Label15)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit15 MEMBER DBEdit15)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit17 MEMBER DBEdit17)
    Q_PROPERTY(platform::forms::Label* Label16 MEMBER Label16)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit16 MEMBER DBEdit16)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit18 MEMBER DBEdit18)
    Q_PROPERTY(platform::forms::Label* Label19 MEMBER Label19)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit19 MEMBER DBEdit19)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit20 MEMBER DBEdit20)
    Q_PROPERTY(platform::forms::Label* Label40 MEMBER Label40)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit40 MEMBER DBEdit40)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit41 MEMBER DBEdit41)
    Q_PROPERTY(platform::forms::GroupBox* GroupBox3 MEMBER GroupBox3)
    Q_PROPERTY(platform::forms::Label* Label23 MEMBER Label23)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit23 MEMBER DBEdit23)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit24 MEMBER DBEdit24)
    Q_PROPERTY(platform::forms::Label* Label25 MEMBER Label25)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit25 MEMBER DBEdit25)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit26 MEMBER DBEdit26)
    Q_PROPERTY(platform::forms::Label* Label27 MEMBER Label27)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit27 MEMBER DBEdit27)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit28 MEMBER DBEdit28)
    Q_PROPERTY(platform::forms::Label* Label29 MEMBER Label29)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit29 MEMBER DBEdit29)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit30 MEMBER DBEdit30)
    Q_PROPERTY(platform::forms::Label* Label31 MEMBER Label31)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit31 MEMBER DBEdit31)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit32 MEMBER DBEdit32)
    Q_PROPERTY(platform::forms::Label* Label33 MEMBER Label33)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit33 MEMBER DBEdit33)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit34 MEMBER DBEdit34)
    Q_PROPERTY(platform::forms::Label* Label35 MEMBER Label35)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit35 MEMBER DBEdit35)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit36 MEMBER DBEdit36)
    Q_PROPERTY(platform::forms::Label* Label44 MEMBER Label44)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit44 MEMBER DBEdit44)
    Q_PROPERTY(platform::forms::Label* Label28 MEMBER Label28)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit1 MEMBER DBEdit1)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit54 MEMBER DBEdit54)
    Q_PROPERTY(platform::forms::GroupBox* GroupBox4 MEMBER GroupBox4)
    Q_PROPERTY(platform::forms::Label* Label21 MEMBER Label21)
    Q_PROPERTY(platform::forms::Label* Label22 MEMBER Label22)
    Q_PROPERTY(platform::forms::Label* Label39 MEMBER Label39)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit21 MEMBER DBEdit21)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit22 MEMBER DBEdit22)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit39 MEMBER DBEdit39)
    Q_PROPERTY(platform::forms::GroupBox* GroupBox5 MEMBER GroupBox5)
    Q_PROPERTY(platform::forms::Label* Label12 MEMBER Label12)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit51 MEMBER DBEdit51)
    Q_PROPERTY(platform::forms::Label* Label14 MEMBER Label14)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit53 MEMBER DBEdit53)
    Q_PROPERTY(platform::forms::Label* Label24 MEMBER Label24)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit52 MEMBER DBEdit52)
    Q_PROPERTY(platform::forms::Button* Button2 MEMBER Button2)
    Q_PROPERTY(platform::forms::Button* Button3 MEMBER Button3)
    Q_PROPERTY(platform::forms::Button* Button4 MEMBER Button4)
    Q_PROPERTY(platform::forms::Button* Button5 MEMBER Button5)
    Q_PROPERTY(platform::forms::Button* Button6 MEMBER Button6)
    Q_PROPERTY(platform::forms::Button* Button11 MEMBER Button11)
    Q_PROPERTY(platform::forms::Button* Button13 MEMBER Button13)
    Q_PROPERTY(platform::forms::Button* Button1 MEMBER Button1)
    Q_PROPERTY(platform::forms::Button* Button14 MEMBER Button14)
    Q_PROPERTY(platform::forms::Label* Label26 MEMBER Label26)
    Q_PROPERTY(platform::forms::Edit* Edit2 MEMBER Edit2)
    Q_PROPERTY(platform::forms::Button* Button15 MEMBER Button15)
    Q_PROPERTY(platform::forms::FlatPainter* XPMenu1 MEMBER XPMenu1)

public:
    using Form::Form;

    // The shown employee's salary records, the detail of ADOTable2; the salary buttons, the
    // salary-number search and both table-event slots all act on it.
    platform::data::Table* ADOTable1 = nullptr;
    platform::data::DataSource* DataSource1 = nullptr;
    // The employee master: moving or searching it changes which salary records ADOTable1 shows,
    // and its u_number is written into each new salary record.
    platform::data::Table* ADOTable2 = nullptr;
    platform::data::DataSource* DataSource2 = nullptr;
    platform::forms::GroupBox* GroupBox1 = nullptr;
    platform::forms::Label* Label4 = nullptr;
    platform::forms::DbEdit* DBEdit37 = nullptr;
    platform::forms::Label* Label2 = nullptr;
    platform::forms::DbEdit* DBEdit2 = nullptr;
    platform::forms::Label* Label6 = nullptr;
    platform::forms::DbEdit* DBEdit38 = nullptr;
    platform::forms::Label* Label8 = nullptr;
    platform::forms::DbEdit* DBEdit42 = nullptr;
    platform::forms::Label* Label10 = nullptr;
    platform::forms::DbEdit* DBEdit43 = nullptr;
    platform::forms::Label* Label45 = nullptr;
    platform::forms::DbEdit* DBEdit45 = nullptr;
    platform::forms::Label* Label46 = nullptr;
    platform::forms::DbEdit* DBEdit46 = nullptr;
    platform::forms::Label* Label47 = nullptr;
    platform::forms::DbEdit* DBEdit47 = nullptr;
    platform::forms::Label* Label17 = nullptr;
    platform::forms::DbEdit* DBEdit48 = nullptr;
    platform::forms::Label* Label18 = nullptr;
    platform::forms::DbEdit* DBEdit49 = nullptr;
    platform::forms::Label* Label20 = nullptr;
    platform::forms::DbEdit* DBEdit50 = nullptr;
    // Employee moves on ADOTable2: Button7 first, Button9 previous, Button10 next, Button12 last;
    // at an end, previous and next land on the first or last row instead.
    platform::forms::Button* Button7 = nullptr;
    platform::forms::Button* Button9 = nullptr;
    platform::forms::Button* Button10 = nullptr;
    platform::forms::Button* Button12 = nullptr;
    // Employee search by the number typed in Edit1.
    platform::forms::Button* Button8 = nullptr;
    platform::forms::Label* Label1 = nullptr;
    // The employee number to search for, read when Button8 is clicked; no key-press slot is
    // declared for it or for Edit2.
    platform::forms::Edit* Edit1 = nullptr;
    platform::forms::GroupBox* GroupBox2 = nullptr;
    platform::forms::Label* Label3 = nullptr;
    // First of the earnings Enter chain: DBEdit3 through DBEdit15, then DBEdit17, DBEdit16,
    // DBEdit18, DBEdit19 and DBEdit20, eighteen edits in all.
    platform::forms::DbEdit* DBEdit3 = nullptr;
    platform::forms::DbEdit* DBEdit4 = nullptr;
    platform::forms::Label* Label5 = nullptr;
    platform::forms::DbEdit* DBEdit5 = nullptr;
    platform::forms::DbEdit* DBEdit6 = nullptr;
    platform::forms::Label* Label7 = nullptr;
    platform::forms::DbEdit* DBEdit7 = nullptr;
    platform::forms::DbEdit* DBEdit8 = nullptr;
    platform::forms::Label* Label9 = nullptr;
    platform::forms::DbEdit* DBEdit9 = nullptr;
    platform::forms::DbEdit* DBEdit10 = nullptr;
    platform::forms::Label* Label11 = nullptr;
    platform::forms::DbEdit* DBEdit11 = nullptr;
    platform::forms::DbEdit* DBEdit12 = nullptr;
    platform::forms::Label* Label13 = nullptr;
    platform::forms::DbEdit* DBEdit13 = nullptr;
    platform::forms::DbEdit* DBEdit14 = nullptr;
    platform::forms::Label* Label15 = nullptr;
    platform::forms::DbEdit* DBEdit15 = nullptr;
    platform::forms::DbEdit* DBEdit17 = nullptr;
    platform::forms::Label* Label16 = nullptr;
    platform::forms::DbEdit* DBEdit16 = nullptr;
    platform::forms::DbEdit* DBEdit18 = nullptr;
    platform::forms::Label* Label19 = nullptr;
    platform::forms::DbEdit* DBEdit19 = nullptr;
    // Last of the earnings chain; it has no key-press slot, so the chain does not carry on into
    // the deductions.
    platform::forms::DbEdit* DBEdit20 = nullptr;
    platform::forms::Label* Label40 = nullptr;
    platform::forms::DbEdit* DBEdit40 = nullptr;
    platform::forms::DbEdit* DBEdit41 = nullptr;
    platform::forms::GroupBox* GroupBox3 = nullptr;
    platform::forms::Label* Label23 = nullptr;
    // First of the deductions Enter chain, DBEdit23 through DBEdit36 in order, fourteen edits,
    // which then moves on to DBEdit44.
    platform::forms::DbEdit* DBEdit23 = nullptr;
    platform::forms::DbEdit* DBEdit24 = nullptr;
    platform::forms::Label* Label25 = nullptr;
    platform::forms::DbEdit* DBEdit25 = nullptr;
    platform::forms::DbEdit* DBEdit26 = nullptr;
    platform::forms::Label* Label27 = nullptr;
    platform::forms::DbEdit* DBEdit27 = nullptr;
    platform::forms::DbEdit* DBEdit28 = nullptr;
    platform::forms::Label* Label29 = nullptr;
    platform::forms::DbEdit* DBEdit29 = nullptr;
    platform::forms::DbEdit* DBEdit30 = nullptr;
    platform::forms::Label* Label31 = nullptr;
    platform::forms::DbEdit* DBEdit31 = nullptr;
    platform::forms::DbEdit* DBEdit32 = nullptr;
    platform::forms::Label* Label33 = nullptr;
    platform::forms::DbEdit* DBEdit33 = nullptr;
    platform::forms::DbEdit* DBEdit34 = nullptr;
    platform::forms::Label* Label35 = nullptr;
    platform::forms::DbEdit* DBEdit35 = nullptr;
    platform::forms::DbEdit* DBEdit36 = nullptr;
    platform::forms::Label* Label44 = nullptr;
    // Where the deductions chain ends; no key-press slot is declared for it.
    platform::forms::DbEdit* DBEdit44 = nullptr;
    platform::forms::Label* Label28 = nullptr;
    platform::forms::DbEdit* DBEdit1 = nullptr;
    platform::forms::DbEdit* DBEdit54 = nullptr;
    platform::forms::GroupBox* GroupBox4 = nullptr;
    platform::forms::Label* Label21 = nullptr;
    platform::forms::Label* Label22 = nullptr;
    platform::forms::Label* Label39 = nullptr;
    platform::forms::DbEdit* DBEdit21 = nullptr;
    platform::forms::DbEdit* DBEdit22 = nullptr;
    platform::forms::DbEdit* DBEdit39 = nullptr;
    platform::forms::GroupBox* GroupBox5 = nullptr;
    platform::forms::Label* Label12 = nullptr;
    platform::forms::DbEdit* DBEdit51 = nullptr;
    platform::forms::Label* Label14 = nullptr;
    platform::forms::DbEdit* DBEdit53 = nullptr;
    platform::forms::Label* Label24 = nullptr;
    // Its displayed text is the salary number the print button passes to the payslip query, and
    // that text is passed even when it is empty.
    platform::forms::DbEdit* DBEdit52 = nullptr;
    // Salary moves on ADOTable1: Button2 first, Button3 previous, Button4 next, Button5 last; none
    // of them touches the employee row.
    platform::forms::Button* Button2 = nullptr;
    platform::forms::Button* Button3 = nullptr;
    platform::forms::Button* Button4 = nullptr;
    platform::forms::Button* Button5 = nullptr;
    // Inserts a salary record for the employee now shown.
    platform::forms::Button* Button6 = nullptr;
    // Deletes the shown salary record.
    platform::forms::Button* Button11 = nullptr;
    // Saves the salary record; its slot explains the empty-list case.
    platform::forms::Button* Button13 = nullptr;
    // Returns to the main menu.
    platform::forms::Button* Button1 = nullptr;
    // Searches the salary records by the number typed in Edit2.
    platform::forms::Button* Button14 = nullptr;
    platform::forms::Label* Label26 = nullptr;
    platform::forms::Edit* Edit2 = nullptr;
    // Prints the payslip of the shown salary record.
    platform::forms::Button* Button15 = nullptr;
    platform::forms::FlatPainter* XPMenu1 = nullptr;

public slots:
    // Runs applyTotalsRule on ADOTable1 itself, so every calculation of the row refreshes m_i10,
    // m_u10, m_di8, m_du8, m_in, m_um and m_km. A total beyond the double range throws and leaves
    // the later totals unset.
    void ADOTable1CalcFields(QObject* DataSet);
    // Writes ADOTable2's u_number into the new record's m_number, read and written as text,
    // whatever the link has set there before.
    void ADOTable1NewRecord(QObject* DataSet);

    // Employee moves and search.
    void Button7Click(QObject* Sender);
    void Button9Click(QObject* Sender);
    void Button10Click(QObject* Sender);
    void Button12Click(QObject* Sender);
    // Searches ADOTable2 by u_number and passes ADOTable1 as well, so a look that fails after
    // moving puts back both the employee row and its salary row before the Not-found message.
    void Button8Click(QObject* Sender);

    // Salary moves, insert, save, delete, search; back to the main menu.
    void Button2Click(QObject* Sender);
    void Button3Click(QObject* Sender);
    void Button4Click(QObject* Sender);
    void Button5Click(QObject* Sender);
    // Inserts into ADOTable1 only; to add a record for another employee, move ADOTable2 to that
    // employee first.
    void Button6Click(QObject* Sender);
    void Button13Click(QObject* Sender);
    void Button11Click(QObject* Sender);
    // Works on ADOTable1 alone, so a look that fails after moving restores only the salary row and
    // leaves the employee where it was.
    void Button14Click(QObject* Sender);
    // Settles no pending change on either table; the main menu is shown first, and only then are
    // the employee and payroll forms hidden.
    void Button1Click(QObject* Sender);

    // Enter moves on through the earnings, then through the deductions to the note.
    void DBEdit3KeyPress(QObject* Sender, char& Key);
    void DBEdit4KeyPress(QObject* Sender, char& Key);
    void DBEdit5KeyPress(QObject* Sender, char& Key);
    void DBEdit6KeyPress(QObject* Sender, char& Key);
    void DBEdit7KeyPress(QObject* Sender, char& Key);
    void DBEdit8KeyPress(QObject* Sender, char& Key);
    void DBEdit9KeyPress(QObject* Sender, char& Key);
    void DBEdit10KeyPress(QObject* Sender, char& Key);
    void DBEdit11KeyPress(QObject* Sender, char& Key);
    void DBEdit12KeyPress(QObject* Sender, char& Key);
    void DBEdit13KeyPress(QObject* Sender, char& Key);
    void DBEdit14KeyPress(QObject* Sender, char& Key);
    // Jumps to DBEdit17, which then hands on to DBEdit16: the visiting order, not the numbering,
    // defines the chain.
    void DBEdit15KeyPress(QObject* Sender, char& Key);
    void DBEdit17KeyPress(QObject* Sender, char& Key);
    void DBEdit16KeyPress(QObject* Sender, char& Key);
    void DBEdit18KeyPress(QObject* Sender, char& Key);
    void DBEdit19KeyPress(QObject* Sender, char& Key);
    void DBEdit23KeyPress(QObject* Sender, char& Key);
    void DBEdit24KeyPress(QObject* Sender, char& Key);
    void DBEdit25KeyPress(QObject* Sender, char& Key);
    void DBEdit26KeyPress(QObject* Sender, char& Key);
    void DBEdit27KeyPress(QObject* Sender, char& Key);
    void DBEdit28KeyPress(QObject* Sender, char& Key);
    void DBEdit29KeyPress(QObject* Sender, char& Key);
    void DBEdit30KeyPress(QObject* Sender, char& Key);
    void DBEdit31KeyPress(QObject* Sender, char& Key);
    void DBEdit32KeyPress(QObject* Sender, char& Key);
    void DBEdit33KeyPress(QObject* Sender, char& Key);
    void DBEdit34KeyPress(QObject* Sender, char& Key);
    void DBEdit35KeyPress(QObject* Sender, char& Key);
    // Leaves the deduction pairs for DBEdit44.
    void DBEdit36KeyPress(QObject* Sender, char& Key);
    // Closes Repost1's query, replaces its SQL with the t_user and m_money inner join filtered by
    // :usersn, binds DBEdit52's text, opens the query and previews the report. Because the join is
    // inner, only salary rows whose m_number matches an employee's u_number come back.
    void Button15Click(QObject* Sender);
};

// Starts null; the employee form's switching buttons and Button1 hide this form through it, so it
// must be set before any of them is pressed.
extern TTQel* TQel;
