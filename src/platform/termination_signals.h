#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace veyra {

// Turns SIGTERM and SIGINT (a `kill`, the end of a desktop session, a service stop, Ctrl+C) into a
// signal of the event loop, so the process ends through its ordinary shutdown and saves first.
// The handler only writes the signal's number into a pipe, which is all a handler may safely do;
// the loop reads it. One instance per process, on the thread of the event loop.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    // Gives the signals back their default action.
    ~TerminationSignals() override;

    // Whether the handlers are in place.
    [[nodiscard]] bool isWatching() const { return _notifier != nullptr; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readPending();

    std::unique_ptr<QSocketNotifier> _notifier;
};

} // namespace veyra
