#pragma once

#include "platform/desktop_notifications.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace veyra {

// The application's one wrapper around the desktop's notifications: partner events under ids
// that stay the same for the same event, and taps handed to the start-up wiring.
//
// Ids are the application's own; the server gives each shown notification an id of its own,
// which is remembered so that showing an id again replaces its notification. Every show carries
// a payload, handed to `tapHandler` when the user clicks the notification.
class Notify : public QObject {
    Q_OBJECT

public:
    static constexpr int messageIdBase = 0x10000000; // 268,435,456
    static constexpr int eventIdBase = 0x40000000;   // 1,073,741,824
    static constexpr int idRangeMask = 0x1FFFFFFF;   // 29 bits above the base
    static constexpr int recentIdLimit = 256;
    // Notices of earlier versions, withdrawn by init.
    static constexpr int reservedNoticeIds[] = {100, 101};

    // What the application shows itself as.
    static const DesktopNotifications::Identity identity;

    explicit Notify(QDBusConnection bus, QObject* parent = nullptr);

    // The process's instance on the session bus, created on first use.
    [[nodiscard]] static Notify& instance();

    // Connects to the notification server once; a failure (no session bus) is retried at the
    // next use. True when initialised.
    bool init();
    // Linux asks the user nothing: only initialises.
    void ensurePermission() { init(); }
    // Whether a notification server answers. False is no refusal: notifications stay on and are
    // shown when a server appears.
    QCoro::Task<bool> requestPermission();

    void showCoupleMessage(const QString& title, const QString& body, const QString& key);
    void showCoupleEvent(const QString& title, const QString& body, const QString& key);
    // A partner notification now, with the payload "couple"; failures are ignored.
    void _show(const QString& title, const QString& body, int id);
    // A notification now under the application's id, replacing the one shown under it.
    void show(int id, const QString& title, const QString& body, const QString& payload);
    // Withdraws the notification shown under the application's id, when there is one.
    void cancel(int id);

    // Hands the payload of a tap that came before `tapHandler` was set to it; once per process.
    void routePendingLaunch();

    [[nodiscard]] int _messageNotificationId(const QString& key) { return _coupleNotificationId(key, messageIdBase); }
    [[nodiscard]] int _eventNotificationId(const QString& key) { return _coupleNotificationId(key, eventIdBase); }
    [[nodiscard]] int _coupleNotificationId(const QString& key, int base);
    // 32-bit FNV-1a over the UTF-16 code units.
    [[nodiscard]] static quint32 _stableHash(const QString& text);

    [[nodiscard]] bool isInitialized() const { return _initialized; }

    std::function<void(const QString& payload)> tapHandler;

private:
    struct Content {
        QString title;
        QString body;
        QString payload;
    };

    QCoro::Task<void> _deliver(int id, Content content);
    void _onAction(uint serverId, const QString& actionKey);
    void _onClosed(uint serverId);
    void _handTap(const QString& payload);

    DesktopNotifications _server;
    bool _initialized = false;
    bool _launchRouted = false;
    QString _pendingLaunch; // payload of a tap before any handler was set

    QHash<QString, int> _recentIds;
    QStringList _recentOrder; // keys of _recentIds, oldest first
    QHash<int, QString> _recentIdOwners;

    QHash<int, uint> _serverIds; // application id → the server's id
    QHash<uint, Content> _shown; // the server's id → what it shows
    QHash<int, Content> _queued; // latest content for an id whose show is under way
    QSet<int> _inFlight;
    QSet<int> _cancelledInFlight;
};

} // namespace veyra
