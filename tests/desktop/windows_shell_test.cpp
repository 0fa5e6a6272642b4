/*
 * Checks WindowsShell between a fake tray, fake window effects and a recording window host, with
 * preferences and the login entry kept as real files in a temporary folder. Tray signals and shell
 * calls go in; the results are read from the event log, the fakes, the host's calls and the stored
 * flags. The tray and the callbacks given in setup() write to the same log, so it shows their
 * order. Glass, minimise to tray and start with login are also exercised without setup().
 */
#include "desktop/windows_shell.h"

#include "desktop/fake_shell_facilities.h"
#include "desktop/recording_window_host.h"
#include "desktop/window_bridge.h"
#include "platform/autostart.h"
#include "platform/prefs_store.h"
#include "support/qt_printers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class WindowsShellTest : public ::testing::Test {
protected:
    WindowsShellTest()
    {
        tray.events = &events;
        WindowBridge::setChannel(&channel);
    }
    // The bridge lets go of the channel here, before the members are destroyed.
    ~WindowsShellTest() override { WindowBridge::setChannel(nullptr); }

    void setup()
    {
        QCoro::waitFor(shell.setup([this] { events.append(u"quit"_s); }, [this] { events.append(u"show"_s); },
                                   [this] { events.append(u"sync"_s); }));
    }

    QTemporaryDir root;
    PrefsStore prefs{root.filePath(u"prefs.sqlite"_s)};
    QStringList events;
    FakeTrayIcon tray;
    FakeWindowEffects effects;
    // Nothing in the fixture creates the config folder, which lets a test put a plain file in its
    // place.
    AutoStart autoStart{root.filePath(u"config/autostart"_s)};
    bool systemDark = false;
    // systemIsDark reads systemDark at the time of the call, so a test can change the appearance
    // without building a new shell.
    WindowsShell::Facilities facilities{.tray = tray,
                                        .effects = effects,
                                        .autoStart = autoStart,
                                        .systemIsDark = [this] { return systemDark; },
                                        .trayIconPath = u"assets/icon/tray.ico"_s,
                                        .executablePath = u"/opt/veyra/veyra"_s};
    // Comes after the facilities and everything they refer to. The channel may follow later,
    // because the shell is not given it: calls to the window go through WindowBridge, which gets
    // the channel in the constructor body.
    WindowsShell shell{prefs, facilities};
    MethodChannel channel{u"tessary/window"_s};
    RecordingWindowHost host{channel};
};

TEST_F(WindowsShellTest, SetupShowsTheTrayOnceWithTheFirstCallbacks)
{
    EXPECT_TRUE(shell.isGlassEnabled()) << "a fresh installation has glass on";
    setup();
    EXPECT_EQ(prefs.flag(u"lm2_window_glass"_s).value(), true) << "the first setup stores the setting";
    EXPECT_EQ(tray.iconPath, u"assets/icon/tray.ico"_s);
    EXPECT_EQ(tray.toolTip, u"Veyra"_s);
    // The empty entry is the separator. Choosing it delivers an empty id, which must do nothing.
    const QList<TrayMenuEntry> menu{
        {u"show"_s, u"打开Veyra"_s}, {u"sync"_s, u"立即同步"_s}, {}, {u"quit"_s, u"退出"_s}};
    EXPECT_EQ(tray.menu, menu);

    QCoro::waitFor(shell.setup([this] { events.append(u"second quit"_s); }, {}, {}));
    emit tray.menuEntryChosen(u"quit"_s);
    // The log also fixes the order: the icon is removed before the quit callback runs.
    EXPECT_EQ(events, (QStringList{u"tray removed"_s, u"quit"_s})) << "the first callbacks stay";
}

TEST_F(WindowsShellTest, TrayEventsRunTheirCallbacks)
{
    tray.iconLoads = false; // a missing icon file does not stop the tray
    setup();
    struct Case {
        const char* name;
        std::function<void()> event;
        QStringList expected;
    };
    // "menu" is logged by the fake's popUpMenu, not by a callback. Ids without an action leave the
    // log empty, and quit logs two events because it removes the tray first.
    const Case cases[] = {
        {"left press", [this] { emit tray.leftPressed(); }, {u"show"_s}},
        {"right press", [this] { emit tray.rightPressed(); }, {u"menu"_s}},
        {"show entry", [this] { emit tray.menuEntryChosen(u"show"_s); }, {u"show"_s}},
        {"sync entry", [this] { emit tray.menuEntryChosen(u"sync"_s); }, {u"sync"_s}},
        {"unknown entry", [this] { emit tray.menuEntryChosen(u"settings"_s); }, {}},
        {"separator", [this] { emit tray.menuEntryChosen(QString()); }, {}},
        {"quit entry", [this] { emit tray.menuEntryChosen(u"quit"_s); }, {u"tray removed"_s, u"quit"_s}},
    };
    for (const Case& c : cases) {
        events.clear();
        c.event();
        EXPECT_EQ(events, c.expected) << c.name;
    }
}

