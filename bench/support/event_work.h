#pragma once

#include <QGuiApplication>
#include <QList>
#include <QThread>

#include <algorithm>
#include <ctime>
#include <functional>
#include <utility>

namespace veyra::bench {

// The UI thread's work event by event: an application that, while it records, times every event
// its event loop hands out, a drawn frame among them. An event sent from within another counts as
// part of that one: the window cannot draw before the outer event returns.
class EventTimedApplication : public QGuiApplication {
public:
    using QGuiApplication::QGuiApplication;

    struct Work {
        double wallMs = 0;
        double cpuMs = 0;
    };

    // Starts a recording; what an earlier one held is dropped.
    void record()
    {
        _events.clear();
        _recording = true;
    }

    // Ends the recording and gives its events in the order they ran.
    QList<Work> stop()
    {
        _recording = false;
        return std::exchange(_events, {});
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        // The QML loader and the render threads deliver events of their own.
        if (QThread::currentThread() != thread())
            return QGuiApplication::notify(receiver, event);
        const bool outermost = _recording && _depth == 0;
        // Also when an exception leaves the event for a handler further out.
        const struct Nesting {
            int& depth;
            ~Nesting() { --depth; }
        } nesting{++_depth};
        bool handled = false;
        const auto deliver = [&] { handled = QGuiApplication::notify(receiver, event); };
        if (outermost)
            _events.append(timed(deliver));
        else
            deliver();
        return handled;
    }

    // The work of a call made outside the event loop, as one event.
    [[nodiscard]] static Work timed(const std::function<void()>& call)
    {
        const double wallStart = nowMs(CLOCK_MONOTONIC);
        const double cpuStart = nowMs(CLOCK_THREAD_CPUTIME_ID);
        call();
        return {nowMs(CLOCK_MONOTONIC) - wallStart, nowMs(CLOCK_THREAD_CPUTIME_ID) - cpuStart};
    }

    // The longest wall time and the longest CPU time among `events`, each on its own.
    [[nodiscard]] static Work longest(const QList<Work>& events)
    {
        Work most;
        for (const Work& event : events) {
            most.wallMs = std::max(most.wallMs, event.wallMs);
            most.cpuMs = std::max(most.cpuMs, event.cpuMs);
        }
        return most;
    }

private:
    [[nodiscard]] static double nowMs(clockid_t clock)
    {
        timespec now{};
        clock_gettime(clock, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }

    QList<Work> _events;
    bool _recording = false;
    int _depth = 0;
};

} // namespace veyra::bench
