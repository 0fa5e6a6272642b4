#pragma once

#include "support/manual_timers.h"

#include <QObject>

#include <chrono>

namespace veyra::test {

// The QML tests' handle on the virtual clock of every delay of the toast, banner and celebration.
class QmlTestTimers : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE void advance(int ms) { timers.advance(std::chrono::milliseconds(ms)); }

    ManualTimers timers;
};

} // namespace veyra::test
