#pragma once

#include "sync/sync_service.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace veyra {

// The account's devices as the server last listed them to one engine's session, handed from the
// devices page to its row on the profile tab and back: whichever asked last, both show that answer.
class DeviceRoster : public QObject {
    Q_OBJECT

public:
    // The engine's roster, made on first use; it goes with the engine.
    [[nodiscard]] static DeviceRoster& of(SyncService& sync);

    void publish(const QString& accountId, const QList<QVariantMap>& devices) { emit listed(accountId, devices); }

signals:
    void listed(const QString& accountId, const QList<QVariantMap>& devices);

private:
    using QObject::QObject;
};

// The devices page: the account's devices as the server lists them, renamed or removed through
// the server. Nothing is kept on this device. An entry is {deviceId, name, label, ago, current}.
class DevicesController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    // The failure view's text.
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    // A rename is under way; the rows take no taps meanwhile.
    Q_PROPERTY(bool renaming READ renaming NOTIFY stateChanged)
    Q_PROPERTY(QVariantList devices READ devices NOTIFY stateChanged)

public:
    static inline const QString loadFailedText = QStringLiteral("加载失败，请检查网络后重试");

    explicit DevicesController(QObject* parent = nullptr);

    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] bool failed() const { return _failed; }
    [[nodiscard]] QString error() const { return _error; }
    [[nodiscard]] bool renaming() const { return _renaming; }
    [[nodiscard]] QVariantList devices() const;

    // A silent load (pull to refresh) keeps the list and shows no error when it fails.
    Q_INVOKABLE void load(bool silent = false);
    // The current device is never removed; for another, the page is asked to confirm.
    Q_INVOKABLE void requestDrop(const QString& deviceId);
    Q_INVOKABLE void drop(const QString& deviceId);
    // Sends the trimmed name unless it is empty or the device's name already.
    Q_INVOKABLE void rename(const QString& deviceId, const QString& name);

signals:
    void syncChanged();
    void stateChanged();
    // "移除「…」？" is to be asked before drop().
    void dropConfirmationNeeded(const QString& deviceId, const QString& title);

private:
    // Another load of the session's devices answered: the page shows the newer list.
    void takeListed(const QString& accountId, const QList<QVariantMap>& devices);
    QCoro::Task<void> fetch(bool silent);
    // The failure view's text for a load that failed so: the server unreachable is told apart
    // from the network down.
    [[nodiscard]] QString failureText(const SyncException& failure) const;
    QCoro::Task<void> sendDrop(QString token, QString deviceId);
    QCoro::Task<void> sendRename(QString token, QString deviceId, QString name);
    [[nodiscard]] QVariantMap* entryOf(const QString& deviceId);

    QPointer<SyncService> _sync;
    QMetaObject::Connection _rosterListed;
    std::optional<QList<QVariantMap>> _entries;
    bool _loading = true;
    bool _failed = false;
    QString _error;
    bool _renaming = false;
};

// The "登录的设备" row of the profile tab: shown while signed in, with the number of the account's
// devices, loaded again for another account, a new sign-in, after a visit of the page and when the
// row comes back into view, as another device may have signed in meanwhile; what the page loads
// counts here at once.
class DevicesTileController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(veyra::SyncService* sync READ sync WRITE setSync NOTIFY syncChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY stateChanged)
    // "…" before the first answer, "—" after a failed load, else "3 台"; a refresh when the row
    // comes back into view keeps the last count.
    Q_PROPERTY(QString countText READ countText NOTIFY stateChanged)
    // The row is on screen in the active window.
    Q_PROPERTY(bool inView READ inView WRITE setInView NOTIFY inViewChanged)

public:
    explicit DevicesTileController(QObject* parent = nullptr);

    [[nodiscard]] SyncService* sync() const { return _sync; }
    void setSync(SyncService* sync);
    [[nodiscard]] bool shown() const { return _signedIn; }
    [[nodiscard]] QString countText() const;
    [[nodiscard]] bool inView() const { return _inView; }
    void setInView(bool inView);

    Q_INVOKABLE void load();

signals:
    void syncChanged();
    void stateChanged();
    void inViewChanged();

private:
    void follow();
    void takeListed(const QString& accountId, const QList<QVariantMap>& devices);
    // A refresh keeps the count it has on screen while it runs and when it fails.
    QCoro::Task<void> fetch(bool refresh);

    QPointer<SyncService> _sync;
    QMetaObject::Connection _rosterListed;
    QString _accountId;
    bool _signedIn = false;
    std::optional<int> _count;
    bool _loading = false;
    bool _refreshing = false;
    bool _loaded = false;
    bool _failed = false;
    bool _inView = false;
};

} // namespace veyra