TEST_F(WindowsShellTest, SignedOutTheTrayOffersNoSync)
{
    const QList<TrayMenuEntry> withoutSync{{u"show"_s, u"打开Veyra"_s}, {}, {u"quit"_s, u"退出"_s}};
    shell.setSyncAvailable(false);
    setup();
    EXPECT_EQ(tray.menu, withoutSync) << "signed out before the tray showed";
    // The signal can carry an id that the current menu no longer offers, so leaving the entry out
    // of the menu is not enough: the shell must also refuse it when it is chosen.
    emit tray.menuEntryChosen(u"sync"_s);
    EXPECT_EQ(events, QStringList()) << "a stale menu's entry does nothing";
    shell.setSyncAvailable(true);
    // The menu is replaced at once, without another setup().
    EXPECT_EQ(tray.menu, WindowsShell::trayMenu());
    emit tray.menuEntryChosen(u"sync"_s);
    EXPECT_EQ(events, QStringList{u"sync"_s});
    shell.setSyncAvailable(false);
    EXPECT_EQ(tray.menu, withoutSync);
}

TEST_F(WindowsShellTest, GlassIsOnOnlyWhenAnEffectWasApplied)
{
    using E = WindowEffect;
    struct Case {
        const char* name;
        // A bool is stored and used; an empty optional means the choice already stored.
        std::optional<bool> value;
        bool dark;
        QList<WindowEffect> offered;
        QList<WindowEffect> expectedAttempts;
        // Whether an effect is really on, as opposed to the stored wish. With nothing offered this
        // is false while the stored choice stays true.
        bool expectedGlass;
        bool expectedStored;
    };
    // The rows share one shell and one store, so their order matters. The first finds a fresh
    // store and gets the default, on; the last reads the false stored by the row before it.
    // Effects are tried in a fixed order until one is accepted: in "then mica" acrylic is refused,
    // mica succeeds and transparent is never tried.
    const Case cases[] = {
        {"stored on", std::nullopt, false, {E::acrylic}, {E::acrylic}, true, true},
        {"acrylic first", true, false, {E::acrylic, E::mica, E::transparent}, {E::acrylic}, true, true},
        {"then mica", true, false, {E::mica, E::transparent}, {E::acrylic, E::mica}, true, true},
        {"then transparent", true, true, {E::transparent}, {E::acrylic, E::mica, E::transparent}, true, true},
        {"nothing offered", true, true, {}, {E::acrylic, E::mica, E::transparent}, false, true},
        {"switched off", false, false, {E::acrylic}, {}, false, false},
        {"stored off", std::nullopt, false, {E::acrylic}, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        effects.offered = c.offered;
        effects.attempts.clear();
        systemDark = c.dark;
        shell.applyGlassFromPrefs(c.value);
        QList<WindowEffect> attempted;
        for (const auto& [effect, tint] : effects.attempts) {
            attempted.append(effect);
            // QRgb keeps alpha in its top byte: both tints have 0x2E, which is 46 of 255, and
            // differ only in their colour.
            EXPECT_EQ(tint, c.dark ? 0x2E0E1014u : 0x2EF4F1EAu) << "the tint follows the desktop's appearance";
        }
        EXPECT_EQ(attempted, c.expectedAttempts);
        EXPECT_EQ(shell.glassEnabled(), c.expectedGlass);
        EXPECT_EQ(shell.isGlassEnabled(), c.expectedStored) << "the choice is stored whatever the desktop offers";
    }
}

TEST_F(WindowsShellTest, GlassFollowsTheDesktopWhenItStartsOrStopsShowingIt)
{
    effects.offered = {WindowEffect::transparent};
    // The fake refuses even an offered effect while unavailable, so availability alone decides the
    // outcome here.
    effects.available = false;
    setup();
    EXPECT_FALSE(shell.glassEnabled());
    EXPECT_FALSE(shell.glassAvailable());

    int availabilityChanges = 0;
    // Connected after setup(), so only the two switches that follow are counted: on, then off.
    QObject::connect(&shell, &WindowsShell::glassAvailableChanged, [&] { ++availabilityChanges; });
    effects.setAvailable(true);
    EXPECT_TRUE(shell.glassEnabled()) << "the stored choice takes effect";
    EXPECT_TRUE(shell.glassAvailable());
    effects.setAvailable(false);
    EXPECT_FALSE(shell.glassEnabled());
    EXPECT_EQ(availabilityChanges, 2);

    shell.setGlassEnabled(false);
    effects.setAvailable(true);
    EXPECT_FALSE(shell.glassEnabled()) << "switched off stays off";
    EXPECT_FALSE(shell.isGlassEnabled());
}

TEST_F(WindowsShellTest, MinimiseToTrayReachesTheWindowOnlyWhenATrayExists)
{
    struct Case {
        std::optional<bool> stored;
        bool trayAvailable;
        bool expectedSent;
    };
    // What is sent is the stored choice, on if none is stored, combined with the presence of a
    // tray. A stored true without a tray sends false; no stored value with a tray sends true. A
    // call goes out even when the result is false, so the window is told to stop hiding on close.
    const Case cases[] = {
        {std::nullopt, false, false}, // the first start on a desktop without a tray
        {std::nullopt, true, true},   {true, false, false}, {true, true, true}, {false, true, false},
    };
    for (const Case& c : cases) {
        host.calls.clear();
        if (c.stored)
            (void)prefs.setFlag(u"lm2_minimize_to_tray"_s, *c.stored);
        else
            (void)prefs.remove(u"lm2_minimize_to_tray"_s);
        // The field changes without a signal, so the shell has to ask the tray again on each call.
        tray.available = c.trayAvailable;
        QCoro::waitFor(shell.applyMinimizeToTray());
        ASSERT_EQ(host.calls.size(), 1);
        EXPECT_EQ(host.calls[0].method, u"setMinimizeToTray"_s);
        EXPECT_EQ(host.calls[0].argument, QVariant(c.expectedSent)) << c.stored.value_or(-1) << c.trayAvailable;
    }

    tray.available = true;
    host.calls.clear();
    // One call does both: it stores the choice and passes it on to the window.
    EXPECT_TRUE(QCoro::waitFor(shell.setMinimizeToTray(false)));
    EXPECT_FALSE(shell.isMinimizeToTray());
    EXPECT_EQ(host.calls.at(0).argument, QVariant(false));
}

TEST_F(WindowsShellTest, StartWithLoginWritesTheEntryUnderTheApplicationsName)
{
    struct Case {
        QString appName;
        QString expectedFile;
    };
    // An empty name falls back to Veyra. In "../../evil" the four dots and two slashes become six
    // underscores, so the entry stays inside the autostart folder.
    const Case cases[] = {
        {QString(), u"Veyra.desktop"_s},
        {u"Veyra"_s, u"Veyra.desktop"_s},
        {u"../../evil"_s, u"______evil.desktop"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appName.toStdString());
        facilities.applicationName = c.appName;
        // The name is part of the facilities a shell is built with, so each row builds its own
        // shell over the same store and folder.
        WindowsShell named(prefs, facilities);
        const QString entry = root.filePath(u"config/autostart/"_s + c.expectedFile);
        EXPECT_TRUE(named.setAutoStart(true));
        EXPECT_TRUE(QFile::exists(entry));
        EXPECT_TRUE(named.isAutoStartEnabled());
        EXPECT_EQ(prefs.flag(u"lm2_launch_at_startup"_s).value(), true);
        // Switching off also prepares the next row: the first two rows share a file name, so a
        // leftover entry would hide a failed write.
        EXPECT_TRUE(named.setAutoStart(false));
        EXPECT_FALSE(QFile::exists(entry));
        EXPECT_FALSE(named.isAutoStartEnabled());
        EXPECT_EQ(prefs.flag(u"lm2_launch_at_startup"_s).value(), false);
    }
}

TEST_F(WindowsShellTest, AFailedStartWithLoginIsReportedAndNotStored)
{
    // The entry belongs in config/autostart. With a plain file named config that folder cannot be
    // created, whatever rights the user has.
    QFile blocker(root.filePath(u"config"_s)); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(shell.setAutoStart(true));
    // Asks whether the key exists at all, since a stored false would also be wrong after a
    // failure.
    EXPECT_FALSE(prefs.contains(u"lm2_launch_at_startup"_s));
    EXPECT_FALSE(shell.isAutoStartEnabled());
}

TEST_F(WindowsShellTest, TooltipAndTrayHint)
{
    setup();
    shell.hideToTray();
    EXPECT_EQ(tray.toolTip, u"Veyra · 后台同步中"_s);
    shell.showFromTray();
    EXPECT_EQ(tray.toolTip, u"Veyra"_s);
    // Taking the hint uses it up, so the same call gives a different answer the second time.
    EXPECT_TRUE(shell.takeTrayHintOnce());
    EXPECT_FALSE(shell.takeTrayHintOnce());
}

} // namespace
