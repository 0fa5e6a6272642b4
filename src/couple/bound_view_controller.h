#pragma once

#include "sync/sync_service.h"
#include "util/delay_timer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

namespace veyra {

// The rules of the paired view: the overview and board tabs, what the engine hears about the
// board being on screen and seen, and the periodic sync round while the page is open. Looking at
// the overview marks the partner's events seen; looking at the board marks messages and events.
// Nothing is marked while the application is in the background, and an embedded view only renders.
class BoundViewController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    Q_PROPERTY(bool embedded READ embedded WRITE setEmbedded NOTIFY embeddedChanged)
    // 0 overview, 1 board.
    Q_PROPERTY(int tab READ tab NOTIFY tabChanged)
    // The board segment's dot: unseen events or unread messages.
    Q_PROPERTY(bool boardDot READ boardDot NOTIFY stateChanged)

public:
    static constexpr std::chrono::milliseconds syncPeriod{60'000};

    explicit BoundViewController(DelayTimers& timers = DelayTimers::current(), QObject* parent = nullptr);
    ~BoundViewController() override;

    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] bool embedded() const { return _embedded; }
    void setEmbedded(bool embedded);
    [[nodiscard]] int tab() const { return _tab; }
    [[nodiscard]] bool boardDot() const;
    [[nodiscard]] bool resumed() const { return _resumed; }

    // The view's first frame, opening on `initialTab` (1 the board, anything else the overview).
    Q_INVOKABLE void start(int initialTab);
    // A tap on a segment.
    Q_INVOKABLE void selectTab(int tab);
    // The application came to the foreground (true) or left it.
    Q_INVOKABLE void setResumed(bool resumed);

signals:
    void syncChanged();
    void embeddedChanged();
    void tabChanged();
    void stateChanged();

private:
    void onSyncChanged();
    // After the frame: marks what the shown tab shows as seen.
    void scheduleMarkSeen();
    void markShownSeen();
    void armPeriodicSync();

    QPointer<SyncService> _sync;
    std::unique_ptr<DelayTimer> _markTimer;
    std::unique_ptr<DelayTimer> _periodic;
    bool _embedded = false;
    bool _started = false;
    bool _resumed = true;
    int _tab = 0;
};

// The overview's sync button: one press starts one round, or waits for the round already running,
// and the spinner turns until that round has ended; a failed round then says so in a toast.
class SyncButtonController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    Q_PROPERTY(bool spinning READ spinning NOTIFY spinningChanged)

public:
    explicit SyncButtonController(QObject* parent = nullptr);

    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] bool spinning() const { return _spinning; }

    Q_INVOKABLE void press() { (void)pressNow(); }
    QCoro::Task<void> pressNow();

signals:
    void syncChanged();
    void spinningChanged();

private:
    void setSpinning(bool spinning);

    QPointer<SyncService> _sync;
    bool _spinning = false;
};

} // namespace veyra
