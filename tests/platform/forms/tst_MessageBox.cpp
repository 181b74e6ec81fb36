/*
 * Tests the message-box helpers: withFullStop's rule for ending a message, error and plain boxes
 * recorded by BoxRecorder with the application's title, primed answers to questions, runGuarded
 * turning any exception into one error box, and real QMessageBox dialogs answered by a timer that
 * clicks a button or presses a key. While a BoxRecorder exists, the tests read recorded boxes
 * instead of dialogs. The last test has none, so showBox opens the real dialog and blocks until it
 * is answered.
 */
#include "platform/Error.h"
#include "platform/forms/Application.h"
#include "platform/forms/GuardedCall.h"
#include "platform/forms/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QtTest>

using namespace platform::forms;

// Lets BoxKind and BoxAnswer serve as data columns in realBoxesAnswerWhatWasPressed.
Q_DECLARE_METATYPE(BoxKind)
Q_DECLARE_METATYPE(BoxAnswer)

namespace {

// A key pressed in the box instead of a button clicked.
constexpr int EscapeKey = -1;
// Both are negative, so neither can collide with a QMessageBox::StandardButton value in the press
// column.
constexpr int EnterKey = -2;

// Returns the first visible QMessageBox among the top-level widgets, or nullptr when none is open.
QMessageBox* shownBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

} // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void fullStopByByteOrder_data();
    void fullStopByByteOrder();
    void boxesAreRecordedInOrderWithTheTitle();
    void questionsTakePrimedAnswers();
    void guardShowsEachExceptionOnce();
    void realBoxesAnswerWhatWasPressed_data();
    void realBoxesAnswerWhatWasPressed();
};

// A full stop is added only when the last character sorts after "." (0x2E) by value: "/" is 0x2F
// and gets one, while "-" at 0x2D and "!" at 0x21 do not. Non-ASCII characters, including the
// full-width "。", also count as after ".", and an empty message stays empty.
void MessageBoxTest::fullStopByByteOrder_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // Ending after "." in byte order: gets one.
    QTest::newRow("letter") << "Field 'u_name' not found"
                            << "Field 'u_name' not found.";
    QTest::newRow("upper letter") << "Closed dataset X"
                                  << "Closed dataset X.";
    QTest::newRow("digit") << "Error 42"
                           << "Error 42.";
    QTest::newRow("colon") << "ADOTable1:"
                           << "ADOTable1:.";
    QTest::newRow("question mark") << "Really?"
                                   << "Really?.";
    QTest::newRow("slash") << "a/b/"
                           << "a/b/.";
    QTest::newRow("double-byte char") << "找不到編號"
                                      << "找不到編號.";
    QTest::newRow("full-width punctuation") << "錯誤。"
                                            << "錯誤。.";
    // Ending at or before "." in byte order: left alone.
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("exclamation mark") << "Stop!"
                                      << "Stop!";
    QTest::newRow("closing parenthesis") << "Failed (disk)"
                                         << "Failed (disk)";
    QTest::newRow("quotation mark") << "Name \"x\""
                                    << "Name \"x\"";
    QTest::newRow("apostrophe") << "Field 'x'"
                                << "Field 'x'";
    QTest::newRow("blank") << "Trailing "
                           << "Trailing ";
    QTest::newRow("comma") << "a,"
                           << "a,";
    QTest::newRow("hyphen") << "a-"
                            << "a-";
    QTest::newRow("line break") << "two\nlines\n"
                                << "two\nlines\n";
    QTest::newRow("empty") << ""
                           << "";
}

void MessageBoxTest::fullStopByByteOrder()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    // Checks the rule directly, and again through showException, which must show the message with
    // the same ending in one Error box.
    QCOMPARE(withFullStop(message), shown);

    Application application;
    application.setTitle(QStringLiteral("Pelmora"));
    BoxRecorder boxes;
    showException(platform::Error(message));
    QCOMPARE(boxes.boxes().size(), 1);
    QCOMPARE(boxes.boxes().first().text, shown);
    QCOMPARE(boxes.boxes().first().kind, BoxKind::Error);
}

void MessageBoxTest::boxesAreRecordedInOrderWithTheTitle()
{
    Application application;
    application.setTitle(QStringLiteral("Pelmora"));
    BoxRecorder boxes;
    showErrorBox(QStringLiteral("first"));
    // A plain box keeps its text as given while error boxes get the full stop; all three boxes
    // take their caption from the application title.
    showMessageBox(QStringLiteral("找不到編號"));
    showErrorBox(QStringLiteral("third!"));

    QCOMPARE(boxes.texts(), QStringList({ "first.", "找不到編號", "third!" }));
    QCOMPARE(boxes.boxes().at(0).kind, BoxKind::Error);
    QCOMPARE(boxes.boxes().at(1).kind, BoxKind::Plain);
    for (const Box& box : boxes.boxes())
        QCOMPARE(box.caption, QStringLiteral("Pelmora"));
}

void MessageBoxTest::questionsTakePrimedAnswers()
{
    BoxRecorder boxes;
    // The primed answer is used by the next question only; the question after it gets No.
    boxes.primeAnswer(BoxAnswer::Yes);
    QCOMPARE(showBox({ BoxKind::Question, "t", "Delete record?" }), BoxAnswer::Yes);
    // Nothing primed: the cautious answer.
    QCOMPARE(showBox({ BoxKind::Question, "t", "Delete record?" }), BoxAnswer::No);
    QCOMPARE(boxes.boxes().size(), 2);
}

