#pragma once

#include <QCoroTask>
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace veyra {

// The desktop's notification server (the freedesktop Notifications interface on the session
// bus). Every call is asynchronous with a short time-out, so a missing server costs nothing but
// a failed answer. Signals are taken only from the connection that owns the server's name.
class DesktopNotifications : public QObject {
    Q_OBJECT

public:
    // What the application shows itself as.
    struct Identity {
        QString appName;      // shown by the server as the sender
        QString desktopEntry; // the application's desktop file name, without ".desktop"
    };

    static constexpr std::chrono::milliseconds callTimeout{3000};

    explicit DesktopNotifications(QDBusConnection bus, QObject* parent = nullptr);

    // Subscribes to the server's signals; false when there is no session bus (try again later).
    bool connectToServer();
    void setIdentity(Identity identity) { _identity = std::move(identity); }

    // Shows a notification, replacing the one with the server's id `replacesId` (0: a new one).
    // The server's id of the notification shown, or nothing when no server took it. Clicking
    // its body is offered as the "default" action.
    QCoro::Task<std::optional<uint>> show(uint replacesId, QString summary, QString body);
    // Withdraws a notification; failures are ignored.
    void close(uint serverId);
    // Whether a notification server answers on the bus.
    QCoro::Task<bool> serverAnswers();

signals:
    void actionInvoked(uint serverId, const QString& actionKey);
    void notificationClosed(uint serverId);

private slots:
    void onActionInvoked(uint serverId, const QString& actionKey);
    void onNotificationClosed(uint serverId, uint reason);

private:
    [[nodiscard]] QDBusMessage call(const QString& method) const;

    QDBusConnection _bus;
    Identity _identity;
    bool _subscribed = false;
};

} // namespace veyra
