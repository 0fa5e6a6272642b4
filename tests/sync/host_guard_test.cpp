/*
 * Pins down the rules that decide where sync requests may go and how failures are classified. A
 * host and port become an https URL ending in /api only if the host is a plain public name or
 * address and the port is in range; otherwise actionUrl yields nothing. The installation tests
 * feed the same function from environment variables, so a port that cannot be read ends as a
 * refused URL. The last tests fix which error messages count as transient and what text an
 * exception carries.
 */
#include "sync/sync_api.h"
#include "sync/sync_installation.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

TEST(HostGuard, RefusesThisMachinePrivateAndLinkLocalAddressesInEverySpelling)
{
    const QString refused[] = {
        u""_s,
        u"   "_s,
        u" LocalHost "_s,
        u"localhost."_s,
        u"api.localhost"_s,
        u"ｌｏｃａｌｈｏｓｔ"_s,
        u"127.0.0.1"_s,
        u"127.255.0.9"_s,
        u"127.1"_s,
        u"0177.0.0.1"_s,
        u"0x7f.0.0.1"_s,
        u"0x7f000001"_s,
        u"2130706433"_s,
        u"127.0.0.1."_s,
        u"0"_s,
        u"0.0.0.0"_s,
        u"10.1.2.3"_s,
        u"012.1.2.3"_s,
        u"167772161"_s,
        u"192.168.1.1"_s,
        u"0xc0.0xa8.1.1"_s,
        u"169.254.169.254"_s,
        u"172.16.0.1"_s,
        u"172.31.255.255"_s,
        u"::1"_s,
        u"[::1]"_s,
        u"[0:0:0:0:0:0:0:1]"_s,
        u"::"_s,
        u"[::ffff:127.0.0.1]"_s,
        u"::ffff:10.0.0.1"_s,
        u"[::ffff:c0a8:101]"_s,
        u"fc00::1"_s,
        u"FD12:3456::1"_s,
        u"[fe80::1]"_s,
        u"fe80::1%eth0"_s,
        u"febf::1"_s,
        // not a host at all: the text would change what the URL names
        u"sync.example.com/evil"_s,
        u"user@sync.example.com"_s,
        u"sync.example.com:443"_s,
        u"1.2.3.4.5"_s,
    };
    for (const QString& host : refused)
        EXPECT_FALSE(actionUrl(host, 8443)) << host.toStdString();
}

TEST(HostGuard, AcceptsPublicNamesAndAddresses)
{
    struct Case {
        QString host;
        QString url;
    };
    const Case cases[] = {
        {u"fcloud.example.org"_s, u"https://fcloud.example.org:8443/api"_s},
        {u"fd.example.org"_s, u"https://fd.example.org:8443/api"_s},
        {u"fe80.example.org"_s, u"https://fe80.example.org:8443/api"_s},
        {u"  Sync.Example.COM "_s, u"https://sync.example.com:8443/api"_s},
        {u"localhost.example.com"_s, u"https://localhost.example.com:8443/api"_s},
        {u"172.32.0.1"_s, u"https://172.32.0.1:8443/api"_s},
        {u"172.15.255.255"_s, u"https://172.15.255.255:8443/api"_s},
        {u"11.0.0.1"_s, u"https://11.0.0.1:8443/api"_s},
        {u"2001:db8::1"_s, u"https://[2001:db8::1]:8443/api"_s},
    };
    for (const Case& c : cases) {
        const std::optional<QUrl> url = actionUrl(c.host, 8443);
        ASSERT_TRUE(url) << c.host.toStdString();
        EXPECT_EQ(url->toString(), c.url);
    }
}

TEST(HostGuard, RefusesPortsOutsideTheValidRange)
{
    EXPECT_FALSE(actionUrl(u"sync.example.com"_s, 0));
    EXPECT_FALSE(actionUrl(u"sync.example.com"_s, 65536));
    EXPECT_TRUE(actionUrl(u"sync.example.com"_s, 65535));
}

TEST(Installation, EnvironmentReplacesTheBuiltInValues)
{
    // The padding matters: the port and the key are expected back trimmed, and the pin in lower
    // case.
    qputenv("VEYRA_SYNC_HOST", "sync.example.com");
    qputenv("VEYRA_SYNC_PORT", " 9443 ");
    qputenv("VEYRA_SYNC_PIN", QByteArray(64, 'A'));
    qputenv("VEYRA_APP_KEY", " k\n");
    const SyncInstallation set = SyncInstallation::fromBuildAndEnvironment();
    qputenv("VEYRA_SYNC_PORT", "many");
    const SyncInstallation badPort = SyncInstallation::fromBuildAndEnvironment();
    // The environment belongs to the whole process, so it is cleared before the checks and later
    // tests do not inherit it.
    for (const char* name : {"VEYRA_SYNC_HOST", "VEYRA_SYNC_PORT", "VEYRA_SYNC_PIN", "VEYRA_APP_KEY"})
        qunsetenv(name);

    EXPECT_EQ(set.host, u"sync.example.com"_s);
    EXPECT_EQ(set.port, 9443);
    EXPECT_EQ(set.pin, QString(64, u'a'));
    EXPECT_EQ(set.appKey, u"k"_s);
    // Text that is no number gives port 0, which actionUrl refuses.
    EXPECT_EQ(badPort.port, 0);
    EXPECT_FALSE(actionUrl(badPort.host, badPort.port));
}

TEST(TransientRule, MessagesWorthRetrying)
{
    struct Case {
        QString message;
        bool transient;
    };
    // The 503 suffix is accepted, yet one extra character after the timeout text is not, so a
    // loose prefix match would fail here.
    const Case cases[] = {
        {u"服务暂时不可用（503）"_s, true},
        {u"服务暂时不可用"_s, true},
        {u"网络不可用"_s, true},
        {u"连接超时"_s, true},
        {u"安全连接失败"_s, true},
        {u"连接被中断"_s, true},
        {u"服务返回异常"_s, true},
        {u"连接超时了"_s, false},
        {u"请求失败"_s, false},
        {u"登录已失效"_s, false},
        {u""_s, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SyncApi::isTransientMessage(c.message), c.transient) << c.message.toStdString();
        EXPECT_EQ(SyncApi::isTransient(SyncException(c.message, SyncErrorKind::server)), c.transient);
    }
    // The explicit flag makes a failure transient even though its message is not among those
    // above.
    EXPECT_TRUE(SyncApi::isTransient(SyncException(u"维护中"_s, SyncErrorKind::server, true)));
}

TEST(SyncExceptionText, IsItsMessage)
{
    const SyncException failure(u"登录已失效，请重新登录"_s, SyncErrorKind::auth);
    EXPECT_EQ(failure.toString(), u"登录已失效，请重新登录"_s);
    EXPECT_STREQ(failure.what(), "登录已失效，请重新登录");
    EXPECT_EQ(syncErrorKindName(SyncErrorKind::parameter), u"parameter"_s);
    EXPECT_EQ(syncErrorKindName(SyncErrorKind::other), u"other"_s);
}
