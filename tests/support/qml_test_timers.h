#pragma once

#include "support/manual_timers.h"
#include "util/delay_timer.h"

#include <QObject>

#include <chrono>

namespace veyra::test {

// The QML tests' handle on the virtual clock of every delay of the toast, banner and celebration:
// the program's delay timers for as long as it lives.
class QmlTestTimers : public QObject {
    Q_OBJECT

public:
    QmlTestTimers() { DelayTimers::setCurrent(&timers); }
    ~QmlTestTimers() override { DelayTimers::setCurrent(nullptr); }

    Q_INVOKABLE void advance(int ms) { timers.advance(std::chrono::milliseconds(ms)); }

    ManualTimers timers;
};

} // namespace veyra::test
