/*
 * Carries SIGTERM and SIGINT from a signal handler into the Qt event loop through a pipe. The
 * handler writes one byte per signal, a socket notifier wakes on the read end, and the reader
 * emits one request per byte. The pipe is global because a handler receives no object, and its
 * read end also marks whether an instance is already watching.
 */
#include "platform/termination_signals.h"

#include "platform/platform_logging.h"

#include <QSocketNotifier>

#include <csignal>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace veyra {

namespace {

constexpr int watchedSignals[] = {SIGTERM, SIGINT};

// The pipe between the handler and the event loop; -1 while nobody watches.
int pipeEnds[2] = {-1, -1};

extern "C" void onTerminationSignal(int signalNumber)
{
    // The handler can interrupt code between a failed call and its look at errno, and write may
    // change errno.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a request: dropping this one loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &number, 1);
    errno = savedErrno;
}

// Sets one handler for all watched signals. The sigaction call stands left of the `&&`, so a
// failure on the first signal does not skip the second.
bool install(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool installed = true;
    for (const int signalNumber : watchedSignals)
        installed = ::sigaction(signalNumber, &action, nullptr) == 0 && installed;
    return installed;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent)
{
    // This second instance keeps a null notifier, so its destructor leaves the first one's pipe
    // and handlers alone.
    if (pipeEnds[0] != -1) {
        qCWarning(lcPlatform, "termination signals: already watched");
        return;
    }
    // Non-blocking ends keep the handler from stalling on a full pipe and let the read loop end on
    // an empty one.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcPlatform, "termination signals: no pipe; a kill ends the process without saving");
        return;
    }
    _notifier = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    connect(_notifier.get(), &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    if (!install(onTerminationSignal))
        qCWarning(lcPlatform, "termination signals: a handler could not be installed");
}

TerminationSignals::~TerminationSignals()
{
    if (!_notifier)
        return;
    // Default actions return before the pipe closes, so no later signal runs the handler on a
    // closed descriptor.
    install(SIG_DFL);
    _notifier.reset();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignals::readPending()
{
    unsigned char number = 0;
    while (::read(pipeEnds[0], &number, 1) == 1)
        emit terminationRequested(number);
}

} // namespace veyra
