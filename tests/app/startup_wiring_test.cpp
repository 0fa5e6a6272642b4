/*
 * Drives the joints between the store, the sync engine, the reminders, the tray shell and the
 * window from one end and reads the effect at the other. The AppWiringTest fixture builds real
 * services over a temporary folder, with a fixed clock, recording hosts and timers that move when
 * a test advances them. Input goes in as a store change, a sync notification, a couple event or a
 * tray action, and comes out as queued reminders, toasts, banners, routes or window calls. Tests
 * that rely on store or sync listeners call connectListeners before making the change. The
 * remaining tests take a single rule or helper by itself, without the fixture.
 */
#include "app/app_wiring.h"
#include "app/couple_event_presentation.h"
#include "data/app_store.h"
#include "desktop/fake_shell_facilities.h"
#include "desktop/recording_window_host.h"
#include "desktop/window_bridge.h"
#include "desktop/windows_shell.h"
#include "platform/autostart.h"
#include "platform/prefs_keys.h"
#include "platform/prefs_store.h"
#include "app/post_frame_steps.h"
#include "app/secret_storage_notice.h"
#include "reminders/reminder_debounce.h"
#include "support/manual_timers.h"
#include "support/memory_secret_store.h"
#include "support/scoped_clock.h"
#include "support/sqlite_write_lock.h"
#include "reminders/reminder_scheduler.h"
#include "reminders/reminders.h"
#include "sync/sync_exception.h"
#include "sync/sync_service.h"
#include "components/in_app_banner_model.h"
#include "components/top_toast.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace veyra;
using namespace veyra::test;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;

