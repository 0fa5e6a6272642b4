/*
 * Drives a WindowHost on a real QWindow and checks what channel calls do to the window and what
 * the host reports back. call() plays the application: it invokes a method and waits for the
 * answer. Messages in the other direction land in fromHost through the handler the fixture
 * installs. The tests follow title bar commands, closing to the tray, quitting, progress and a
 * later start from the call to the window state, the sink or the recorded message.
 */
#include "desktop/window_host.h"

#include "support/qt_printers.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

class WindowHostTest : public ::testing::Test {
protected:
    // The members are complete before this body runs, so the host is already there when the window
    // is first shown.
    WindowHostTest()
    {
        window.resize(400, 300);
        window.show();
        channel.setMethodCallHandler([this](QString method, QVariant argument) -> QCoro::Task<MethodResult> {
            fromHost.append({method, argument});
            co_return MethodResult::success();
        });
    }

    // Returns once the host has answered, so a test can read the window's state right after it.
    // The default true is what WindowBridge sends with plain commands such as minimize.
    MethodResult call(const QString& method, const QVariant& argument = true)
    {
        return QCoro::waitFor(channel.invokeMethod(method, argument));
    }

    QWindow window;
    MethodChannel channel{u"tessary/window"_s};
    int quits = 0;
    // Is given channel and window and counts in quits, so all three are declared above it: they
    // are built earlier and destroyed later. The callback counts instead of ending an event loop.
    WindowHost host{channel, window, [this] { ++quits; }};
    QList<std::pair<QString, QVariant>> fromHost;
};

TEST_F(WindowHostTest, TitleBarCallsChangeTheWindowState)
{
    // The rows build on one another, so their order matters: the first toggle maximises, the
    // second restores, and showFromTray has to undo the minimised state left by the row before it.
    struct Case {
        const char* name;
        QString method;
        Qt::WindowStates expected;
    } const cases[] = {
        {"maximise", u"toggleMaximize"_s, Qt::WindowMaximized},
        {"restore", u"toggleMaximize"_s, Qt::WindowNoState},
        {"minimise", u"minimize"_s, Qt::WindowMinimized},
        {"back from the tray", u"showFromTray"_s, Qt::WindowNoState},
    };
    for (const Case& c : cases) {
        const MethodResult result = call(c.method);
        EXPECT_TRUE(result.ok()) << c.name;
        EXPECT_EQ(window.windowStates(), c.expected) << c.name;
    }
    EXPECT_TRUE(window.isVisible());
}

TEST_F(WindowHostTest, ACloseHidesToTheTrayOnlyWhileAskedAndUntilAQuit)
{
    ASSERT_TRUE(call(u"setMinimizeToTray"_s, true).ok());
    // With the flag on, a close hides the window and sends exactly one onCloseRequested.
    ASSERT_TRUE(call(u"closeWindow"_s).ok());
    EXPECT_FALSE(window.isVisible()) << "hidden";
    ASSERT_EQ(fromHost.size(), 1);
    EXPECT_EQ(fromHost[0].first, u"onCloseRequested"_s);
    EXPECT_EQ(fromHost[0].second, QVariant(true));

    ASSERT_TRUE(call(u"showFromTray"_s).ok());
    EXPECT_TRUE(window.isVisible());

    // A quit clears the flag: the close that follows is a real one.
    ASSERT_TRUE(call(u"quitApp"_s).ok());
    EXPECT_EQ(quits, 0) << "the reply goes out before the loop ends";
    // Lets the event loop run for up to a second, because the quit callback comes only after
    // quitApp has been answered.
    EXPECT_TRUE(QTest::qWaitFor([&] { return quits == 1; }, 1000));
    EXPECT_FALSE(host.minimizeToTray());
    window.close();
    // Still the one message of the first close: the close after the quit added none.
    EXPECT_EQ(fromHost.size(), 1);
}

