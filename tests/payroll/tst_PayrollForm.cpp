// The payroll form as it shows: its layout, the first view, the live totals, the edits on the
// computed fields and on the employee, and the salary list following the employee number.

#include "PayrollSession.h"

#include "platform/forms/TabOrder.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace payroll;
using platform::data::DatasetState;

// Each test builds its own Session on the stack, so the form lives only as long as that test
// function. cleanup runs after the Session has been destroyed.
class PayrollFormTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void theControlsOfTheLayout();
    void placesAndCaptions_data();
    void placesAndCaptions();
    void theTabOrder();
    void everyEditShowsItsField();
    void theFirstView();
    void totalsTypedThroughTheEdits();
    void totalsKeepExtendedPrecision_data();
    void totalsKeepExtendedPrecision();
    void computedEditsNeverEdit_data();
    void computedEditsNeverEdit();
    void aLetterNeverReachesAnAmount();
    void aBadAmountIsRefused();
    void aChangedEmployeeNumberSwitchesTheSalaryList();
    void withoutEmployees();
};

void PayrollFormTest::cleanup()
{
    // By now the local Session is gone, so TQel must be null and no top-level window may be left
    // open.
    QCOMPARE(TQel, nullptr);
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

void PayrollFormTest::theControlsOfTheLayout()
{
    Session session;
    QVERIFY(session.start());
    // The count of each kind of control pins the layout. Adding or removing a control anywhere on
    // the form breaks one of these checks.
    QCOMPARE(TQel->findChildren<QGroupBox*>().size(), 5);
    QCOMPARE(TQel->findChildren<QLabel*>().size(), 38);
    QCOMPARE(TQel->findChildren<platform::forms::DbEdit*>().size(), 54);
    QCOMPARE(TQel->findChildren<platform::forms::Edit*>().size(), 2);
    QCOMPARE(TQel->findChildren<QPushButton*>().size(), 15);
    QCOMPARE(TQel->windowTitle(), QStringLiteral("TQel"));
    // The stored rectangle is compared as a whole: position 200, 112 and size 538 by 504.
    QCOMPARE(TQel->storedGeometry(), QRect(200, 112, 538, 504));
    // The overtime labels and the note's label name their edits.
    QCOMPARE(TQel->Label17->buddy(), TQel->DBEdit48);
    QCOMPARE(TQel->Label18->buddy(), TQel->DBEdit49);
    QCOMPARE(TQel->Label20->buddy(), TQel->DBEdit50);
    QCOMPARE(TQel->Label44->buddy(), TQel->DBEdit44);
    // Every control is painted flat.
    QVERIFY(TQel->XPMenu1->active());
    QVERIFY(platform::forms::FlatPainter::isFlat(TQel->Button15));
    QVERIFY(platform::forms::FlatPainter::isFlat(TQel->DBEdit3));
}

void PayrollFormTest::placesAndCaptions_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption"); // of a label, button or group box

    // Each row gives the control, the object name of its parent widget, its rectangle relative to
    // that parent, and a caption. Edits carry an empty caption that is never checked.
    QTest::newRow("GroupBox1") << "GroupBox1"
                               << "TQel" << QRect(2, 2, 263, 185) << "員工資料";
    QTest::newRow("GroupBox2") << "GroupBox2"
                               << "TQel" << QRect(2, 190, 263, 221) << "應支金額";
    QTest::newRow("GroupBox3") << "GroupBox3"
                               << "TQel" << QRect(270, 2, 255, 205) << "應扣金額";
    QTest::newRow("GroupBox4") << "GroupBox4"
                               << "TQel" << QRect(2, 414, 263, 57) << "總計";
    QTest::newRow("GroupBox5") << "GroupBox5"
                               << "TQel" << QRect(270, 212, 255, 259) << "功能表";
    QTest::newRow("DBEdit2") << "DBEdit2"
                             << "GroupBox1" << QRect(167, 14, 88, 21) << "";
    QTest::newRow("DBEdit43") << "DBEdit43"
                              << "GroupBox1" << QRect(166, 58, 89, 21) << "";
    QTest::newRow("DBEdit50") << "DBEdit50"
                              << "GroupBox1" << QRect(204, 102, 50, 21) << "";
    QTest::newRow("Button8") << "Button8"
                             << "GroupBox1" << QRect(6, 156, 75, 21) << "找尋";
    QTest::newRow("Button12") << "Button12"
                              << "GroupBox1" << QRect(194, 126, 60, 25) << ">>";
    QTest::newRow("Edit1") << "Edit1"
                           << "GroupBox1" << QRect(130, 156, 123, 21) << "";
    QTest::newRow("Label3 row 1") << "Label3"
                                  << "GroupBox2" << QRect(8, 16, 48, 13) << "基本薪資";
    // The blanks inside a caption are compared exactly, which is why the row names count them.
    QTest::newRow("Label19 eight blanks") << "Label19"
                                          << "GroupBox2" << QRect(8, 175, 48, 13) << "其        它";
    // DBEdit17 sits in the right-hand column of row 7 and DBEdit16 in the left-hand column of row
    // 8. This is why the tab and Enter orders put 17 before 16.
    QTest::newRow("DBEdit17 row 7") << "DBEdit17"
                                    << "GroupBox2" << QRect(156, 134, 90, 21) << "";
    QTest::newRow("DBEdit16 row 8") << "DBEdit16"
                                    << "GroupBox2" << QRect(63, 154, 90, 21) << "";
    QTest::newRow("DBEdit41") << "DBEdit41"
                              << "GroupBox2" << QRect(156, 194, 90, 21) << "";
    QTest::newRow("Label23 one blank") << "Label23"
                                       << "GroupBox3" << QRect(10, 18, 42, 13) << "勞 保 費";
    QTest::newRow("Label27 six blanks") << "Label27"
                                        << "GroupBox3" << QRect(10, 58, 42, 13) << "借      支";
    QTest::newRow("Label35") << "Label35"
                             << "GroupBox3" << QRect(10, 138, 42, 13) << "其      它";
    QTest::newRow("DBEdit36") << "DBEdit36"
                              << "GroupBox3" << QRect(156, 134, 90, 21) << "";
    QTest::newRow("DBEdit54") << "DBEdit54"
                              << "GroupBox3" << QRect(156, 156, 90, 21) << "";
    QTest::newRow("Label44") << "Label44"
                             << "GroupBox3" << QRect(11, 182, 42, 13) << "備      註";
    QTest::newRow("DBEdit44") << "DBEdit44"
                              << "GroupBox3" << QRect(64, 178, 183, 21) << "";
    QTest::newRow("Label39") << "Label39"
                             << "GroupBox4" << QRect(196, 14, 48, 13) << "實支金額";
    QTest::newRow("DBEdit39") << "DBEdit39"
                              << "GroupBox4" << QRect(176, 30, 80, 21) << "";
    QTest::newRow("DBEdit51") << "DBEdit51"
                              << "GroupBox5" << QRect(61, 14, 184, 21) << "";
    QTest::newRow("Button1") << "Button1"
                             << "GroupBox5" << QRect(192, 116, 60, 25) << "回主頁";
    QTest::newRow("Edit2") << "Edit2"
                           << "GroupBox5" << QRect(128, 146, 121, 21) << "";
    QTest::newRow("Button15") << "Button15"
                              << "GroupBox5" << QRect(6, 172, 61, 25) << "列印";
}

