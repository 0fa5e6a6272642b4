/*
 * Checks the application's end of the window channel: which messages the WindowBridge functions
 * put on a MethodChannel, and how close requests come back. The fixture makes its own channel the
 * one the bridge uses, and a RecordingWindowHost on it notes the calls. QCoro::waitFor runs an
 * operation to its end before the record is read. The bridge's channel is static state, so it has
 * to be set before each test and cleared after it.
 */
#include "desktop/window_bridge.h"

#include "desktop/recording_window_host.h"
#include "support/qt_printers.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <cmath>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class WindowBridgeTest : public ::testing::Test {
protected:
    WindowBridgeTest() { WindowBridge::setChannel(&channel); }
    // Runs before the members are destroyed, so the bridge drops its pointer while the channel
    // still exists. It also drops the local channel that one test leaves set when its body ends.
    ~WindowBridgeTest() override { WindowBridge::setChannel(nullptr); }

    MethodChannel channel{u"tessary/window"_s};
};

TEST_F(WindowBridgeTest, EachOperationSendsItsMethodWithAnArgumentOfTheExactType)
{
    RecordingWindowHost host(channel);
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>()> send;
        QString method;
        QVariant argument;
    };
    // Progress is clamped to the range 0 to 1: 1.7 arrives as 1.0, -0.2 as 0.0, and a NaN also as
    // 0.0. Plain commands carry true, while clearProgress carries an invalid QVariant.
    const Case cases[] = {
        {"minimise to tray", [] { return WindowBridge::setMinimizeToTray(false); }, u"setMinimizeToTray"_s, false},
        {"quit", [] { return WindowBridge::quitApp(); }, u"quitApp"_s, true},
        {"show", [] { return WindowBridge::showFromTray(); }, u"showFromTray"_s, true},
        {"minimise", [] { return WindowBridge::minimize(); }, u"minimize"_s, true},
        {"maximise", [] { return WindowBridge::toggleMaximize(); }, u"toggleMaximize"_s, true},
        {"close", [] { return WindowBridge::closeWindow(); }, u"closeWindow"_s, true},
        {"progress", [] { return WindowBridge::setProgress(0.25); }, u"setProgress"_s, 0.25},
        {"progress above 1", [] { return WindowBridge::setProgress(1.7); }, u"setProgress"_s, 1.0},
        {"progress below 0", [] { return WindowBridge::setProgress(-0.2); }, u"setProgress"_s, 0.0},
        {"progress not a number", [] { return WindowBridge::setProgress(std::nan("")); }, u"setProgress"_s, 0.0},
        {"clear progress", [] { return WindowBridge::clearProgress(); }, u"clearProgress"_s, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        QCoro::waitFor(c.send());
        // Stops the test here if nothing was sent, as calls[0] must not be read from an empty
        // list.
        ASSERT_EQ(host.calls.size(), 1);
        EXPECT_EQ(host.calls[0].method, c.method);
        // QVariant compares numbers across types, so an integer 1 would equal the double 1.0. The
        // type therefore needs its own check.
        EXPECT_EQ(host.calls[0].argument.metaType(), c.argument.metaType());
        EXPECT_EQ(host.calls[0].argument, c.argument);
    }
}

TEST_F(WindowBridgeTest, ThemeColoursTravelAs64BitIntegersWhateverTheirValue)
{
    RecordingWindowHost host(channel);
    struct Case {
        QRgb caption;
        QRgb captionText;
        bool dark;
    };
    // Opaque colours exceed the 32-bit signed range; a translucent one fits it, and the host ignores
    // colours coded as 32-bit integers, so both must arrive as 64-bit.
    const Case cases[] = {{0xFF101018, 0xFFF0F0F5, true}, {0x00000010, 0x7FFFFFFF, false}};
    for (const Case& c : cases) {
        host.calls.clear();
        QCoro::waitFor(WindowBridge::setTheme(c.caption, c.captionText, c.dark));
        ASSERT_EQ(host.calls.size(), 1);
        EXPECT_EQ(host.calls[0].method, u"setTheme"_s);
        const QVariantMap theme = host.calls[0].argument.toMap();
        EXPECT_EQ(theme.value(u"dark"_s), QVariant(c.dark));
        for (const auto& [key, colour] :
             {std::pair{u"caption"_s, c.caption}, std::pair{u"captionText"_s, c.captionText}}) {
            // toLongLong would convert a 32-bit value as well, so the stored type is compared
            // separately.
            EXPECT_EQ(theme.value(key).metaType(), QMetaType::fromType<qlonglong>()) << key.toStdString();
            // QRgb is unsigned, so widening keeps the value positive: 0xFF101018 becomes
            // 4279242776.
            EXPECT_EQ(theme.value(key).toLongLong(), qint64(colour)) << key.toStdString();
        }
    }
}

TEST_F(WindowBridgeTest, FailuresOfTheHostNeverReachTheCaller)
{
    const MethodResult answers[] = {MethodResult::failure(u"window gone"_s), MethodResult::notImplemented()};
    for (const MethodResult& answer : answers) {
        // Each round puts a new host on the same channel, which replaces the handler, so methods()
        // lists one call.
        RecordingWindowHost host(channel);
        host.answer = answer;
        // The task yields no value: the check is that it ends without an exception although the
        // host refused.
        QCoro::waitFor(WindowBridge::minimize());
        EXPECT_EQ(host.methods(), QStringList{u"minimize"_s});
    }
    MethodChannel noHost(u"tessary/window"_s);
    WindowBridge::setChannel(&noHost);
    QCoro::waitFor(WindowBridge::closeWindow()); // completes with nobody listening
}

TEST_F(WindowBridgeTest, CloseRequestsOfTheHostReachTheLatestHandlerOnly)
{
    // Has to run before a handler is registered, as the answer changes to success afterwards.
    EXPECT_EQ(QCoro::waitFor(channel.invokeFromHost(u"onCloseRequested"_s, true)).kind,
              MethodResult::Kind::notImplemented);
    int first = 0;
    int second = 0;
    WindowBridge::onCloseRequested([&]() -> QCoro::Task<void> {
        ++first;
        co_return;
    });
    WindowBridge::onCloseRequested([&]() -> QCoro::Task<void> {
        ++second;
        co_return;
    });
    struct Case {
        QString method;
        int expectedSecond;
    };
    // The counter goes 1, 1, 2: an unrelated method is answered with success too but does not run
    // the handler.
    const Case cases[] = {{u"onCloseRequested"_s, 1}, {u"somethingElse"_s, 1}, {u"onCloseRequested"_s, 2}};
    for (const Case& c : cases) {
        const MethodResult answer = QCoro::waitFor(channel.invokeFromHost(c.method, true));
        EXPECT_TRUE(answer.ok()) << c.method.toStdString();
        EXPECT_EQ(second, c.expectedSecond) << c.method.toStdString();
    }
    EXPECT_EQ(first, 0);
}

} // namespace
