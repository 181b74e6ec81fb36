#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform::forms {

// Turns the signals by which the system asks the program to end (SIGTERM, SIGHUP, SIGINT) into
// one Qt signal delivered through the event loop, so the program closes its main form in the
// ordinary way instead of dying mid-write. The end of a desktop session needs nothing here: Qt
// then closes the windows and ends the loop itself. Its commit-data request is no end: it
// also comes for checkpoints and for a logout that may yet be cancelled.
// One watcher may exist at a time; the signal handlers in place before it are restored when
// it is destroyed.
class TerminationWatcher : public QObject {
    Q_OBJECT

public:
    // Throws platform::Error when another watcher exists or the wake-up pipe cannot be made.
    explicit TerminationWatcher(QObject* parent = nullptr);
    ~TerminationWatcher() override;

signals:
    void terminationRequested();

private:
    void drain();

    int m_pipe[2] = { -1, -1 };
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace platform::forms