void PayrollFormTest::placesAndCaptions()
{
    QFETCH(QString, control);
    QFETCH(QString, parent);
    QFETCH(QRect, place);
    QFETCH(QString, caption);

    Session session;
    QVERIFY(session.start());
    // findChild searches every descendant of the form, not only its direct children.
    auto* widget = TQel->findChild<QWidget*>(control);
    QVERIFY(widget);
    // The direct parent must match, so a control moved into another group box fails even if its
    // rectangle is unchanged.
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    // Labels are checked by position and text only, then the row ends.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // A label takes the size of its text in whatever face stands in for the form's font.
        QCOMPARE(widget->pos(), place.topLeft());
        QCOMPARE(label->text(), caption);
        return;
    }
    // Every other control must match its whole rectangle. Buttons then also compare their text and
    // group boxes their title; edits stop after the rectangle.
    QCOMPARE(widget->geometry(), place);
    if (auto* button = qobject_cast<QPushButton*>(widget))
        QCOMPARE(button->text(), caption);
    else if (auto* box = qobject_cast<QGroupBox*>(widget))
        QCOMPARE(box->title(), caption);
}

void PayrollFormTest::theTabOrder()
{
    Session session;
    QVERIFY(session.start());
    QStringList stops;
    // Keeps only the widgets that isTabStop accepts on this form, so the list is the sequence Tab
    // really visits. It must equal the expected list exactly, order included.
    for (QWidget* widget : TQel->tabOrderList())
        if (platform::forms::isTabStop(TQel, widget))
            stops << widget->objectName();
    const QStringList expected = { // GroupBox1: the stored order, not the reading order
        "DBEdit43", "DBEdit42", "DBEdit38", "DBEdit37", "DBEdit47", "DBEdit46", "DBEdit45",
        "DBEdit2", "DBEdit48", "DBEdit49", "DBEdit50", "Button7", "Button9", "Button10", "Button12",
        "Button8", "Edit1",
        // GroupBox2: approved then actual, row by row
        "DBEdit3", "DBEdit4", "DBEdit5", "DBEdit6", "DBEdit7", "DBEdit8", "DBEdit9", "DBEdit10",
        "DBEdit11", "DBEdit12", "DBEdit13", "DBEdit14", "DBEdit15", "DBEdit17", "DBEdit16",
        "DBEdit18", "DBEdit19", "DBEdit20", "DBEdit40", "DBEdit41",
        // GroupBox3: the note before the totals
        "DBEdit23", "DBEdit24", "DBEdit25", "DBEdit26", "DBEdit27", "DBEdit28", "DBEdit29",
        "DBEdit30", "DBEdit31", "DBEdit32", "DBEdit33", "DBEdit34", "DBEdit35", "DBEdit36",
        "DBEdit44", "DBEdit1", "DBEdit54",
        // GroupBox4
        "DBEdit21", "DBEdit22", "DBEdit39",
        // GroupBox5: "回主頁" before "刪除"
        "DBEdit51", "DBEdit53", "DBEdit52", "Button2", "Button3", "Button4", "Button5", "Button6",
        "Button1", "Button11", "Button13", "Button14", "Edit2", "Button15"
    };
    QCOMPARE(stops, expected);
}