namespace {

// The order of precedence: the device code title wins over everything and gives a toast, even when
// flagged as a message. Next, a window in the background or hidden to the tray gives a system
// notification, board visible or not. What is left is in front: a message gives a banner unless
// the board already shows it, and other events give nothing.
TEST(CoupleEventPresentation, FollowsTheEventAndTheWindowState)
{
    using P = CoupleEventPresentation;
    // Taken from the code under test, since the title is what marks an event as a device code.
    const QString code = deviceCodeTitle();
    const QString other = QStringLiteral("TA 发来消息");
    struct Case {
        const char* name;
        QString title;
        bool isMessage;
        CoupleEventContext context;
        P expected;
    } const cases[] = {
        {"device code in front", code, false, {.foreground = true}, P::toast},
        {"device code hidden to tray", code, false, {.foreground = true, .hiddenToTray = true}, P::toast},
        {"device code in background", code, true, {}, P::toast},
        {"message in front", other, true, {.foreground = true}, P::banner},
        {"message while the board is shown", other, true, {.foreground = true, .boardVisible = true}, P::nothing},
        {"pairing event in front", other, false, {.foreground = true}, P::nothing},
        {"message hidden to tray", other, true, {.foreground = true, .hiddenToTray = true}, P::systemNotification},
        {"event in background", other, false, {}, P::systemNotification},
        {"message in background with the board", other, true, {.boardVisible = true}, P::systemNotification},
    };
    for (const Case& c : cases)
        EXPECT_EQ(presentationOf(c.title, c.isMessage, c.context), c.expected) << c.name;
}

TEST(CoupleEventPresentation, DeviceCodeToastNamesTheCodeAndItsLifetime)
{
    EXPECT_EQ(deviceCodeToast(QStringLiteral("482913")), QStringLiteral("设备确认码 482913（1 分钟内有效）"));
}

// The changes come at 0, 1, 2 and 3 seconds from both sources, so the single reschedule is due at
// 6 seconds. After 2999 ms more the time is 5.999 s and nothing has fired.
TEST(ReminderDebounce, BurstOfChangesGivesOneRescheduleAfterTheLast)
{
    ManualTimers timers;
    ReminderDebounce debounce(timers);
    QSignalSpy due(&debounce, &ReminderDebounce::rescheduleDue);
    debounce.storeChanged();
    timers.advance(1s);
    debounce.syncNotified(1000);
    timers.advance(1s);
    debounce.storeChanged();
    timers.advance(1s);
    debounce.syncNotified(2000);
    EXPECT_TRUE(debounce.isPending());
    timers.advance(2999ms);
    EXPECT_EQ(due.count(), 0) << "three seconds after the last, not the first";
    timers.advance(1ms);
    // A further hour with no change shows that the timer fires once and doesn't repeat.
    timers.advance(1h);
    EXPECT_EQ(due.count(), 1);
}

// The debounce compares each change time with the last one it was told, starting from 0. So 0 at
// the start is no change, while 5000 and a later return to 0 both are.
TEST(ReminderDebounce, SyncNotificationRestartsOnlyWhenThePartnerDataChanged)
{
    struct Case {
        const char* name;
        QList<qint64> notifications; // partner change times, 0 for no partner data
        bool pending;
    } const cases[] = {
        {"no partner data at start", {0}, false},
        {"first partner data after start", {5000}, true},
        {"same partner data again", {5000, 5000}, true},
        {"partner data gone", {5000, 0}, true},
    };
    ManualTimers timers;
    for (const Case& c : cases) {
        // A new debounce for each case, as the remembered change time must start from nothing.
        ReminderDebounce debounce(timers);
        for (const qint64 updatedAt : c.notifications)
            debounce.syncNotified(updatedAt);
        // For a repeated 5000 the pending state comes from the first notification and can't show
        // whether the second restarted it. That is why the part after the loop lets the timer fire
        // before repeating the time.
        EXPECT_EQ(debounce.isPending(), c.pending) << c.name;
    }

    // A repeated change time leaves a fired timer alone.
    ReminderDebounce debounce(timers);
    QSignalSpy due(&debounce, &ReminderDebounce::rescheduleDue);
    debounce.syncNotified(5000);
    timers.advance(ReminderDebounce::defaultDelay);
    ASSERT_EQ(due.count(), 1);
    debounce.syncNotified(5000);
    EXPECT_FALSE(debounce.isPending());
}

// ---- The wiring of the shared services

// The engine with its push debounce open to the tests.
class WiredSyncService : public SyncService {
public:
    using SyncService::SyncService;
    // A timer not created yet counts as not pending. This is the engine's own timer, which the
    // manual timers of the fixture don't move.
    [[nodiscard]] bool pushPending() const { return _pushTimer && _pushTimer->isActive(); }
};

// Members are built in declaration order and destroyed in reverse, so what others refer to comes
// first: the folder, then the stores, the engine and the reminders, and the wiring last.
class AppWiringTest : public ::testing::Test {
protected:
    AppWiringTest()
    {
        // The channel, the toast and the banners are reached through process-wide pointers, aimed
        // here at this fixture's members and cleared again in the destructor.
        WindowBridge::setChannel(&channel);
        TopToast::setCurrent(&toast);
        // Marks the toast as having a layer on screen to show it, as no QML does so here; the
        // banners get the same below.
        toast.setHosted(true);
        InAppBannerModel::setCurrent(&banners);
        banners.setHosted(true);
        // Set before load, and short: a save that can't succeed gives up within a fraction of a
        // second instead of holding up the test.
        store.setSaveRetryDelays({.ms = {0}, .finalFlushMs = 100});
        store.load(&prefs);
        reminders.initTimezones();
    }
    ~AppWiringTest() override
    {
        // Shut down while the members still live, then the global pointers are cleared. Tests that
        // have already called shutDown get a second call here, which has to be harmless.
        wiring.shutDown();
        TopToast::setCurrent(nullptr);
        InAppBannerModel::setCurrent(nullptr);
        WindowBridge::setChannel(nullptr);
    }

    // A session as sign-in leaves it, with every interval far beyond the test.
    void signIn()
    {
        // The session is split: the token lies in the secret store and the account id in the
        // preferences. The login check below needs init to have found them.
        secrets.values.insert(u"lm2_token"_s, u"token"_s);
        (void)prefs.setText(u"lm2_account_id"_s, u"a1"_s);
        // One hour keeps polls and the delayed push from running in real time during a test. Set
        // before init, so that timers started there already use it.
        for (std::chrono::milliseconds* interval :
             {&sync.intervals.pollForeground, &sync.intervals.pollBoardVisible, &sync.intervals.pollBackground,
              &sync.intervals.pollUnbound, &sync.intervals.pollOffline, &sync.intervals.pushDebounce})
            *interval = 1h;
        QCoro::waitFor(sync.init());
        ASSERT_TRUE(sync.isLoggedIn());
    }

