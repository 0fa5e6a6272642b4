#pragma once

#include "runner/win32/taskbar_progress.h"

#include <QObject>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace veyra {

// The taskbar button's progress on this desktop: the launcher entry's "Update" signal
// (com.canonical.Unity.LauncherEntry) on the session bus, which docks and task managers show on the
// application's launcher. A changing value goes out at most once per percent point or 250 ms; the
// last value of a burst follows when the 250 ms are over.
class LauncherEntryProgress : public QObject {
    Q_OBJECT

public:
    // Sends one update's properties ("progress", "progress-visible").
    using Sender = std::function<void(const QVariantMap& properties)>;
    using Clock = runner::ProgressThrottle::Clock;

    // `desktopFileName` names the application's .desktop file without its extension.
    explicit LauncherEntryProgress(const QString& desktopFileName, QObject* parent = nullptr);
    LauncherEntryProgress(Sender sender, std::function<Clock::time_point()> now, QObject* parent = nullptr);

    // `value` from 0 to 1 (clamped), or nothing to hide the bar.
    void show(std::optional<double> value);

    // The signal's object path, interface and member.
    static constexpr const char* kPath = "/com/orvik/veyra/LauncherEntry";
    static constexpr const char* kInterface = "com.canonical.Unity.LauncherEntry";
    static constexpr const char* kMember = "Update";

private:
    void sendNow(std::optional<double> value);

    Sender _send;
    std::function<Clock::time_point()> _now;
    runner::ProgressThrottle _throttle;
    std::optional<double> _pending;
    QTimer _trailing;
};

} // namespace veyra