void PayrollFormTest::everyEditShowsItsField()
{
    Session session;
    QVERIFY(session.start());
    // These eight fields must come from DataSource2 and every other field from DataSource1.
    const QStringList employee
        = { "u_name", "u_number", "u_title", "u_lv", "u_class", "u_add1", "u_add2", "u_add3" };
    QSet<QString> fields;
    for (auto* edit : TQel->findChildren<platform::forms::DbEdit*>()) {
        // Each edit's binding is read through the Qt dynamic properties "DataField" and
        // "DataSource".
        const QString field = edit->property("DataField").toString();
        auto* source = edit->property("DataSource").value<platform::data::DataSource*>();
        // The message names the edit that has no source.
        QVERIFY2(source, qPrintable(edit->objectName()));
        QCOMPARE(source, employee.contains(field) ? TQel->DataSource2 : TQel->DataSource1);
        // At start every edit must already show its field's display text.
        QCOMPARE(edit->text(), source->dataSet()->fieldByName(field).displayText());
        // A set, so an edit bound to a field seen before would leave the count below the 54 edits.
        fields.insert(field);
    }
    // Every field of the salary record but none twice, and eight of the employee's.
    QCOMPARE(fields.size(), 54);
}

void PayrollFormTest::theFirstView()
{
    Session session;
    QVERIFY(session.start());
    // No message box may appear at start.
    QVERIFY(session.boxes.boxes().isEmpty());
    // The first employee by number, not the first stored, with that employee's first record.
    QCOMPARE(shown("DBEdit37"), QStringLiteral("甲"));
    QCOMPARE(shown("DBEdit2"), QStringLiteral("E01"));
    QCOMPARE(shown("DBEdit43"), QStringLiteral("A"));
    QCOMPARE(shown("DBEdit52"), QStringLiteral("S1"));
    QCOMPARE(shown("DBEdit51"), QStringLiteral("E01"));
    QCOMPARE(shown("DBEdit3"), QStringLiteral("600"));
    QCOMPARE(shown("DBEdit26"), QStringLiteral("0.25"));
    QCOMPARE(shown("DBEdit27"), QString());
    // The seven computed totals are read together. 650 is m_i1 600 plus m_i2 50; 512.5 is m_u1 500
    // plus m_u2 12.5; 100.25 is m_du1 100 plus m_du2 0.25. The net pay of 412.25 is 512.5 −
    // 100.25, so net pay uses only the actual columns.
    const QStringList totals = { shown("DBEdit40"), shown("DBEdit41"), shown("DBEdit1"),
        shown("DBEdit54"), shown("DBEdit21"), shown("DBEdit22"), shown("DBEdit39") };
    QCOMPARE(totals, QStringList({ "650", "512.5", "120", "100.25", "512.5", "100.25", "412.25" }));
    // The focus starts on the first tab stop.
    QCOMPARE(focusName(), QStringLiteral("DBEdit43"));
    QCOMPARE(TQel->ADOTable1->state(), DatasetState::Browse);
    QCOMPARE(TQel->ADOTable2->state(), DatasetState::Browse);
}

