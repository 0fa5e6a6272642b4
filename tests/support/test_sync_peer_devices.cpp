// The device actions of the test peer: the list of an account's devices, removing one and
// renaming one.

#include "support/test_sync_peer.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace veyra::test {

namespace {

ScriptedReply failure(const QString& message)
{
    return ScriptedReply::json(200, QJsonObject{{u"ok"_s, false}, {u"error"_s, message}});
}

const QString expiredLogin = u"登录已失效，请重新登录"_s;

} // namespace

// The list belongs to the account, so any token that resolves to the same primary one reaches it.
// A repeated id is appended again, and an empty name leaves the key out.
void TestSyncPeer::addDevice(const QString& token, const QString& device, const QString& name, qint64 updatedAt)
{
    QJsonObject record{{u"device"_s, device}, {u"updatedAt"_s, double(updatedAt)}};
    if (!name.isEmpty())
        record.insert(u"name"_s, name);
    _devices[primaryToken(token)].append(record);
}

QList<QJsonObject> TestSyncPeer::devicesOf(const QString& token) const { return _devices.value(primaryToken(token)); }

std::optional<ScriptedReply> TestSyncPeer::listDevices(const QJsonObject& params)
{
    const QString token = primaryToken(params.value("token"_L1).toString());
    if (!_accounts.contains(token))
        return failure(expiredLogin);
    const QString asking = params.value("device"_L1).toString();
    QJsonArray devices;
    // The copy matters: "current" depends on who asks, so it must not be stored.
    for (QJsonObject record : _devices.value(token)) {
        record.insert(u"current"_s, record.value("device"_L1).toString() == asking);
        devices.append(record);
    }
    return ScriptedReply::result(QJsonObject{{u"devices"_s, devices}});
}

std::optional<ScriptedReply> TestSyncPeer::dropDevice(const QJsonObject& params)
{
    const QString token = primaryToken(params.value("token"_L1).toString());
    // Checked before operator[] is used below, which would otherwise create a device list for an
    // unknown token.
    if (!_accounts.contains(token))
        return failure(expiredLogin);
    const QString device = params.value("device"_L1).toString();
    // Takes out every record with this id, since addDevice can have added it more than once. A
    // count of zero becomes the refusal.
    if (!_devices[token].removeIf([&](const QJsonObject& record) { return record.value("device"_L1) == device; }))
        return failure(u"设备不存在"_s);
    return ScriptedReply::result(QJsonValue());
}

// Changes the first record with the id and leaves its updatedAt alone. A request without a name
// stores an empty one.
std::optional<ScriptedReply> TestSyncPeer::renameDevice(const QJsonObject& params)
{
    const QString token = primaryToken(params.value("token"_L1).toString());
    if (!_accounts.contains(token))
        return failure(expiredLogin);
    const QString device = params.value("device"_L1).toString();
    // A reference, since renaming a copy would be lost.
    for (QJsonObject& record : _devices[token]) {
        if (record.value("device"_L1) == device) {
            record.insert(u"name"_s, params.value("name"_L1).toString());
            return ScriptedReply::result(QJsonValue());
        }
    }
    return failure(u"设备不存在"_s);
}

} // namespace veyra::test
