/*
 * Tests TerminationWatcher, which turns SIGTERM, SIGHUP and SIGINT into a terminationRequested Qt
 * signal delivered later through the event loop. Each test raises real signals in the test
 * process, so a watcher must exist while they arrive. The tests cover single and paired signals,
 * reinstating the handler that was installed before the watcher, and refusing a second watcher
 * with platform::Error.
 */
#include "platform/Error.h"
#include "platform/forms/TerminationWatcher.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <cstring>

using platform::forms::TerminationWatcher;

namespace {

// Written only from customHandler; sig_atomic_t is the type that a signal handler may write.
volatile std::sig_atomic_t customHandlerRuns = 0;

extern "C" void customHandler(int)
{
    customHandlerRuns = customHandlerRuns + 1;
}

// Reads the installed handler without changing it: a null new action only fetches the current one.
void (*currentHandler(int signal))(int)
{
    struct sigaction now;
    std::memset(&now, 0, sizeof now);
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

} // namespace

class TestTerminationWatcher : public QObject {
    Q_OBJECT

private slots:
    void signalsBecomeOneRequest_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    // The request comes through the event loop, and the process lives on to handle it.
    void signalsBecomeOneRequest()
    {
        QFETCH(int, signal);
        TerminationWatcher watcher;
        QSignalSpy requests(&watcher, &TerminationWatcher::terminationRequested);
        QCOMPARE(std::raise(signal), 0);
        // raise returns after the handler has run, so zero here shows the request is not emitted
        // from inside the handler.
        QCOMPARE(requests.count(), 0); // not from inside the signal handler
        QVERIFY(requests.wait());
        QCOMPARE(requests.count(), 1);
        // The extra wait shows that no second request follows.
        QTest::qWait(50);
        QCOMPARE(requests.count(), 1);
    }

    // A second signal before the program got round to the first does not end it twice.
    void signalsArrivingTogetherMakeOneRequest()
    {
        TerminationWatcher watcher;
        QSignalSpy requests(&watcher, &TerminationWatcher::terminationRequested);
        std::raise(SIGTERM);
        std::raise(SIGINT);
        QVERIFY(requests.wait());
        QTest::qWait(50);
        QCOMPARE(requests.count(), 1);
    }

    void previousHandlersComeBack()
    {
        struct sigaction custom;
        std::memset(&custom, 0, sizeof custom);
        custom.sa_handler = customHandler;
        sigemptyset(&custom.sa_mask);
        struct sigaction saved;
        // saved keeps the disposition from before the test; it is put back at the end so later
        // tests see it.
        sigaction(SIGHUP, &custom, &saved);
        {
            TerminationWatcher watcher;
            QVERIFY(currentHandler(SIGHUP) != customHandler);
        }
        QVERIFY(currentHandler(SIGHUP) == customHandler);
        customHandlerRuns = 0;
        std::raise(SIGHUP);
        QCOMPARE(int(customHandlerRuns), 1);
        sigaction(SIGHUP, &saved, nullptr);
    }

    void onlyOneWatcherAtATime()
    {
        TerminationWatcher first;
        // The failed second watcher must leave the first one working, as the raise below checks.
        QVERIFY_THROWS_EXCEPTION(platform::Error, TerminationWatcher second);
        QSignalSpy requests(&first, &TerminationWatcher::terminationRequested);
        std::raise(SIGTERM);
        QVERIFY(requests.wait());
    }
};

QTEST_MAIN(TestTerminationWatcher)
#include "tst_TerminationWatcher.moc"
