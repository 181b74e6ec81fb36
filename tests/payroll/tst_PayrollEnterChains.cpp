// Enter moving on through the payroll form's earnings and deductions, and Tab around the form.

#include "PayrollSession.h"

using namespace payroll;
using platform::data::DatasetState;

// Each test function works on a fresh Session. init starts one before every row and cleanup
// destroys it afterwards, so focus, typed text and dataset state never carry from one data row
// into the next.
class PayrollEnterChainsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void enterMovesOn_data();
    void enterMovesOn();
    void aHeldEnterWalksTheEarnings();
    void tabMovesOn_data();
    void tabMovesOn();

private:
    // Owned here so that cleanup can destroy it at a known point and then check that the form and
    // every top-level window went with it.
    std::unique_ptr<Session> m_session;
};

void PayrollEnterChainsTest::init()
{
    m_session = std::make_unique<Session>();
    // If start fails, the row stops here, before any step touches a form that may not exist.
    QVERIFY(m_session->start());
}

void PayrollEnterChainsTest::cleanup()
{
    m_session.reset();
    // Destroying the session must also clear the global TQel pointer; a form left behind would be
    // found again by the next row.
    QCOMPARE(TQel, nullptr);
    QCOMPARE(QApplication::topLevelWidgets().size(), 0);
}

void PayrollEnterChainsTest::enterMovesOn_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("to");

    // The earnings, approved then actual, row by row (rows 7 and 8 out of number order).
    const QStringList earnings = { "DBEdit3", "DBEdit4", "DBEdit5", "DBEdit6", "DBEdit7", "DBEdit8",
        "DBEdit9", "DBEdit10", "DBEdit11", "DBEdit12", "DBEdit13", "DBEdit14", "DBEdit15",
        "DBEdit17", "DBEdit16", "DBEdit18", "DBEdit19", "DBEdit20" };
    // Pairs each earnings edit with the one after it. With 18 names the loop adds 17 rows,
    // DBEdit3→DBEdit4 through DBEdit19→DBEdit20. The last edit has no successor and gets a "stays"
    // row below.
    for (int i = 0; i + 1 < earnings.size(); ++i)
        QTest::addRow("%s", qPrintable(earnings[i]))
            << earnings[i] << int(Qt::NoModifier) << earnings[i + 1];
    const QStringList deductions = { "DBEdit23", "DBEdit24", "DBEdit25", "DBEdit26", "DBEdit27",
        "DBEdit28", "DBEdit29", "DBEdit30", "DBEdit31", "DBEdit32", "DBEdit33", "DBEdit34",
        "DBEdit35", "DBEdit36", "DBEdit44" };
    // The same pairing over the 15 deductions adds 14 rows, ending with DBEdit36→DBEdit44.
    for (int i = 0; i + 1 < deductions.size(); ++i)
        QTest::addRow("%s", qPrintable(deductions[i]))
            << deductions[i] << int(Qt::NoModifier) << deductions[i + 1];

    // The totals of the deductions share the handlers of DBEdit35 and DBEdit36, whose
    // successors they are not: the focus still goes to their own next tab stop.
    QTest::newRow("DBEdit1 (m_di8)") << "DBEdit1" << int(Qt::NoModifier) << "DBEdit54";
    QTest::newRow("DBEdit54 (m_du8)") << "DBEdit54" << int(Qt::NoModifier) << "DBEdit21";

    // Where a chain ends, or no chain is, Enter moves nothing.
    for (const char* stays : { "DBEdit20", "DBEdit44", "DBEdit40", "DBEdit41", "DBEdit21",
             "DBEdit22", "DBEdit39", "DBEdit43", "DBEdit2", "DBEdit50", "Edit1", "DBEdit51",
             "DBEdit53", "DBEdit52", "Edit2" })
        QTest::addRow("%s stays", stays) << stays << int(Qt::NoModifier) << stays;

    // Shift+Enter walks backwards. From the first edit of a chain it leaves the chain for the
    // previous tab stop: Edit1 before DBEdit3, and DBEdit41 before DBEdit23, as in the tab order
    // checked in tst_PayrollForm.
    QTest::newRow("Shift: DBEdit4 back") << "DBEdit4" << int(Qt::ShiftModifier) << "DBEdit3";
    QTest::newRow("Shift: DBEdit3 to the search box")
        << "DBEdit3" << int(Qt::ShiftModifier) << "Edit1";
    QTest::newRow("Shift: DBEdit23 to m_u10") << "DBEdit23" << int(Qt::ShiftModifier) << "DBEdit41";
    // Enter with Control or Alt is not a move, so the focus must stay where it started.
    QTest::newRow("Ctrl stays") << "DBEdit3" << int(Qt::ControlModifier) << "DBEdit3";
    QTest::newRow("Alt stays") << "DBEdit3" << int(Qt::AltModifier) << "DBEdit3";
}