TEST_F(WindowHostTest, WithoutMinimiseToTrayACloseIsNotReported)
{
    ASSERT_TRUE(call(u"setMinimizeToTray"_s, false).ok());
    // Closes the window directly instead of through the channel, so a report could only come from
    // the host noticing the close itself.
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(fromHost.isEmpty());
}

TEST_F(WindowHostTest, AnswersEveryCallOfTheChannel)
{
    // minimizeToTray is the flag expected after the row, and it carries over: the text "yes" turns
    // it on, the second row turns it off, and the later calls must leave it off.
    struct Case {
        const char* name;
        QString method;
        QVariant argument;
        MethodResult::Kind expected;
        bool minimizeToTray;
    } const cases[] = {
        {"not a boolean counts as on", u"setMinimizeToTray"_s, u"yes"_s, MethodResult::Kind::success, true},
        {"off", u"setMinimizeToTray"_s, false, MethodResult::Kind::success, false},
        {"caption colours", u"setTheme"_s, QVariantMap{{u"dark"_s, true}}, MethodResult::Kind::success, false},
        {"progress", u"setProgress"_s, 0.5, MethodResult::Kind::success, false},
        {"progress gone", u"clearProgress"_s, QVariant(), MethodResult::Kind::success, false},
        {"frame", u"resetFrame"_s, QVariant(), MethodResult::Kind::success, false},
        {"backdrop", u"setBackdrop"_s, QVariantMap{{u"mode"_s, u"mica"_s}}, MethodResult::Kind::success, false},
        {"unknown", u"setBadge"_s, 3, MethodResult::Kind::notImplemented, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(c.method, c.argument).kind, c.expected) << c.name;
        EXPECT_EQ(host.minimizeToTray(), c.minimizeToTray) << c.name;
    }
}

TEST_F(WindowHostTest, ProgressGoesToTheSinkAsAFractionOrNothing)
{
    QList<std::optional<double>> shown;
    host.setProgressSink([&shown](std::optional<double> value) { shown.append(value); });
    // A double and a 64-bit integer count as numbers, so qint64(1) gives 1.0. A plain int 1 gives
    // 0.0, just like a text. An empty optional means that no progress is shown, which differs from
    // a progress of 0.0.
    struct Case {
        const char* name;
        QString method;
        QVariant argument;
        std::optional<double> expected;
    } const cases[] = {
        {"a fraction", u"setProgress"_s, 0.25, 0.25},
        {"a 64-bit integer", u"setProgress"_s, qint64(1), 1.0},
        {"a 32-bit integer is no number", u"setProgress"_s, 1, 0.0},
        {"a text", u"setProgress"_s, u"half"_s, 0.0},
        {"cleared", u"clearProgress"_s, QVariant(), std::nullopt},
    };
    for (const Case& c : cases) {
        shown.clear();
        EXPECT_TRUE(call(c.method, c.argument).ok()) << c.name;
        // Comparing the whole list also proves that the sink ran once for the call.
        EXPECT_EQ(shown, QList<std::optional<double>>{c.expected}) << c.name;
    }
    EXPECT_EQ(call(u"setBackdrop"_s, QVariant()).value, QVariant(false)) << "no backdrop through the channel here";
}

TEST_F(WindowHostTest, ALaterStartBringsTheWindowBackFromTheTrayWithItsArguments)
{
    ASSERT_TRUE(call(u"hideToTray"_s).ok());
    EXPECT_FALSE(window.isVisible());
    // The arguments reach the application as one string list in a single activate message.
    host.activate({u"计划"_s, u"--from-notification"_s});
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(fromHost.size(), 1);
    EXPECT_EQ(fromHost[0].first, u"activate"_s);
    EXPECT_EQ(fromHost[0].second.toStringList(), (QStringList{u"计划"_s, u"--from-notification"_s}));

    window.showMinimized();
    // This time the window is minimised, not hidden, and the start brings no arguments: the window
    // must still come back.
    host.activate({});
    EXPECT_EQ(window.windowStates(), Qt::WindowNoState);
}

} // namespace

int main(int argc, char** argv)
{
    // The host acts on a real window, which needs a GUI application.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
