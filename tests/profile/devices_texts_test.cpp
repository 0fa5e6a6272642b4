#include "profile/devices_controller.h"
#include "profile/devices_texts.h"

#include "support/loopback_peer.h"
#include "support/sync_device.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

TEST(DevicesTexts, ADeviceGoesByItsNameElseTheStartOfItsId)
{
    struct Case {
        const char* name;
        QVariantMap entry;
        QString expected;
    };
    const Case cases[] = {
        {"named", {{u"name"_s, u" 书房电脑 "_s}, {u"device"_s, u"0123456789"_s}}, u"书房电脑"_s},
        {"ten characters", {{u"device"_s, u"0123456789"_s}}, u"01234567"_s},
        {"three characters", {{u"device"_s, u"abc"_s}}, u"abc"_s},
        {"a name of spaces", {{u"name"_s, u"   "_s}, {u"device"_s, u"abcdefghij"_s}}, u"abcdefgh"_s},
        {"neither", {}, u"未知设备"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(devices::label(c.entry), c.expected) << c.name;
}

TEST(DevicesTexts, LastSeenReadsInWholeUnits)
{
    const qint64 now = 1'700'000'000'000;
    struct Case {
        QVariant updatedAt;
        QString expected;
    };
    const Case cases[] = {
        {QVariant(), u"时间未知"_s},         {0, u"时间未知"_s},
        {u"1699999999000"_s, u"时间未知"_s}, {now + 5'000, u"刚刚"_s},
        {now - 59'999, u"刚刚"_s},           {now - 60'000, u"1 分钟前"_s},
        {now - 3'599'999, u"59 分钟前"_s},   {now - 86'399'999, u"23 小时前"_s},
        {now - 86'400'000, u"1 天前"_s},     {double(now - 3 * 86'400'000), u"3 天前"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(devices::ago(c.updatedAt, now), c.expected) << c.updatedAt.toString().toStdString();
}

// The tile's count against the test peer.
TEST(DevicesTile, CountsTheAccountsDevicesAndSaysWhenItCannot)
{
    LoopbackPeer loopback;
    SyncDevice device;
    DevicesTileController tile;
    tile.setSync(device.sync.get());
    EXPECT_FALSE(tile.shown());

    loopback.peer.addAccount(u"tk-a"_s, u"acc-a"_s);
    for (const QString& id : {u"dev-1"_s, u"dev-2"_s, u"dev-3"_s})
        loopback.peer.addDevice(u"tk-a"_s, id, QString(), 1);
    device.signIn(u"tk-a"_s, u"acc-a"_s, QString(), false);
    device.sync->notifyListeners();
    EXPECT_TRUE(tile.shown());
    EXPECT_EQ(tile.countText(), u"…"_s);
    ASSERT_TRUE(waitUntil([&] { return tile.countText() == u"3 台"_s; })) << tile.countText().toStdString();

    // Another device signs in while the row is out of view: back in view, it counts again.
    tile.setInView(true);
    ASSERT_TRUE(waitUntil([&] { return tile.countText() == u"3 台"_s; }));
    loopback.peer.addDevice(u"tk-a"_s, u"dev-4"_s, QString(), 1);
    tile.setInView(false);
    EXPECT_EQ(tile.countText(), u"3 台"_s);
    tile.setInView(true);
    ASSERT_TRUE(waitUntil([&] { return tile.countText() == u"4 台"_s; })) << tile.countText().toStdString();

    // Another account on the same installation, whose session the server no longer knows.
    device.sync->token = u"tk-unknown"_s;
    device.sync->accountId = u"acc-b"_s;
    device.sync->notifyListeners();
    EXPECT_EQ(tile.countText(), u"…"_s);
    ASSERT_TRUE(waitUntil([&] { return tile.countText() == u"—"_s; })) << tile.countText().toStdString();

    device.sync->token.reset();
    device.sync->notifyListeners();
    EXPECT_FALSE(tile.shown());
}