    // The date is the fixture's today and the clock stands at 08:00, so a start at 09:00 or 10:00
    // is still ahead and can be queued.
    static PlanTask taskAt(const QString& id, const QString& start)
    {
        return PlanTask{.id = id, .title = u"交房租"_s, .date = u"2024-03-05"_s, .start = start};
    }

    // First member, so the folder outlives the stores that have files in it.
    QTemporaryDir root;
    // Fixes now at 08:00 on 5 March 2024, Shanghai time, so that dates in the tests don't depend
    // on the day or the zone they run in.
    ScopedClock clock{shanghaiTime(2024, 3, 5, 8, 0)};
    QString prefsPath = root.filePath(u"prefs.sqlite"_s);
    // A locked database is given up after 10 ms, which keeps the test with a competing writer
    // quick.
    PrefsStore prefs{prefsPath, PrefsOptions{.busyTimeoutMs = 10}};
    AppStore store{AttachmentFiles(root.filePath(u"docs"_s))};
    MemorySecretStore secrets;
    WiredSyncService sync{store, prefs, secrets, root.filePath(u"support"_s)};
    // Showing a reminder does nothing here; the tests look at the scheduler's queue.
    ReminderScheduler scheduler{prefs, [](const ScheduledReminder&) {}};
    Reminders reminders{prefs, scheduler};
    ManualTimers timers;
    TopToast toast{timers};
    InAppBannerModel banners{timers};
    MethodChannel channel{u"tessary/window"_s};
    // Answers on the fixture's channel and notes the methods called, so window calls can be
    // compared in order.
    RecordingWindowHost host{channel};
    QStringList routes;
    QList<CoupleEvent> notified;
    // The callbacks write to the two lists above, which are declared earlier and therefore outlive
    // the wiring.
    AppWiring wiring{store,
                     sync,
                     reminders,
                     {.routeHome = [this](const QString& route) { routes.append(route); },
                      .notifyOnce = [this](const CoupleEvent& event) { notified.append(event); }},
                     timers};
};

TEST_F(AppWiringTest, AStoreChangeMarksThePushAndReschedulesRemindersThreeSecondsAfterTheLastChange)
{
    signIn();
    wiring.connectListeners();
    AppData document;
    document.tasks = {taskAt(u"t1"_s, u"09:00"_s)};
    // Replacing the document notifies the store's listeners. The checks below don't wait, so the
    // dirty mark, the push timer and the reschedule are all due before this call returns.
    store.replaceData(document);
    EXPECT_TRUE(sync.dirty);
    EXPECT_TRUE(sync.pushPending()) << "the engine's own listener runs first";
    EXPECT_TRUE(wiring.reschedulePending());

    // The first change is at 0 s and the second at 2 s, so the reschedule moves from 3 s to 5 s.
    // The queue is still empty at 4.999 s and filled at 5 s.
    timers.advance(2s);
    document.tasks.append(taskAt(u"t2"_s, u"10:00"_s));
    store.replaceData(document);
    timers.advance(2999ms);
    EXPECT_TRUE(scheduler.queue().isEmpty()) << "the second change restarted the delay";
    timers.advance(1ms);
    // One entry for each of the two tasks.
    EXPECT_EQ(scheduler.queue().size(), 2) << "one reschedule with both changes";
    EXPECT_FALSE(wiring.reschedulePending());
}

TEST_F(AppWiringTest, SyncNotificationsRestartTheRescheduleOnlyForNewPartnerData)
{
    wiring.connectListeners();
    // The change time alone sets one notification apart from another; the milestone is the same
    // throughout and lies two days after the fixture's today.
    const auto partnerAt = [](qint64 updatedAt) {
        PartnerData partner{.accountId = u"p1"_s};
        partner.updatedAt = updatedAt;
        partner.data.milestones
            = {Milestone{.id = u"m"_s, .title = u"纪念日"_s, .date = u"2024-03-07"_s, .reminds = {1}}};
        return partner;
    };
    struct Case {
        const char* name;
        std::optional<qint64> partnerUpdatedAt; // none: no partner data
        bool restarts;
    } const cases[] = {
        {"no partner data at start", std::nullopt, false}, {"first partner data", 5000, true},
        {"the same partner data again", 5000, false},      {"newer partner data", 6000, true},
        {"partner data gone", std::nullopt, true},
    };
    for (const Case& c : cases) {
        sync.partner = c.partnerUpdatedAt ? std::optional(partnerAt(*c.partnerUpdatedAt)) : std::nullopt;
        sync.notifyListeners();
        EXPECT_EQ(wiring.reschedulePending(), c.restarts) << c.name;
        // Lets a restarted delay run out, so that the next case begins with nothing pending.
        // Otherwise the repeated 5000 would still look pending from the case before.
        timers.advance(3s);
    }

    // The partner's milestones are among the reminders of a reschedule.
    sync.partner = partnerAt(7000);
    sync.notifyListeners();
    timers.advance(3s);
    const QList<ScheduledReminder>& queue = scheduler.queue();
    // Title and body are searched together, so the test doesn't depend on which of them carries
    // the milestone's name.
    EXPECT_TRUE(std::any_of(queue.begin(), queue.end(),
                            [](const ScheduledReminder& r) { return (r.title + r.body).contains(u"纪念日"_s); }));
}

TEST_F(AppWiringTest, APartnerEventReachesTheToastTheBannerOrASystemNotification)
{
    wiring.connectListeners();
    sync.partnerAvatar = root.filePath(u"partner_avatar.jpg"_s);
    // A real file behind the avatar path, so that the path handed to the banner points to
    // something that exists.
    QFile avatar(sync.partnerAvatar);
    ASSERT_TRUE(avatar.open(QIODevice::WriteOnly) && avatar.write("jpeg") == 4);
    avatar.close();
    enum class Shown { toast, banner, notification, nothing };
    struct Case {
        const char* name;
        CoupleEvent event;
        bool foreground;
        bool hiddenToTray;
        bool boardVisible;
        Shown expected;
    } const cases[] = {
        {"code in front", {.title = u"设备确认码"_s, .body = u"482913"_s}, true, false, false, Shown::toast},
        {"code hidden to tray", {.title = u"设备确认码"_s, .body = u"482913"_s}, true, true, false, Shown::toast},
        {"message in front",
         {.title = u"TA"_s, .body = u"晚饭吃什么"_s, .isMessage = true},
         true,
         false,
         false,
         Shown::banner},
        {"message with the board shown",
         {.title = u"TA"_s, .body = u"嗯"_s, .isMessage = true},
         true,
         false,
         true,
         Shown::nothing},
        {"pairing event in front",
         {.title = u"绑定成功"_s, .body = u"开始同步了"_s},
         true,
         false,
         false,
         Shown::nothing},
        {"message hidden to tray",
         {.title = u"TA"_s, .body = u"在吗"_s, .isMessage = true},
         true,
         true,
         false,
         Shown::notification},
        {"event in the background",
         {.title = u"登录已过期"_s, .body = u"重新登录"_s},
         false,
         false,
         false,
         Shown::notification},
    };
    for (const Case& c : cases) {
        // Clears what the previous case put on screen, so a toast or banner seen below belongs to
        // this event.
        toast.hide();
        timers.advance(10s); // every banner has gone
        notified.clear();
        sync.setForeground(c.foreground);
        sync.setBoardVisible(c.boardVisible);
        sync.hiddenToTray = c.hiddenToTray;

        // The hook is set by connectListeners. Checked first, because calling an empty
        // std::function would throw and end the test without naming the case.
        ASSERT_TRUE(sync.onCoupleEvent) << c.name;
        sync.onCoupleEvent(c.event);

        // The three places are checked for each case, so an event shown in two of them fails as
        // surely as one shown in none.
        EXPECT_EQ(toast.shown(), c.expected == Shown::toast) << c.name;
        EXPECT_EQ(banners.rowCount(), c.expected == Shown::banner ? 1 : 0) << c.name;
        EXPECT_EQ(notified.size(), c.expected == Shown::notification ? 1 : 0) << c.name;
        if (c.expected == Shown::toast) {
            EXPECT_EQ(toast.text(), u"设备确认码 482913（1 分钟内有效）"_s) << c.name;
        }
        if (c.expected == Shown::notification) {
            // The notification gets the event whole, title and body unchanged, unlike the toast,
            // which joins the code with its lifetime.
            EXPECT_EQ(notified[0], c.event) << c.name;
        }
        if (c.expected == Shown::banner) {
            const QModelIndex row = banners.index(0);
            EXPECT_EQ(row.data(InAppBannerModel::BodyRole).toString(), c.event.body) << c.name;
            EXPECT_EQ(row.data(InAppBannerModel::AvatarPathRole).toString(), sync.partnerAvatar) << c.name;
            // A tap names the banner by its id, not by its row, so the id is read back from the
            // model.
            banners.tap(row.data(InAppBannerModel::BannerIdRole).toInt());
            // The routes aren't cleared between cases, so this also shows that no case before it
            // routed anything. A second case ending in a banner would need them cleared.
            EXPECT_EQ(routes, QStringList{u"couple_board"_s}) << "a banner tap opens the message board";
        }
    }
}

// The keyring answers the engine's first reads in its own time, before or after the window's first
// frame: the notice that secrets last for this run only waits for both, and is said once. It
// matters only to a person signed in: one who never signed in hears it when signing in.
TEST_F(AppWiringTest, TheKeyringNoticeShowsOnceTheWindowIsThereAndASignInCannotBeKept)
{
    enum class Later { nothing, signIn, keyringFails };
    struct Case {
        const char* name;
        bool keyringAtStart;
        bool signedIn; // by an earlier run, whose session waits in the preferences without a keyring
        bool answerBeforeWindow;
        Later later;
        bool expected;
    } const cases[] = {
        {"signed out, no keyring", false, false, true, Later::nothing, false},
        {"signed out, no keyring, then signing in", false, false, false, Later::signIn, true},
        {"signed in, no keyring, answered before the first frame", false, true, true, Later::nothing, true},
        {"signed in, no keyring, answered after the first frame", false, true, false, Later::nothing, true},
        {"a keyring that works, then signing in", true, false, false, Later::signIn, false},
        {"a keyring that fails later in the run, at a sign-in", true, false, true, Later::keyringFails, true},
    };
    for (const Case& c : cases) {
        toast.hide();
        // The fixture's stores are shared by the cases, so the keyring's contents and both session
        // keys in the preferences are reset before each one.
        secrets.available = c.keyringAtStart;
        secrets.values.clear();
        for (const QString& key : {u"lm2_token"_s, u"lm2_account_id"_s})
            (void)prefs.remove(key);
        if (c.signedIn) {
            (void)prefs.setText(u"lm2_token"_s, u"token"_s);
            (void)prefs.setText(u"lm2_account_id"_s, u"a1"_s);
        }
        // A new engine and a new notice for each case: the first reads and the one announcement
        // belong to a single run.
        WiredSyncService engine{store, prefs, secrets, root.filePath(u"support"_s)};
        int said = 0;
        SecretStorageNotice notice(engine, [&](const QString& text) {
            ++said;
            toast.show(text);
        });

        // Plays the two signals in either order. In both, the first alone must show nothing, since
        // the notice needs the keyring's answer and a window to show it in.
        if (c.answerBeforeWindow) {
            QCoro::waitFor(engine.init());
            EXPECT_FALSE(toast.shown()) << c.name << ": no toast layer before the first frame";
            notice.windowShown();
        } else {
            notice.windowShown();
            EXPECT_FALSE(toast.shown()) << c.name << ": the keyring has not answered yet";
            QCoro::waitFor(engine.init());
        }
        // A case signed in by an earlier run has its token in the preferences, so it counts as
        // logged in although the keyring is unavailable.
        ASSERT_EQ(engine.isLoggedIn(), c.signedIn) << c.name;
        if (c.later != Later::nothing) {
            EXPECT_FALSE(toast.shown()) << c.name;
            // A plain sign-in keeps the keyring as it was at the start; the failing case turns it
            // off now, after it had answered the first reads.
            secrets.available = c.later == Later::signIn ? c.keyringAtStart : false;
            // As a sign-in ends: the session is kept, then the screens hear of it.
            engine.token = u"t"_s;
            engine.accountId = u"a1"_s;
            // The session is written first and the listeners told afterwards. By then the engine
            // has met the refusal, which is what the notice speaks of.
            QCoro::waitFor(engine._persist());
            engine.notifyListeners();
        }

        EXPECT_EQ(toast.shown(), c.expected) << c.name;
        // Cases without a notice end here; the rest is about its text, its time on screen and its
        // not being repeated.
        if (!c.expected)
            continue;
        EXPECT_EQ(toast.text(), u"无法使用系统密钥环，登录状态只在本次运行中有效，下次打开需要重新登录"_s) << c.name;
        // The toast's whole time runs from when it is shown, not from the start of the run.
        timers.advance(std::chrono::milliseconds(TopToast::visibleMs) - 1ms);
        // With 1 ms of its time left the toast is still up. Had its time begun at the start of the
        // run, it could have gone by now.
        EXPECT_TRUE(toast.shown()) << c.name;
        engine.notifyListeners();
        // One more notification and one more secret to keep, which the unavailable keyring can't
        // take: the count must stay at 1.
        engine.journalKey = u"k"_s;
        QCoro::waitFor(engine._persist());
        EXPECT_EQ(said, 1) << c.name << ": said once per run";
    }
}

TEST_F(AppWiringTest, TrayAndWindowEventsMoveTheHiddenStateAndReachTheWindowHost)
{
    FakeTrayIcon tray;
    FakeWindowEffects effects;
    AutoStart autoStart(root.filePath(u"autostart"_s));
    WindowsShell shell(prefs, {.tray = tray, .effects = effects, .autoStart = autoStart});
    // Without a shell the wiring has no tray icon to give a tool tip, so this comes before the
    // first close.
    wiring.setShell(&shell);

    // closeRequested is a coroutine; waitFor turns the event loop until it has finished, so the
    // checks below see its end state.
    QCoro::waitFor(wiring.closeRequested());
    EXPECT_TRUE(sync.hiddenToTray);
    EXPECT_EQ(tray.toolTip, u"Veyra · 后台同步中"_s);
    // The route is taken on the first hide and the list stays at one entry after the second, so
    // the hint doesn't interrupt later closes.
    EXPECT_EQ(routes, QStringList{AppWiring::firstHideRoute}) << "the first hide shows where the setting is";

    wiring.showFromTray();
    EXPECT_FALSE(sync.hiddenToTray);
    EXPECT_EQ(tray.toolTip, u"Veyra"_s);

    QCoro::waitFor(wiring.closeRequested());
    EXPECT_EQ(routes.size(), 1) << "later hides route nothing";

    wiring.quitFromTray();
    // The whole list in order. The two closes have left no entry in it, so hiding asks nothing of
    // the recorded window methods.
    EXPECT_EQ(host.methods(), (QStringList{u"showFromTray"_s, u"quitApp"_s}));
}

TEST_F(AppWiringTest, TheLookFollowsTheShellsGlassFromItsFirstState)
{
    QList<bool> glass;
    // A second wiring over the same services, given just the glass callback; the other callbacks
    // stay empty and none is needed here.
    AppWiring wired(store, sync, reminders, {.glassChanged = [&glass](bool applied) { glass.append(applied); }},
                    timers);
    FakeTrayIcon tray;
    FakeWindowEffects effects;
    // Glass can be switched on only if the system offers an effect, so one is offered for the
    // first half of the test.
    effects.offered = {WindowEffect::transparent};
    AutoStart autoStart(root.filePath(u"autostart"_s));
    WindowsShell shell(prefs, {.tray = tray, .effects = effects, .autoStart = autoStart});
    wired.setShell(&shell);
    // The callback is called during setShell itself, so the look has a value before anything
    // changes.
    EXPECT_EQ(glass, QList<bool>{false}) << "the state before the shell applies anything";
    shell.setGlassEnabled(true);
    shell.setGlassEnabled(false);
    EXPECT_EQ(glass, (QList<bool>{false, true, false}));
    // With nothing offered the wish is on but the applied state stays false. The callback carries
    // the applied state, so no fourth entry appears.
    effects.offered.clear();
    shell.setGlassEnabled(true);
    EXPECT_EQ(glass, (QList<bool>{false, true, false})) << "switched on, but no effect could be applied";
}

TEST_F(AppWiringTest, ANotificationTapShowsAWindowHiddenInTheTrayAndRoutes)
{
    // The flag decides: with the window shown, a tap just routes; with it hidden, the window is
    // shown as well and the flag cleared.
    wiring.notificationTapped(u"plan"_s);
    EXPECT_EQ(routes, QStringList{u"plan"_s});
    EXPECT_TRUE(host.methods().isEmpty()) << "a shown window is left as it is";

    sync.hiddenToTray = true;
    wiring.notificationTapped(u"couple"_s);
    EXPECT_FALSE(sync.hiddenToTray);
    EXPECT_EQ(host.methods(), QStringList{u"showFromTray"_s});
    EXPECT_EQ(routes, (QStringList{u"plan"_s, u"couple"_s}));
}

TEST_F(AppWiringTest, TheQuitHookStopsTheEngineAndLeavesTheLastChangeDurable)
{
    signIn();
    wiring.connectListeners();
    store.addTask(u"2024-03-05"_s, u"退出前的改动"_s);
    // Quitting from the tray asks the window host to quit and saves nothing by itself as far as
    // this test relies on it; the save is checked through shutDown below.
    wiring.quitFromTray();
    ASSERT_EQ(host.methods(), QStringList{u"quitApp"_s});

    EXPECT_TRUE(wiring.shutDown());
    EXPECT_TRUE(sync.isDisposed()) << "no cycle starts after the last save";
    // Durable means that the change has reached the database, which the second store then confirms
    // from the file.
    EXPECT_EQ(store.saveState(), AppStore::SaveState::durable);
    // A second connection and a second store on the same file, so what is read back comes from
    // disk and not from the first store's memory.
    PrefsStore reopened(prefsPath);
    AppStore again(AttachmentFiles(root.filePath(u"docs"_s)));
    again.load(&reopened);
    // Asserted, not just expected, because the next line reads the first task.
    ASSERT_EQ(again.data().tasks.size(), 1);
    EXPECT_EQ(again.data().tasks[0].title, u"退出前的改动"_s);
}

TEST_F(AppWiringTest, TheQuitHookReportsChangesItCouldNotSave)
{
    {
        // Holds the database's write lock until the inner block ends, so the store's save meets a
        // busy database and runs out of retries.
        SqliteWriteLock otherWriter(prefsPath);
        ASSERT_TRUE(otherWriter.held());
        store.addTask(u"2024-03-05"_s, u"写不进去"_s);
        // False is the report that changes are still unsaved, which matches the failing save state
        // below.
        EXPECT_FALSE(wiring.shutDown());
        EXPECT_EQ(store.saveState(), AppStore::SaveState::failing);
    }
    EXPECT_TRUE(wiring.shutDown()) << "a second quit signal changes nothing";
}

TEST_F(AppWiringTest, TheForegroundReportReachesTheEngine)
{
    // Goes to shown and back again, so a report that got stuck at either value would fail.
    for (const bool shown : {false, true, false}) {
        wiring.applicationShown(shown);
        EXPECT_EQ(sync.isForeground(), shown);
    }
}

// ---- After the first frame

TEST(PostFrameSteps, RouteTheLaunchAndOfferYesterdayAtOnceAndCheckForUpdatesLaterWhileTheShellIsThere)
{
    struct Case {
        const char* name;
        bool shellMounted;
        QStringList expected;
    } const cases[] = {
        {"shell shown", true, {u"launch"_s, u"yesterday"_s, u"update"_s}},
        {"shell gone", false, {u"launch"_s, u"yesterday"_s}},
    };
    for (const Case& c : cases) {
        // Timers and steps of its own for each case, so neither time nor entries carry over.
        ManualTimers timers;
        QStringList steps;
        PostFrameSteps postFrame({.routePendingLaunch = [&] { steps.append(u"launch"_s); },
                                  .offerYesterday = [&] { steps.append(u"yesterday"_s); },
                                  .shellMounted = [&] { return c.shellMounted; },
                                  .checkForUpdate = [&] { steps.append(u"update"_s); }},
                                 timers);
        postFrame.firstFrameShown();
        const QStringList atOnce{u"launch"_s, u"yesterday"_s};
        // The launch route and the offer run inside firstFrameShown, in this order, before any
        // time has passed.
        EXPECT_EQ(steps, atOnce) << c.name;
        timers.advance(PostFrameSteps::updateCheckDelay - 1ms);
        EXPECT_EQ(steps, atOnce) << c.name;
        timers.advance(1ms);
        // A repeated first-frame signal, followed by an hour: the lists still hold each step once,
        // so the second call starts nothing.
        postFrame.firstFrameShown();
        timers.advance(1h);
        EXPECT_EQ(steps, c.expected) << c.name;
    }
}

// The check is skipped when it's switched off or no server is configured. A preference that was
// never set counts as on, and a reply is handed on only when it says there is an update.
TEST(StartupUpdateCheck, AsksOncePerRunWhenSwitchedOnAndHandsOnANewVersion)
{
    struct Case {
        const char* name;
        std::optional<bool> autoUpdate; // none: never set
        bool serverConfigured;
        std::optional<QVariantMap> reply;
        bool fails;
        int expectedChecks;
        bool expectedUpdate;
    } const cases[] = {
        {"on by default", std::nullopt, true, QVariantMap{{u"update"_s, true}, {u"latest"_s, u"5.17.0"_s}}, false, 1,
         true},
        {"switched off", false, true, QVariantMap{{u"update"_s, true}}, false, 0, false},
        {"no server", true, false, QVariantMap{{u"update"_s, true}}, false, 0, false},
        {"up to date", true, true, QVariantMap{{u"update"_s, false}}, false, 1, false},
        {"not an answer", true, true, std::nullopt, false, 1, false},
        {"check failed", true, true, std::nullopt, true, 1, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir root;
        PrefsStore prefs(root.filePath(u"prefs.sqlite"_s));
        // Left unwritten for the default case, so that it's really the missing preference that is
        // read.
        if (c.autoUpdate)
            (void)prefs.setFlag(prefsKeys::autoUpdate, *c.autoUpdate);
        int checks = 0;
        QList<QVariantMap> updates;
        // Stands in for the request to the server. It counts before it may throw, so a failed
        // check still counts as one made.
        const auto check = [&](QString version) -> QCoro::Task<std::optional<QVariantMap>> {
            ++checks;
            EXPECT_EQ(version, u"5.16.28"_s);
            if (c.fails)
                throw SyncException(u"网络不可用"_s, SyncErrorKind::network, true);
            co_return c.reply;
        };
        StartupUpdateCheck startupCheck(
            prefs, c.serverConfigured, u"5.16.28"_s, [&](const QVariantMap& reply) { updates.append(reply); }, check);
        QCoro::waitFor(startupCheck.runOnce());
        // The second call must not ask again, even after a failure or a reply that was no answer:
        // the expected count stays at 1 or 0.
        QCoro::waitFor(startupCheck.runOnce());
        EXPECT_EQ(checks, c.expectedChecks) << c.name;
        EXPECT_EQ(updates.size(), c.expectedUpdate ? 1 : 0) << c.name;
        // Done is also true where no check was made, so it means that this run has nothing more to
        // ask, not that a server replied.
        EXPECT_TRUE(startupCheck.done()) << c.name;
        // Lets pending writes finish before the temporary folder is removed at the end of this
        // pass.
        prefs.waitForWrites();
    }
}

} // namespace