void PayrollFormTest::totalsTypedThroughTheEdits()
{
    Session session;
    QVERIFY(session.start());
    // Two clicks on Button10 reach E03, which has no salary record yet.
    TQel->findChild<QPushButton*>(QStringLiteral("Button10"))->click();
    TQel->findChild<QPushButton*>(QStringLiteral("Button10"))->click();
    QCOMPARE(shown("DBEdit2"), QStringLiteral("E03"));
    QCOMPARE(shown("DBEdit39"), QString()); // no record, no totals

    enter("DBEdit3", QStringLiteral("600")); // m_i1
    // The first amount starts a record: every total follows at once.
    QCOMPARE(shown("DBEdit40"), QStringLiteral("600"));
    // The approved amount counts toward m_i10 only, so the net pay stays 0.
    QCOMPARE(shown("DBEdit39"), QStringLiteral("0"));
    enter("DBEdit5", QStringLiteral("50")); // m_i2
    enter("DBEdit4", QStringLiteral("500")); // m_u1
    // m_u1 500 feeds m_u10, m_in and the net pay at once.
    QCOMPARE(shown("DBEdit41"), QStringLiteral("500"));
    QCOMPARE(shown("DBEdit21"), QStringLiteral("500"));
    QCOMPARE(shown("DBEdit39"), QStringLiteral("500"));
    enter("DBEdit6", QStringLiteral("12.5")); // m_u2
    enter("DBEdit23", QStringLiteral("120")); // m_di1
    enter("DBEdit24", QStringLiteral("100")); // m_du1
    // Typed but not yet handed over: the totals wait for the clerk to leave the edit.
    type("DBEdit26", QStringLiteral("0.25")); // m_du2
    // The net pay is 512.5 − 100 = 412.5, so the 0.25 still sitting in the edit is not counted
    // yet.
    QCOMPARE(shown("DBEdit39"), QStringLiteral("412.5"));
    // Leaving with Tab hands the value over, and the net pay becomes 412.25.
    QTest::keyClick(edit(QStringLiteral("DBEdit26")), Qt::Key_Tab);

    const QStringList totals = { shown("DBEdit40"), shown("DBEdit41"), shown("DBEdit1"),
        shown("DBEdit54"), shown("DBEdit21"), shown("DBEdit22"), shown("DBEdit39") };
    QCOMPARE(totals, QStringList({ "650", "512.5", "120", "100.25", "512.5", "100.25", "412.25" }));
    // A changed approved amount moves its total only.
    enter("DBEdit3", QStringLiteral("700"));
    // 750 is 700 + 50. The net pay does not move, because approved amounts are not part of it.
    QCOMPARE(shown("DBEdit40"), QStringLiteral("750"));
    QCOMPARE(shown("DBEdit39"), QStringLiteral("412.25"));

    // After Button13 the typed amounts are in the database. m_i3 was never typed, so it stays NULL
    // rather than zero.
    TQel->findChild<QPushButton*>(QStringLiteral("Button13"))->click();
    QVERIFY(session.boxes.boxes().isEmpty());
    QCOMPARE(session.database.rows(QStringLiteral(
                 "SELECT m_number, m_i1, m_i2, m_u1, m_u2, m_di1, m_du1, m_du2, m_i3 "
                 "FROM m_money WHERE m_number = 'E03'")),
        QList<QVariantList>(
            { { "E03", 700.0, 50.0, 500.0, 12.5, 120.0, 100.0, 0.25, QVariant() } }));
    // The totals still show after the save.
    QCOMPARE(shown("DBEdit39"), QStringLiteral("412.25"));
}

