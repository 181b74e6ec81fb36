/*
 * Declares the employee form: one table, the data-bound edits of its row, a search box and the
 * command buttons, each exposed as a Q_PROPERTY of the same name. Every member pointer starts null
 * and is usable only once it has been set. The slots send every data command to the single table
 * ADOTable1: four moves, a search by u_number, append, delete and post. Two more slots switch to
 * the main menu or to the payroll form.
 */
#pragma once

#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/forms/Controls.h"
#include "platform/forms/DbEdit.h"
#include "platform/forms/FlatPainter.h"
#include "platform/forms/Form.h"

// The employee form: one employee in data-bound edits, move, search, add, delete and save
// buttons, and Enter moving from field to field.
class TTUser : public platform::forms::Form {
    Q_OBJECT
    Q_PROPERTY(platform::data::Table* ADOTable1 MEMBER ADOTable1)
    Q_PROPERTY(platform::data::DataSource* DataSource1 MEMBER DataSource1)
    Q_PROPERTY(platform::forms::GroupBox* GroupBox1 MEMBER GroupBox1)
    Q_PROPERTY(platform::forms::GroupBox* GroupBox2 MEMBER GroupBox2)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit1 MEMBER DBEdit1)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit2 MEMBER DBEdit2)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit3 MEMBER DBEdit3)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit4 MEMBER DBEdit4)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit5 MEMBER DBEdit5)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit6 MEMBER DBEdit6)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit7 MEMBER DBEdit7)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit8 MEMBER DBEdit8)
    Q_PROPERTY(platform::forms::DbEdit* DBEdit9 MEMBER DBEdit9)
    Q_PROPERTY(platform::forms::Edit* Edit1 MEMBER Edit1)
    Q_PROPERTY(platform::forms::Button* Button1 MEMBER Button1)
    Q_PROPERTY(platform::forms::Button* Button2 MEMBER Button2)
    Q_PROPERTY(platform::forms::Button* Button3 MEMBER Button3)
    Q_PROPERTY(platform::forms::Button* Button4 MEMBER Button4)
    Q_PROPERTY(platform::forms::Button* Button5 MEMBER Button5)
    Q_PROPERTY(platform::forms::Button* Button6 MEMBER Button6)
    Q_PROPERTY(platform::forms::Button* Button7 MEMBER Button7)
    Q_PROPERTY(platform::forms::Button* Button9 MEMBER Button9)
    Q_PROPERTY(platform::forms::Button* Button10 MEMBER Button10)
    Q_PROPERTY(platform::forms::Button* Button11 MEMBER Button11)
    Q_PROPERTY(platform::forms::FlatPainter* XPMenu1 MEMBER XPMenu1)

public:
    using Form::Form;

    // The one table every command acts on; moves and the search settle any pending change first,
    // append, deleteRecord and post act directly.
    platform::data::Table* ADOTable1 = nullptr;
    platform::data::DataSource* DataSource1 = nullptr;
    platform::forms::GroupBox* GroupBox1 = nullptr;
    platform::forms::GroupBox* GroupBox2 = nullptr;
    // Start of the Enter chain, which runs DBEdit1, 2, 3, 4, 5, 7, 8, 6 and ends at DBEdit9; the
    // visiting order, not the numbering, defines the chain.
    platform::forms::DbEdit* DBEdit1 = nullptr;
    platform::forms::DbEdit* DBEdit2 = nullptr;
    platform::forms::DbEdit* DBEdit3 = nullptr;
    platform::forms::DbEdit* DBEdit4 = nullptr;
    platform::forms::DbEdit* DBEdit5 = nullptr;
    platform::forms::DbEdit* DBEdit6 = nullptr;
    platform::forms::DbEdit* DBEdit7 = nullptr;
    platform::forms::DbEdit* DBEdit8 = nullptr;
    // End of the Enter chain: no key-press slot is declared for it.
    platform::forms::DbEdit* DBEdit9 = nullptr;
    // The search box: its text is read once, when Button7 is clicked, and Enter here moves on to
    // Button7.
    platform::forms::Edit* Edit1 = nullptr;
    platform::forms::Button* Button1 = nullptr;
    platform::forms::Button* Button2 = nullptr;
    platform::forms::Button* Button3 = nullptr;
    platform::forms::Button* Button4 = nullptr;
    platform::forms::Button* Button5 = nullptr;
    platform::forms::Button* Button6 = nullptr;
    platform::forms::Button* Button7 = nullptr;
    // Shows the main menu first, then hides the payroll form and this form through the globals
    // TQel and TUser.
    platform::forms::Button* Button9 = nullptr;
    // Shows the payroll form first, then hides the main menu and this form.
    platform::forms::Button* Button10 = nullptr;
    platform::forms::Button* Button11 = nullptr;
    platform::forms::FlatPainter* XPMenu1 = nullptr;

public slots:
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Button3Click(QObject* Sender);
    void Button4Click(QObject* Sender);
    // Searches ADOTable1's u_number column for Edit1's text; a miss and a failure during the look
    // both end in the Not-found message.
    void Button7Click(QObject* Sender);
    void Button5Click(QObject* Sender);
    void Button6Click(QObject* Sender);
    // Saves the pending change on request; a move or the search would also settle it before
    // acting.
    void Button11Click(QObject* Sender);
    void Button9Click(QObject* Sender);
    void Button10Click(QObject* Sender);
    void DBEdit1KeyPress(QObject* Sender, char& Key);
    void DBEdit2KeyPress(QObject* Sender, char& Key);
    void DBEdit3KeyPress(QObject* Sender, char& Key);
    void DBEdit4KeyPress(QObject* Sender, char& Key);
    void DBEdit5KeyPress(QObject* Sender, char& Key);
    void DBEdit7KeyPress(QObject* Sender, char& Key);
    void DBEdit8KeyPress(QObject* Sender, char& Key);
    void DBEdit6KeyPress(QObject* Sender, char& Key);
    void Edit1KeyPress(QObject* Sender, char& Key);
};

// Starts null; the switching buttons of both forms call Show and Hide through it, so it must be
// set before any of them is pressed.
extern TTUser* TUser;