void MessageBoxTest::guardShowsEachExceptionOnce()
{
    BoxRecorder boxes;
    // runGuarded returns true when the call finishes and false when it throws. Each throw gives
    // exactly one box: a platform::Error with a source shows "source: message.", a std::exception
    // shows what(), and any other thrown value shows "Unknown exception.".
    QVERIFY(runGuarded([] {}));
    QVERIFY(!runGuarded([] {
        throw platform::Error(QStringLiteral("ADOTable1"),
            QStringLiteral("Cannot perform this operation on a closed dataset"));
    }));
    QVERIFY(!runGuarded([] { throw std::runtime_error("plain failure"); }));
    QVERIFY(!runGuarded([] { throw 42; }));
    QCOMPARE(boxes.texts(),
        QStringList({ "ADOTable1: Cannot perform this operation on a closed dataset.",
            "plain failure.", "Unknown exception." }));
}

void MessageBoxTest::realBoxesAnswerWhatWasPressed_data()
{
    QTest::addColumn<BoxKind>("kind");
    QTest::addColumn<QMessageBox::StandardButtons>("buttons"); // the box offers
    QTest::addColumn<int>("press"); // a standard button, or a key
    QTest::addColumn<BoxAnswer>("answer");

    const QMessageBox::StandardButtons ok = QMessageBox::Ok;
    const QMessageBox::StandardButtons yesNo = QMessageBox::Yes | QMessageBox::No;
    const QMessageBox::StandardButtons okCancel = QMessageBox::Ok | QMessageBox::Cancel;
    // Escape answers Ok for error and plain boxes, No for a question and Cancel for a
    // confirmation; Enter picks Yes or Ok.
    QTest::newRow("error: OK") << BoxKind::Error << ok << int(QMessageBox::Ok) << BoxAnswer::Ok;
    QTest::newRow("error: Escape") << BoxKind::Error << ok << EscapeKey << BoxAnswer::Ok;
    QTest::newRow("plain: OK") << BoxKind::Plain << ok << int(QMessageBox::Ok) << BoxAnswer::Ok;
    QTest::newRow("plain: Escape") << BoxKind::Plain << ok << EscapeKey << BoxAnswer::Ok;
    QTest::newRow("question: Yes")
        << BoxKind::Question << yesNo << int(QMessageBox::Yes) << BoxAnswer::Yes;
    QTest::newRow("question: No") << BoxKind::Question << yesNo << int(QMessageBox::No)
                                  << BoxAnswer::No;
    QTest::newRow("question: Escape") << BoxKind::Question << yesNo << EscapeKey << BoxAnswer::No;
    QTest::newRow("question: Enter") << BoxKind::Question << yesNo << EnterKey << BoxAnswer::Yes;
    QTest::newRow("confirmation: OK")
        << BoxKind::Confirmation << okCancel << int(QMessageBox::Ok) << BoxAnswer::Ok;
    QTest::newRow("confirmation: Cancel")
        << BoxKind::Confirmation << okCancel << int(QMessageBox::Cancel) << BoxAnswer::Cancel;
    QTest::newRow("confirmation: Escape")
        << BoxKind::Confirmation << okCancel << EscapeKey << BoxAnswer::Cancel;
    QTest::newRow("confirmation: Enter")
        << BoxKind::Confirmation << okCancel << EnterKey << BoxAnswer::Ok;
}

// No recorder: the real dialog is shown and answered with the mouse or a key, as the clerk does.
void MessageBoxTest::realBoxesAnswerWhatWasPressed()
{
    QFETCH(BoxKind, kind);
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(int, press);
    QFETCH(BoxAnswer, answer);

    QMessageBox::StandardButtons offered;
    QString caption;
    QString text;
    bool pressed = false;
    // showBox runs the dialog modally, so the presses come from this timer. It fires inside the
    // dialog's event loop every 10 ms until a visible box is found.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        QMessageBox* box = shownBox();
        if (!box || pressed)
            return;
        // Set before pressing so that later ticks never press the box a second time; the offered
        // buttons, title and text are read while the box is still open.
        pressed = true;
        offered = box->standardButtons();
        caption = box->windowTitle();
        text = box->text();
        if (press == EscapeKey)
            QTest::keyClick(box, Qt::Key_Escape);
        else if (press == EnterKey)
            QTest::keyClick(box, Qt::Key_Return);
        else if (QAbstractButton* button = box->button(QMessageBox::StandardButton(press)))
            QTest::mouseClick(button, Qt::LeftButton);
    });
    poll.start();
    // Should pressing fail, the box is closed without an answer, so that the comparisons below
    // report the fault rather than the test hanging.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, this, [] {
        if (QMessageBox* box = shownBox())
            box->done(-1);
    });
    giveUp.start(5000);
    const BoxAnswer given
        = showBox({ kind, QStringLiteral("Pelmora"), QStringLiteral("Delete record?") });
    poll.stop();

    QVERIFY(pressed);
    QCOMPARE(offered, buttons);
    QCOMPARE(caption, QStringLiteral("Pelmora"));
    QCOMPARE(text, QStringLiteral("Delete record?"));
    QCOMPARE(given, answer);
    // Waits until the dialog has really gone, so the next row's timer cannot find it.
    QTRY_VERIFY(!shownBox());
}

QTEST_MAIN(MessageBoxTest)
#include "tst_MessageBox.moc"