void PayrollFormTest::totalsKeepExtendedPrecision_data()
{
    QTest::addColumn<QStringList>("earnings"); // m_u1, m_u2, … typed in turn
    QTest::addColumn<QString>("deduction"); // m_du1
    QTest::addColumn<QString>("earned"); // m_u10
    QTest::addColumn<QString>("net"); // m_km

    // Added as plain doubles, 0.1 + 0.2 + 0.3 does not come to exactly 0.6. Expecting "0.6" and a
    // net of "0" shows the totals are kept wider than a double.
    QTest::newRow("0.1 + 0.2 + 0.3 - 0.6") << QStringList { "0.1", "0.2", "0.3" } << "0.6"
                                           << "0.6"
                                           << "0";
    // In double precision, 1E16 + 1 rounds back to 1E16, so doubles would give a net of 0. The
    // expected 2 needs wider precision.
    QTest::newRow("1E16 + 1 + 1 - 1E16") << QStringList { "1E16", "1", "1" } << "1E16"
                                         << "1E16"
                                         << "2";
    // The tiny nonzero residue is shown in exponent form with 15 significant digits, so totals are
    // not rounded to any currency unit.
    QTest::newRow("no currency unit") << QStringList { "0.1", "0.2" } << "0.3"
                                      << "0.3"
                                      << "5.55111512312578E-17";
    // The net pay may go below zero: 100 − 150 = −50.
    QTest::newRow("negative net pay") << QStringList { "100" } << "150"
                                      << "100"
                                      << "-50";
}

void PayrollFormTest::totalsKeepExtendedPrecision()
{
    QFETCH(QStringList, earnings);
    QFETCH(QString, deduction);
    QFETCH(QString, earned);
    QFETCH(QString, net);

    Session session;
    QVERIFY(session.start());
    // Button6 is clicked before typing. The amounts then go, one per listed value, into the
    // actual-earnings edits in this array. The array has three names, so no row may list more than
    // three earnings.
    TQel->findChild<QPushButton*>(QStringLiteral("Button6"))->click();
    const char* actual[] = { "DBEdit4", "DBEdit6", "DBEdit8" };
    for (int i = 0; i < earnings.size(); ++i)
        enter(actual[i], earnings[i]);
    enter("DBEdit24", deduction);
    // m_u10 and m_in must both equal the sum of the earnings, and the net pay is that sum minus
    // the deduction.
    QCOMPARE(shown("DBEdit41"), earned);
    QCOMPARE(shown("DBEdit21"), earned);
    QCOMPARE(shown("DBEdit39"), net);
}

void PayrollFormTest::computedEditsNeverEdit_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("before");

    // Each row's starting value is the total shown on the first view.
    QTest::newRow("m_i10") << "DBEdit40"
                           << "650";
    QTest::newRow("m_u10") << "DBEdit41"
                           << "512.5";
    QTest::newRow("m_di8") << "DBEdit1"
                           << "120";
    QTest::newRow("m_du8") << "DBEdit54"
                           << "100.25";
    QTest::newRow("m_in") << "DBEdit21"
                          << "512.5";
    QTest::newRow("m_um") << "DBEdit22"
                          << "100.25";
    QTest::newRow("m_km") << "DBEdit39"
                          << "412.25";
}

void PayrollFormTest::computedEditsNeverEdit()
{
    QFETCH(QString, control);
    QFETCH(QString, before);

    Session session;
    QVERIFY(session.start());
    QLineEdit* target = edit(control);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    // Digits, Backspace and Delete must all leave the text unchanged and the table in Browse, so
    // the computed edits accept no input at all.
    QTest::keyClicks(target, QStringLiteral("12"));
    QTest::keyClick(target, Qt::Key_Backspace);
    QTest::keyClick(target, Qt::Key_Delete);
    QCOMPARE(target->text(), before);
    QCOMPARE(TQel->ADOTable1->state(), DatasetState::Browse);
    // Tab must still move the focus out of a computed edit.
    QTest::keyClick(target, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != target);
    QCOMPARE(target->text(), before);
    QVERIFY(session.boxes.boxes().isEmpty());
}

void PayrollFormTest::aLetterNeverReachesAnAmount()
{
    Session session;
    QVERIFY(session.start());
    QLineEdit* target = edit(QStringLiteral("DBEdit3"));
    target->setFocus(Qt::MouseFocusReason);
    // Letters typed into an amount are dropped. The field keeps 600 and the table never enters
    // edit mode.
    QTest::keyClicks(target, QStringLiteral("xa"));
    QCOMPARE(target->text(), QStringLiteral("600"));
    QCOMPARE(TQel->ADOTable1->state(), DatasetState::Browse);
}

