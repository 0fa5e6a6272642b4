#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace veyra::test {

// A notification server on its own connection to the session bus (run the test under
// dbus-run-session), recording every call it gets.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Shown {
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        uint id = 0; // the id it answered with
    };

    // Registers under the well-known name; false when that failed.
    bool start();
    void stop();

    // Sends the signals a real server sends when the user clicks or the notification goes.
    void click(uint id, const QString& actionKey = QStringLiteral("default"));
    void expire(uint id);

    QList<Shown> shown;
    QList<uint> closed;
    int informationRequests = 0;

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int expireTimeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection _bus{QString()};
    uint _nextId = 1;
    QList<uint> _open;
};

} // namespace veyra::test
