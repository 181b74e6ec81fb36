#include "platform/Error.h"
#include "platform/forms/Application.h"
#include "platform/forms/Guard.h"
#include "platform/forms/MessageBox.h"

#include <QtTest>

using namespace platform::forms;

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void fullStopByByteOrder_data();
    void fullStopByByteOrder();
    void boxesAreRecordedInOrderWithTheTitle();
    void questionsTakePrimedAnswers();
    void guardShowsEachExceptionOnce();
};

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
    boxes.primeAnswer(BoxAnswer::Yes);
    QCOMPARE(showBox({ BoxKind::Question, "t", "Delete record?" }), BoxAnswer::Yes);
    // Nothing primed: the cautious answer.
    QCOMPARE(showBox({ BoxKind::Question, "t", "Delete record?" }), BoxAnswer::No);
    QCOMPARE(boxes.boxes().size(), 2);
}

void MessageBoxTest::guardShowsEachExceptionOnce()
{
    BoxRecorder boxes;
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

QTEST_MAIN(MessageBoxTest)
#include "tst_MessageBox.moc"