void PayrollFormTest::aBadAmountIsRefused()
{
    Session session;
    QVERIFY(session.start());
    // The bad value is typed and then handed over by Tab, which raises the quoted message box.
    type("DBEdit3", QStringLiteral("1.2.3"));
    QTest::keyClick(edit(QStringLiteral("DBEdit3")), Qt::Key_Tab);
    QCOMPARE(session.boxes.texts(),
        QStringList { "'1.2.3' is not a valid floating point value for field 'm_i1'" });
    // QTRY_COMPARE polls until the focus returns to the refused edit. The bad text is left
    // selected so it can be typed over.
    QTRY_COMPARE(focusName(), QStringLiteral("DBEdit3"));
    QCOMPARE(edit(QStringLiteral("DBEdit3"))->selectedText(), QStringLiteral("1.2.3"));
    // The field and its total keep their stored values: 600 and 650.
    QCOMPARE(
        TQel->ADOTable1->fieldByName(QStringLiteral("m_i1")).displayText(), QStringLiteral("600"));
    QCOMPARE(shown("DBEdit40"), QStringLiteral("650"));
    // Escape puts the stored amount back.
    QTest::keyClick(edit(QStringLiteral("DBEdit3")), Qt::Key_Escape);
    QCOMPARE(shown("DBEdit3"), QStringLiteral("600"));
}

void PayrollFormTest::aChangedEmployeeNumberSwitchesTheSalaryList()
{
    Session session;
    QVERIFY(session.start());
    // Enter on DBEdit4 leaves m_u1 of S1 at 7, not yet saved, before the employee number changes.
    enter("DBEdit4", QStringLiteral("7")); // S1's m_u1, pending
    enter("DBEdit2", QStringLiteral("E02"));
    // The pending salary row is saved first; then the salary list of the new number shows,
    // before the employee row is saved.
    QCOMPARE(session.database.scalar(QStringLiteral("SELECT m_u1 FROM m_money WHERE m_sn = 'S1'")),
        QVariant(7.0));
    // S3 is the first salary record of E02. ADOTable2 is still in Edit, and t_user still holds
    // only the one existing E02 row.
    QCOMPARE(shown("DBEdit52"), QStringLiteral("S3"));
    QCOMPARE(TQel->ADOTable2->state(), DatasetState::Edit);
    QCOMPARE(session.database.scalar(
                 QStringLiteral("SELECT count(*) FROM t_user WHERE u_number = 'E02'")),
        QVariant(1LL));
    // A number nobody has: no salary record, no totals.
    enter("DBEdit2", QStringLiteral("E09"));
    // E09 has no salary records, so the list is empty and the net pay is blank.
    QCOMPARE(TQel->ADOTable1->recordCount(), 0);
    QCOMPARE(shown("DBEdit39"), QString());
    // The employee search saves the employee row under its new number.
    edit(QStringLiteral("Edit1"))->setText(QStringLiteral("E09"));
    TQel->findChild<QPushButton*>(QStringLiteral("Button8"))->click();
    QVERIFY(session.boxes.boxes().isEmpty());
    QCOMPARE(
        session.database.scalar(QStringLiteral("SELECT u_name FROM t_user WHERE u_number = 'E09'")),
        QVariant(QStringLiteral("甲")));
}

void PayrollFormTest::withoutEmployees()
{
    Session session;
    // start runs the given insert: S1 belongs to E01 with m_u1 1, and S0 has no number with m_u1
    // 2.
    QVERIFY(session.start({ "INSERT INTO m_money (m_sn, m_number, m_u1) VALUES "
                            "('S1', 'E01', 1), ('S0', NULL, 2)" }));
    // Only the salary rows that belong to no employee number.
    QCOMPARE(TQel->ADOTable1->recordCount(), 1);
    QCOMPARE(shown("DBEdit52"), QStringLiteral("S0"));
    // The net pay of 2 comes from S0's m_u1 alone. No employee is shown, yet the focus still
    // starts on DBEdit43.
    QCOMPARE(shown("DBEdit39"), QStringLiteral("2"));
    QCOMPARE(shown("DBEdit2"), QString());
    QCOMPARE(focusName(), QStringLiteral("DBEdit43"));
}

QTEST_MAIN(PayrollFormTest)
#include "tst_PayrollForm.moc"
