/*
 * Turns SIGTERM, SIGHUP and SIGINT into the watcher's terminationRequested signal through a pipe.
 * The handler writes the signal's number as one byte to the pipe's write end. A socket notifier on
 * the read end wakes the event loop, and drain empties the pipe and emits once. The handler
 * reaches the pipe only through file-scope state: the write end, the saved earlier handlers, and
 * the flag that allows one watcher. The constructor sets that state before it installs the
 * handlers, and the destructor clears it after restoring them.
 */
#include "platform/forms/TerminationWatcher.h"

#include "platform/Error.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform::forms {

namespace {

constexpr int watchedSignals[] = { SIGTERM, SIGHUP, SIGINT };
constexpr int watchedCount = sizeof(watchedSignals) / sizeof(watchedSignals[0]);

// Shared with the signal handler, which may only touch lock-free atomics and write(2).
volatile std::sig_atomic_t wakeFd = -1;
// One saved handler per watched signal, at that signal's index, for the destructor to put back.
struct sigaction previous[watchedCount];
bool watching = false;

extern "C" void onTerminationSignal(int signal)
{
    // write(2) may change errno; restoring it keeps the interrupted code's own error value.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signal);
    // wakeFd is -1 outside a watcher's life. The write end is non-blocking: on a full pipe the
    // write fails instead of blocking inside the handler, and the bytes already waiting still wake
    // drain.
    if (wakeFd >= 0) [[maybe_unused]]
        ssize_t written = ::write(wakeFd, &byte, 1);
    errno = savedErrno;
}

QString systemError(const char* what)
{
    return QStringLiteral("%1: %2").arg(
        QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

TerminationWatcher::TerminationWatcher(QObject* parent)
    : QObject(parent)
{
    // Checked before anything is made, so a refused second watcher leaves no pipe or notifier
    // behind.
    if (watching)
        throw Error(QStringLiteral("Only one termination watcher can exist at a time"));
    // Non-blocking on both ends: drain's read loop ends when the pipe is empty instead of waiting;
    // close-on-exec keeps both ends out of started programs.
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Error(systemError("Cannot watch for termination"));

    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationWatcher::drain);

    // The write end is published before the handlers go in, so the first signal already finds the
    // pipe.
    wakeFd = m_pipe[1];
    watching = true;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < watchedCount; ++i)
        ::sigaction(watchedSignals[i], &action, &previous[i]);
}

TerminationWatcher::~TerminationWatcher()
{
    // The earlier handlers come back before the pipe is closed, so no handler of ours writes to a
    // closed descriptor.
    for (int i = 0; i < watchedCount; ++i)
        ::sigaction(watchedSignals[i], &previous[i], nullptr);
    wakeFd = -1;
    watching = false;
    delete m_notifier;
    ::close(m_pipe[0]);
    ::close(m_pipe[1]);
}

void TerminationWatcher::drain()
{
    // Signals that arrive together make one request: the program ends only once.
    char buffer[64];
    bool any = false;
    // Reads up to 64 bytes at a time until read reports the pipe empty (or fails).
    while (::read(m_pipe[0], buffer, sizeof buffer) > 0)
        any = true;
    if (any)
        emit terminationRequested();
}

} // namespace platform::forms
