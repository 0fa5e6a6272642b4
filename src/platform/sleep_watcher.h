#pragma once

#include <QObject>

namespace veyra {

// Tells when the machine wakes from a suspend, from logind's PrepareForSleep on the system bus.
// Timers run on a clock that stands still while the machine sleeps, so whatever waits for a
// moment looks again on `resumed`. Without a system bus or logind it never fires.
class SleepWatcher : public QObject {
    Q_OBJECT

public:
    explicit SleepWatcher(QObject* parent = nullptr);

signals:
    void resumed();

private slots:
    void onPrepareForSleep(bool sleeping);
};

} // namespace veyra