void PayrollEnterChainsTest::enterMovesOn()
{
    QFETCH(QString, from);
    QFETCH(int, modifiers);
    QFETCH(QString, to);

    QLineEdit* start = edit(from);
    // The text is taken before the key is pressed, so the row can prove afterwards that Enter
    // edited nothing.
    const QString text = start->text();
    start->setFocus(Qt::TabFocusReason);
    // Checking the starting focus first shows whether a failing row went wrong at the start or in
    // the move.
    QCOMPARE(focusName(), from);
    QTest::keyClick(start, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    // Focus is read only after pending events have run, so a focus change queued by the key
    // handler is also seen.
    QCoreApplication::processEvents();
    QCOMPARE(focusName(), to);
    // Enter itself changes nothing.
    QCOMPARE(start->text(), text);
    QCOMPARE(TQel->ADOTable1->state(), DatasetState::Browse);
    QCOMPARE(TQel->ADOTable2->state(), DatasetState::Browse);
    // No message box may appear on the way.
    QVERIFY(m_session->boxes.boxes().isEmpty());
}

void PayrollEnterChainsTest::aHeldEnterWalksTheEarnings()
{
    QLineEdit* start = edit(QStringLiteral("DBEdit3"));
    start->setFocus(Qt::TabFocusReason);
    // 25 presses is more than the 17 steps from DBEdit3 to DBEdit20. The extra presses check that
    // the end of the chain keeps the focus and does not wrap around.
    for (int i = 0; i < 25; ++i) {
        // Each press goes to whichever widget has the focus at that moment, as a held-down key
        // would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QCOMPARE(focusName(), QStringLiteral("DBEdit20"));
}

void PayrollEnterChainsTest::tabMovesOn_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    // Tab wraps from the last stop, Button15, to the first, DBEdit43.
    QTest::newRow("列印 wraps to 職級") << "Button15"
                                        << "DBEdit43";
    QTest::newRow("m_u10 to m_di1") << "DBEdit41"
                                    << "DBEdit23";
    // Enter stops at DBEdit20, but Tab goes on into the computed totals DBEdit40 and DBEdit41.
    QTest::newRow("m_u9 through the totals") << "DBEdit20"
                                             << "DBEdit40";
    QTest::newRow("the note to the totals") << "DBEdit44"
                                            << "DBEdit1";
    QTest::newRow("the search box to the earnings") << "Edit1"
                                                    << "DBEdit3";
    QTest::newRow("回主頁 to 刪除") << "Button1"
                                    << "Button11";
}

void PayrollEnterChainsTest::tabMovesOn()
{
    QFETCH(QString, from);
    QFETCH(QString, to);

    // Looked up by object name. A misspelt name gives null, and setFocus would then crash.
    auto* start = TQel->findChild<QWidget*>(from);
    start->setFocus(Qt::TabFocusReason);
    QCOMPARE(focusName(), from);
    QTest::keyClick(start, Qt::Key_Tab);
    QCOMPARE(focusName(), to);
}

QTEST_MAIN(PayrollEnterChainsTest)
#include "tst_PayrollEnterChains.moc"
