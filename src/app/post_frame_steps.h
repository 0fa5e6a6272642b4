#pragma once

#include "util/delay_timer.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace veyra {

class PrefsStore;

// The silent update check of a start: once per process, only while the automatic check is on
// (`prefsKeys::autoUpdate`; absent or unreadable counts as on) and a sync server is configured. A reply
// that announces a newer version is handed on; every failure is ignored.
class StartupUpdateCheck {
public:
    using Check = std::function<QCoro::Task<std::optional<QVariantMap>>(QString version)>;
    using OnUpdate = std::function<void(const QVariantMap& reply)>;

    // `check` asks the server; the default is the updater's "checkUpdate".
    StartupUpdateCheck(PrefsStore& prefs, bool serverConfigured, QString version, OnUpdate onUpdate, Check check = {});

    QCoro::Task<void> runOnce();
    [[nodiscard]] bool done() const { return _done; }

private:
    PrefsStore& _prefs;
    bool _serverConfigured;
    QString _version;
    OnUpdate _onUpdate;
    Check _check;
    bool _done = false;
};

// What the application does once its first frame is on screen, in this order and never before it:
// a notification that started the process is routed, the day's offer of yesterday's unfinished
// tasks is made, and some seconds later, while the home shell is still there, the silent update
// check runs.
class PostFrameSteps : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds updateCheckDelay{4000};

    struct Steps {
        std::function<void()> routePendingLaunch;
        std::function<void()> offerYesterday;
        std::function<bool()> shellMounted;
        std::function<void()> checkForUpdate;
    };

    explicit PostFrameSteps(Steps steps, DelayTimers& timers = DelayTimers::system(), QObject* parent = nullptr);

    // The first frame was drawn; later calls do nothing.
    void firstFrameShown();

private:
    Steps _steps;
    std::unique_ptr<DelayTimer> _updateTimer;
    bool _started = false;
};

} // namespace veyra
