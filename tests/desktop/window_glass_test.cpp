// The glass switch on real windows of a display server (run under xvfb-run): the offscreen
// platform reports no alpha channel for any window.
#include "desktop/fake_shell_facilities.h"
#include "desktop/windows_shell.h"
#include "platform/autostart.h"
#include "platform/prefs_store.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The application window as the start-up makes it, with the desktop shell over it.
struct ShownWindow {
    ShownWindow()
    {
        window.resize(320, 240);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QQuickWindow window;
    QTemporaryDir root;
    PrefsStore prefs{root.filePath(u"prefs.sqlite"_s)};
    FakeTrayIcon tray;
    CompositorWindowEffects effects{&window};
    AutoStart autoStart{root.filePath(u"autostart"_s)};
    WindowsShell shell{prefs, {.tray = tray, .effects = effects, .autoStart = autoStart}};
};

TEST(WindowGlass, TurningItOnWhileRunningMakesThePreparedWindowSeeThrough)
{
    // Made before the preparation: opaque for good, so the switch cannot take effect.
    ShownWindow early;
    early.shell.setGlassEnabled(true);
    EXPECT_FALSE(early.shell.glassEnabled());

    CompositorWindowEffects::prepareWindows();
    ShownWindow prepared;
    prepared.shell.setGlassEnabled(false);
    EXPECT_FALSE(prepared.shell.glassEnabled());
    prepared.shell.setGlassEnabled(true);
    EXPECT_TRUE(prepared.shell.glassEnabled());
    EXPECT_TRUE(prepared.window.format().hasAlpha());
    EXPECT_TRUE(prepared.shell.isGlassEnabled()) << "stored";
    prepared.shell.setGlassEnabled(false);
    EXPECT_FALSE(prepared.shell.glassEnabled());
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
