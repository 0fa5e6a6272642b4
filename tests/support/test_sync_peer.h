#pragma once

#include "support/test_sync_server.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <list>
#include <memory>
#include <optional>

namespace veyra::test {

// The "sync" action of the server, played on a TestSyncServer for the engine's tests.
//
// Each account keeps the last snapshot of each of its devices and its cloud copy (the snapshot
// pushed last by any device), and a revision that every push and every room change raises; a
// request whose "since" equals it has nothing new. Replies:
// - a push, or a request that has something new: the full state, with the other devices'
//   snapshots and the room's values;
// - nothing new and "wait" asked: the request is held until another device of the account pushes
//   ({"woken":true}) or the hold ends ({"unchanged":true,…});
// - nothing new otherwise: {"unchanged":true,"roomRev":…,"roomActive":…}.
// Faults are scripted per request: a fault either replaces the answer outright, or the request
// takes effect first and only its answer is lost. Other actions get status 404.
class TestSyncPeer : public QObject {
    Q_OBJECT
public:
    // When a scripted fault strikes.
    enum class FaultTiming {
        instead,         // the request never takes effect
        afterTakingEffect, // the push is stored and other devices woken; the answer is replaced
    };

    explicit TestSyncPeer(TestSyncServer& server);
    ~TestSyncPeer() override;

    // Requests with this token act for the account.
    void addAccount(const QString& token, const QString& accountId);
    // How long a long poll is held at most (the real server holds 20 s).
    void setPollHold(std::chrono::milliseconds hold) { _pollHold = hold; }
    // Pushes whose snapshot is larger than this (its JSON text, or the unpacked "snapshotGz") are
    // refused as too large.
    void setMaxSnapshotBytes(qint64 bytes) { _maxSnapshotBytes = bytes; }
    // Values every full reply of the account carries ("roomActive", "partnerAccountId", …);
    // a change raises the account's revision and wakes its held polls.
    void setRoom(const QString& token, const QJsonObject& room);
    // The next "sync" requests get these faults, in order.
    void failNext(ScriptedReply fault, FaultTiming timing = FaultTiming::instead);

    [[nodiscard]] std::optional<QJsonObject> snapshotOf(const QString& token, const QString& device) const;
    [[nodiscard]] std::optional<QJsonObject> cloudCopy(const QString& token) const;
    [[nodiscard]] qint64 revision(const QString& token) const;
    [[nodiscard]] int pushCount() const { return _pushCount; }
    [[nodiscard]] int heldPolls() const { return int(_held.size()); }
    // What each "sync" request was answered with: "full", "unchanged", "woken", "fault", "refused".
    [[nodiscard]] const QStringList& answers() const { return _answers; }

private:
    struct DeviceSnapshot {
        QString device;
        QJsonObject snapshot;
        qint64 updatedAt = 0;
    };
    struct Account {
        QString accountId;
        QList<DeviceSnapshot> devices; // in the order they first pushed
        std::optional<QJsonObject> cloud;
        QJsonObject room;
        qint64 revision = 0;
        qint64 updatedAt = 0;
    };
    struct HeldPoll {
        QString token;
        QString device;
        TestSyncServer::Responder respond;
        std::unique_ptr<QTimer> timer;
    };
    struct Fault {
        ScriptedReply reply;
        FaultTiming timing;
    };

    void handle(const RecordedRequest& request, const TestSyncServer::Responder& respond);
    // The pushed snapshot, or a refusal to send back.
    [[nodiscard]] std::optional<ScriptedReply> takePush(Account& account, const QString& device,
                                                        const QJsonObject& params);
    void wakeOthers(const QString& token, const QString& pusher);
    [[nodiscard]] QJsonObject fullState(const Account& account, const QString& device) const;
    [[nodiscard]] static QJsonObject unchanged(const Account& account);

    TestSyncServer& _server;
    QHash<QString, Account> _accounts; // by token
    std::list<HeldPoll> _held;
    QList<Fault> _faults;
    std::chrono::milliseconds _pollHold{20'000};
    qint64 _maxSnapshotBytes = 32 * 1024 * 1024;
    int _pushCount = 0;
    QStringList _answers;
};

} // namespace veyra::test
