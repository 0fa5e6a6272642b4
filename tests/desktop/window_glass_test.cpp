// The glass switch on real windows of a display server (run under xvfb-run, where nothing
// composites): the offscreen platform reports no alpha channel for any window. The test plays the
// compositing manager itself by owning the screen's "_NET_WM_CM_S<n>" selection.
#include "desktop/fake_shell_facilities.h"
#include "desktop/windows_shell.h"
#include "platform/autostart.h"
#include "platform/prefs_store.h"
#include "platform/x11_compositing.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// A compositing manager as far as the selection goes: a client of its own that owns the
// selection while it runs.
class FakeCompositor {
public:
    ~FakeCompositor() { stop(); }

    void start()
    {
        stop();
        int screen = 0;
        _connection = xcb_connect(nullptr, &screen);
        ASSERT_EQ(xcb_connection_has_error(_connection), 0);
        xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(_connection));
        for (int i = 0; i < screen; ++i)
            xcb_screen_next(&roots);
        const xcb_window_t root = roots.data->root;
        _window = xcb_generate_id(_connection);
        xcb_create_window(_connection, XCB_COPY_FROM_PARENT, _window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            _connection, xcb_intern_atom(_connection, 0, name.size(), name.constData()), nullptr);
        ASSERT_NE(atom, nullptr);
        _selection = atom->atom;
        std::free(atom);
        xcb_set_selection_owner(_connection, _window, _selection, XCB_CURRENT_TIME);
        xcb_flush(_connection);
    }

    // Gives the selection up and goes on running.
    void release()
    {
        xcb_set_selection_owner(_connection, XCB_NONE, _selection, XCB_CURRENT_TIME);
        xcb_flush(_connection);
    }

    // Ends without giving the selection up.
    void stop()
    {
        if (_connection)
            xcb_disconnect(_connection);
        _connection = nullptr;
    }

private:
    xcb_connection_t* _connection = nullptr;
    xcb_window_t _window = XCB_NONE;
    xcb_atom_t _selection = XCB_NONE;
};

bool becomes(const DesktopCompositing& compositing, bool active)
{
    return QTest::qWaitFor([&] { return compositing.isActive() == active; });
}

TEST(DesktopCompositingWatch, FollowsTheCompositingManagersSelection)
{
    X11Compositing compositing;
    EXPECT_FALSE(compositing.isActive()) << "nothing composites on a bare virtual screen";
    QSignalSpy changes(&compositing, &DesktopCompositing::activeChanged);

    FakeCompositor compositor;
    compositor.start();
    EXPECT_TRUE(becomes(compositing, true)) << "a compositor that starts later";
    compositor.release();
    EXPECT_TRUE(becomes(compositing, false)) << "compositing turned off";
    compositor.start();
    EXPECT_TRUE(becomes(compositing, true));
    compositor.stop();
    EXPECT_TRUE(becomes(compositing, false)) << "a compositor that ends without a word";
    EXPECT_EQ(changes.count(), 4);

    compositor.start();
    X11Compositing startedLater;
    EXPECT_TRUE(startedLater.isActive()) << "a compositor that was there first";
}

// The application window as the start-up makes it, with the desktop shell over it.
struct ShownWindow {
    ShownWindow()
    {
        window.resize(320, 240);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoro::waitFor(shell.setup({}, {}, {}));
    }

    QQuickWindow window;
    QTemporaryDir root;
    PrefsStore prefs{root.filePath(u"prefs.sqlite"_s)};
    FakeTrayIcon tray;
    X11Compositing compositing;
    CompositorWindowEffects effects{&window, compositing};
    AutoStart autoStart{root.filePath(u"autostart"_s)};
    WindowsShell shell{prefs, {.tray = tray, .effects = effects, .autoStart = autoStart}};
};

bool glassBecomes(const WindowsShell& shell, bool applied)
{
    return QTest::qWaitFor([&] { return shell.glassEnabled() == applied && shell.glassAvailable() == applied; });
}

TEST(WindowGlass, IsAppliedOnlyWhileTheDesktopComposites)
{
    // Made before the preparation: opaque for good, so even a compositor cannot show glass.
    ShownWindow early;
    CompositorWindowEffects::prepareWindows();
    ShownWindow prepared;
    ASSERT_TRUE(prepared.window.format().hasAlpha());
    EXPECT_TRUE(prepared.shell.isGlassEnabled()) << "on by default";
    EXPECT_FALSE(prepared.shell.glassEnabled()) << "nothing composites: the window stays opaque";
    EXPECT_FALSE(prepared.shell.glassAvailable());

    FakeCompositor compositor;
    compositor.start();
    EXPECT_TRUE(glassBecomes(prepared.shell, true)) << "the stored choice takes effect once the desktop composites";
    prepared.shell.setGlassEnabled(false);
    EXPECT_FALSE(prepared.shell.glassEnabled());
    prepared.shell.setGlassEnabled(true);
    EXPECT_TRUE(prepared.shell.glassEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return early.compositing.isActive(); }));
    EXPECT_FALSE(early.shell.glassEnabled());

    compositor.stop();
    EXPECT_TRUE(glassBecomes(prepared.shell, false)) << "the compositor went: opaque again";
    EXPECT_TRUE(prepared.shell.isGlassEnabled()) << "the choice is kept for a compositor to come";
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
