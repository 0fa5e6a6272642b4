// The devices page and its row on the profile tab: the texts of an entry, and against the test
// peer the count of an account's signed-in devices and what a failed load tells.

#include "profile/devices_controller.h"
#include "profile/devices_texts.h"

#include "support/connect_proxy.h"
#include "support/debug_capture.h"
#include "support/loopback_peer.h"
#include "support/qt_printers.h"
#include "support/sync_device.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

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

namespace {

class DevicesTest : public ::testing::Test {
protected:
    DevicesTest() { loopback.peer.setPollHold(50ms); }
    ~DevicesTest() override
    {
        SyncApi::client().clearConnectionCache();
        SyncApi::client().setProxy(loopback.proxy.proxy());
        SyncApi::setLimits(LoopbackPeer::generousLimits);
    }

    void signUp(SyncDevice& device)
    {
        ASSERT_TRUE(QCoro::waitFor(device.sync->requestCode(email)));
        QCoro::waitFor(device.sync->registerAccount(email, password, loopback.peer.mailedCode(email), {}));
        ASSERT_TRUE(device.sync->isLoggedIn()) << device.sync->lastError.value_or(QString()).toStdString();
    }
    // Another device signs in to the account.
    void signIn(SyncDevice& device)
    {
        QCoro::waitFor(device.sync->login(email, password));
        ASSERT_TRUE(device.sync->isLoggedIn());
    }

    const QString email = u"mia@example.com"_s;
    const QString password = u"pw-123456"_s;
    LoopbackPeer loopback;
};

} // namespace

TEST_F(DevicesTest, TheRowCountsEveryDeviceSignedInToTheAccountItselfIncluded)
{
    SyncDevice first;
    signUp(first);
    DevicesTileController tile;
    tile.setSync(first.sync.get());
    EXPECT_TRUE(waitUntil([&] { return tile.countText() == u"1 台"_s; })) << tile.countText().toStdString();

    SyncDevice second;
    signIn(second);
    tile.load();
    EXPECT_TRUE(waitUntil([&] { return tile.countText() == u"2 台"_s; })) << tile.countText().toStdString();

    // Back in view while the server is down, the row keeps the count it knows.
    tile.setInView(true);
    ASSERT_TRUE(waitUntil([&] { return tile.countText() == u"2 台"_s; }));
    tile.setInView(false);
    ConnectProxy stopped(closedLoopbackPort());
    SyncApi::client().clearConnectionCache();
    SyncApi::client().setProxy(stopped.proxy());
    QSignalSpy answered(&tile, &DevicesTileController::stateChanged);
    tile.setInView(true);
    EXPECT_EQ(tile.countText(), u"2 台"_s);
    ASSERT_TRUE(waitUntil([&] { return answered.size() >= 2; })); // the refresh went out and failed
    EXPECT_EQ(tile.countText(), u"2 台"_s);
}

// The row and the page of one session show the same devices, whichever of them asked last: after
// another device signed in, a pull on the page recounts the row, and the row's count lists on the
// page.
TEST_F(DevicesTest, TheRowAndThePageShowWhicheverOfThemLoadedLast)
{
    SyncDevice first;
    signUp(first);
    DevicesTileController tile;
    tile.setSync(first.sync.get());
    ASSERT_TRUE(waitUntil([&] { return tile.countText() == u"1 台"_s; })) << tile.countText().toStdString();
    DevicesController page;
    page.setSync(first.sync.get());
    page.load();
    ASSERT_TRUE(waitUntil([&] { return !page.loading(); }));
    ASSERT_EQ(page.devices().size(), 1);

    SyncDevice second;
    signIn(second);
    page.load(true);
    ASSERT_TRUE(waitUntil([&] { return page.devices().size() == 2; }));
    EXPECT_EQ(tile.countText(), u"2 台"_s);

    SyncDevice third;
    signIn(third);
    tile.load();
    ASSERT_TRUE(waitUntil([&] { return tile.countText() == u"3 台"_s; })) << tile.countText().toStdString();
    EXPECT_EQ(page.devices().size(), 3);
}

// The row and the page go with their screens, also while their load is under way: the answers
// that come afterwards find neither of them, and the session's devices load as before.
TEST_F(DevicesTest, TheRowAndThePageMayGoWhileTheirLoadIsUnderWay)
{
    SyncDevice device;
    signUp(device);
    DebugCapture log;
    {
        DevicesTileController tile;
        tile.setSync(device.sync.get());
        tile.load();
        DevicesController page;
        page.setSync(device.sync.get());
        page.load();
    }
    ASSERT_TRUE(waitUntil([&] { return log.linesContaining(u"listDevices: HTTP 200"_s).size() >= 2; }));

    DevicesController page;
    page.setSync(device.sync.get());
    page.load();
    ASSERT_TRUE(waitUntil([&] { return !page.loading(); }));
    EXPECT_EQ(page.devices().size(), 1);
}

// The failure view says what failed: the network, as the page always said, or the server, as the
// sync status says it once the network is known to work.
TEST_F(DevicesTest, AFailedLoadTellsAServerThatDoesNotAnswerFromANetworkThatIsDown)
{
    ConnectProxy gateway(closedLoopbackPort());  // the network up to the server works; the server is gone
    ConnectProxy frozen(loopback.server.port()); // takes connections and never answers
    frozen.setHoldTunnels(true);
    // Only the frozen server has to meet the short limit on opening a connection: a refusal or an
    // answer keeps the usual one, which a busy machine may need to bring them in.
    const std::chrono::milliseconds usualConnect = SyncLimits{}.connect;
    struct Case {
        const char* name;
        ConnectProxy* proxy; // none: the peer itself
        QStringList connectivity;
        bool sessionKnown;
        QString error;
        std::chrono::milliseconds connectLimit;
    } const cases[] = {
        {"server stopped, on a network",
         &gateway,
         {u"wifi"_s},
         true,
         u"暂时连不上服务器 · 服务器无法访问"_s,
         usualConnect},
        {"server frozen, on a network", &frozen, {u"wifi"_s}, true, u"暂时连不上服务器 · 连接超时"_s, 300ms},
        {"no network", &gateway, {}, true, DevicesController::loadFailedText, usualConnect},
        {"the server refuses the session",
         nullptr,
         {u"wifi"_s},
         false,
         DevicesController::loadFailedText,
         usualConnect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyncDevice device;
        device.signIn(u"tk-"_s + QString::fromUtf8(c.name), u"acc-1"_s, {}, false);
        if (c.sessionKnown)
            loopback.peer.addAccount(device.sync->token.value(), u"acc-1"_s);
        device.sync->_onConnectivity(c.connectivity);
        SyncApi::setLimits(SyncLimits{.connect = c.connectLimit, .request = 2s});
        SyncApi::client().clearConnectionCache();
        SyncApi::client().setProxy(c.proxy ? c.proxy->proxy() : loopback.proxy.proxy());
        DevicesController page;
        page.setSync(device.sync.get());
        page.load();
        ASSERT_TRUE(waitUntil([&] { return !page.loading(); }, 30s));
        EXPECT_TRUE(page.failed());
        EXPECT_EQ(page.error(), c.error);
    }
}
