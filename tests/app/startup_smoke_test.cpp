// The real start-up sequence, offscreen in a home of its own: what only its wiring can connect.
#include "app/app_startup.h"
#include "app/first_frame_probe.h"
#include "components/layout_check.h"
#include "data/app_store.h"
#include "data/prefs/theme_store.h"
#include "desktop/window_bridge.h"
#include "desktop/windows_shell.h"
#include "partner/partner_comments.h"
#include "sync/notify.h"
#include "sync/sync_service.h"
#include "theme/app_services.h"
#include "theme/theme.h"
#include "util/clock.h"
#include "util/dates.h"
#include "util/today_source.h"

#include <QApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <openssl/crypto.h>

using namespace veyra;
using namespace Qt::StringLiterals;

namespace {

// Upper bound for the waits of this test, three minutes. The QTRY macros poll and return as soon
// as their condition holds, so a slow machine gets time while a passing run doesn't wait it out.
constexpr int generousMs = 180'000;

// Warnings that QML wrote (binding loops, TypeErrors, ReferenceErrors) name the file they come from.
QStringList& qmlWarnings()
{
    // Shared by the message handler, a plain function without access to the test object, and
    // cleanupTestCase, which reads it at the end.
    static QStringList warnings;
    return warnings;
}

// Whatever handler was installed before initTestCase put the recorder in front. The recorder
// passes messages on to it, and cleanupTestCase puts it back.
QtMessageHandler previousHandler = nullptr;

// Keeps a copy of messages that name a QML file and forwards each message unchanged, recorded or
// not, so the normal test output loses nothing. Collecting instead of failing at once lets one
// check at the end cover the start-up and the tests together.
void recordQmlWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type >= QtWarningMsg && (message.contains("qrc:/"_L1) || message.contains(".qml"_L1)))
        qmlWarnings().append(message);
    previousHandler(type, context, message);
}

// Depth-first search of the visual tree, the item itself first, then its children in order; the
// first match wins and null means none. It follows childItems rather than QObject children because
// a visual parent need not be the QObject parent. The dialogs below are looked up with findChild
// instead.
QQuickItem* findItem(QQuickItem* item, const QString& objectName)
{
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, objectName))
            return found;
    return nullptr;
}

} // namespace

// One application is started in initTestCase and shared by the tests, which QtTest runs in the
// order they are declared. A test that hides the window, pushes a page or moves the clock
// therefore has to put that back for those after it.
class StartupSmokeTest : public QObject {
    Q_OBJECT

public:
    // `startedAtNs`: the start of main, from which the first-frame log is timed.
    explicit StartupSmokeTest(std::int64_t startedAtNs) : _startedAtNs(startedAtNs) {}

private slots:
    void initTestCase()
    {
        // Installed before AppStartup exists, so warnings from loading the first QML are recorded
        // too.
        previousHandler = qInstallMessageHandler(&recordQmlWarnings);
        _startup = std::make_unique<AppStartup>(_startedAtNs);
        // Connected before run is called, because a coroutine may get as far as emitting the
        // signal before it first suspends.
        connect(_startup.get(), &AppStartup::started, this, [this] { _started = true; });
        // The task is kept, not awaited: the event loop turned by the wait below drives it on. If
        // this function fails, QtTest skips the tests, which is why they use _window without a
        // check.
        _running.emplace(_startup->run());
        QTRY_VERIFY_WITH_TIMEOUT(_started, generousMs);
        // value(0) gives null for an empty list, where an index would assert, so a root that
        // failed to load ends in the QVERIFY below.
        _window = qobject_cast<QQuickWindow*>(_startup->engine()->rootObjects().value(0));
        QVERIFY(_window);
    }

    void theDayViewsPartnerRowsHaveACommentSource()
    {
        QQuickItem* dayView = findItem(_window->contentItem(), u"dayView"_s);
        QVERIFY(dayView);
        // The cast gives null for a missing property, an unset one or another type, so one check
        // covers these.
        QVERIFY(qvariant_cast<PartnerComments*>(dayView->property("partnerComments")));
    }

    void theLookTakesTheShellsGlassState()
    {
        QVERIFY(_startup->theme());
        // Compared with the shell's own state rather than a fixed value, so the test holds whether
        // or not glass could be applied on this machine.
        QCOMPARE(_startup->theme()->glassEnabled(), _startup->shell()->glassEnabled());
    }

    // The home shell as it settles after the start, narrow and wide: nothing a person could not
    // read or reach.
    void theHomeShellPassesTheLayoutCheck_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("narrow") << QSize(400, 800);
        QTest::newRow("wide") << QSize(1280, 800);
    }
    void theHomeShellPassesTheLayoutCheck()
    {
        QFETCH(QSize, size);
        _window->resize(size);
        // A resize takes effect through the event loop. Without this wait the check could pass on
        // the layout of the previous size.
        QTRY_COMPARE_WITH_TIMEOUT(_window->contentItem()->size(), QSizeF(size), generousMs);
        // Repeated until the list of problems is empty, since bindings and layouts may need some
        // turns to settle. The problems still left are joined one to a line for the failure
        // message.
        QTRY_VERIFY2_WITH_TIMEOUT(LayoutCheck::inspect(*_window).isEmpty(),
                                  qPrintable(LayoutCheck::inspect(*_window).join(u'\n')), generousMs);
    }

    // A page pushed over the home shell starts below the caption, which stays to move and close
    // the window by.
    void aPushedPageLeavesTheCaptionInView()
    {
        QQuickItem* caption = findItem(_window->contentItem(), u"windowsTitleBar"_s);
        QQuickItem* navigator = findItem(_window->contentItem(), u"rootNavigator"_s);
        QVERIFY(caption && navigator);
        QQuickItem* shell = findItem(navigator, u"homeShell"_s);
        QVERIFY(shell);
        // The method is called by name, and invokeMethod returns false when no such method takes a
        // string, so a renamed handler fails here and not in the wait for the page.
        QVERIFY(QMetaObject::invokeMethod(shell->property("controller").value<QObject*>(), "handleRoute",
                                          Q_ARG(QString, u"archive"_s)));
        // Depth 2 is the home shell plus the archive page on top of it.
        QTRY_COMPARE_WITH_TIMEOUT(navigator->property("depth").toInt(), 2, generousMs);
        auto* page = navigator->property("currentItem").value<QQuickItem*>();
        QVERIFY(page);
        QVERIFY(caption->isVisible());
        // The page's top left corner in window coordinates: its y equals the caption's height when
        // the page begins right where a caption at the top ends.
        QCOMPARE(page->mapToScene(QPointF(0, 0)).y(), caption->height());
        // Goes back to the home shell alone, depth 1, the state the next tests expect.
        QVERIFY(QMetaObject::invokeMethod(page, "backRequested"));
        QTRY_COMPARE_WITH_TIMEOUT(navigator->property("depth").toInt(), 1, generousMs);
    }

    void aNotificationTapShowsAWindowHiddenInTheTray()
    {
        // Hidden to the tray has two halves, the window's visibility and the engine's flag. Both
        // are set by hand here, and the tap has to undo both.
        _window->hide();
        _startup->services()->sync()->hiddenToTray = true;
        Notify::instance().tapHandler(u"plan"_s);
        QTRY_VERIFY_WITH_TIMEOUT(_window->isVisible(), generousMs);
        QVERIFY(!_startup->services()->sync()->hiddenToTray);
    }

    // The question before a quit that would lose changes listens to the guard of the quit.
    void theQuitDialogFollowsTheQuitGuard()
    {
        auto* guard = _window->property("quitGuard").value<QObject*>();
        QVERIFY(guard);
        QCOMPARE(guard->metaObject()->className(), "veyra::QuitGuard");
        auto* dialog = _window->findChild<QObject*>(u"quitDialog"_s);
        QVERIFY(dialog);
        // The same object, not merely one of the same type: a second guard would leave the dialog
        // deaf to the real quit.
        QCOMPARE(dialog->property("guard").value<QObject*>(), guard);
    }

    // Left open overnight: the next morning's first look at the clock moves the plan tab to the
    // new today and offers what yesterday left undone; the clock set back again moves it back.
    void theNextMorningOffersWhatYesterdayLeftUndone()
    {
        // Read before the clock is replaced, so later dates are counted from the real today.
        const QDate day = today();
        (void)_startup->services()->store()->addTask(dateKey(day), u"昨晚没做完"_s);
        QQuickItem* planPage = findItem(_window->contentItem(), u"planPage"_s);
        QVERIFY(planPage);
        QObject* plan = planPage->property("controller").value<QObject*>();
        QVERIFY(plan);
        // A local clock handed over by pointer: the current clock has to be reset to null before
        // this one goes out of scope.
        ManualClock nextMorning(QDateTime(day.addDays(1), QTime(9, 0), Clock::current().zone()));
        Clock::setCurrent(&nextMorning);
        TodaySource::current().recheck();

        // Compared without waiting: recheck has to move the plan tab before it returns, while the
        // dialog may appear some turns later.
        QCOMPARE(plan->property("dayKey").toString(), dateKey(day.addDays(1)));
        QObject* dialog = nullptr;
        // The assignment inside the condition keeps the dialog found by the last poll for the
        // lines below.
        QTRY_VERIFY_WITH_TIMEOUT((dialog = _window->findChild<QObject*>(u"yesterdayDialog"_s)), generousMs);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), generousMs);
        QObject* offer = dialog->property("controller").value<QObject*>();
        QCOMPARE(offer->property("title").toString(), u"昨天还有 1 项没完成"_s);

        Clock::setCurrent(nullptr);
        TodaySource::current().recheck();
        QCOMPARE(plan->property("dayKey").toString(), dateKey(day));
        // A QPointer turns null when its object is destroyed, so the wait below lasts until the
        // dialog is gone and the next test's count of dialogs starts at zero.
        QPointer<QObject> shown(dialog);
        QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
        QTRY_VERIFY_WITH_TIMEOUT(!shown, generousMs);
    }

    // Left open two more nights: the second night's offer waits for the open dialog to be
    // answered instead of stacking on it, then names the day that is yesterday by then.
    void twoNightsUnderAnOpenOfferShowOneDialogAtATime()
    {
        // With today as the 1st, the tasks fall on the 3rd and 4th. The clock first shows the 4th,
        // offering the 3rd; then the 5th, when the 4th is yesterday.
        const QDate day = today();
        AppStore* store = _startup->services()->store();
        (void)store->addTask(dateKey(day.addDays(2)), u"第三天没做完"_s);
        (void)store->addTask(dateKey(day.addDays(3)), u"第四天没做完"_s);
        // Collects every match, unlike findChild, so a stacked second dialog would show up as a
        // size of 2.
        const auto dialogs = [this] { return _window->findChildren<QObject*>(u"yesterdayDialog"_s); };
        ManualClock night(QDateTime(day.addDays(3), QTime(9, 0), Clock::current().zone()));
        Clock::setCurrent(&night);
        TodaySource::current().recheck();
        QTRY_COMPARE_WITH_TIMEOUT(dialogs().size(), 1, generousMs);
        QPointer<QObject> first(dialogs().front());
        QTRY_VERIFY_WITH_TIMEOUT(first->property("opened").toBool(), generousMs);

        // The clock already in use is moved on, so it needs no second setCurrent, just another
        // recheck.
        night.setNow(QDateTime(day.addDays(4), QTime(9, 0), Clock::current().zone()));
        TodaySource::current().recheck();
        QObject* offer = first->property("controller").value<QObject*>();
        // The open offer is still about the same day, but that day is no longer yesterday, so its
        // title switches to the date.
        QCOMPARE(offer->property("title").toString(), monthDay(day.addDays(2)) + u"还有 1 项没完成"_s);
        QCOMPARE(dialogs().size(), 1);

        QVERIFY(QMetaObject::invokeMethod(first, "close"));
        // Wait for the first dialog to be destroyed before counting, or it could itself satisfy
        // the count of 1 meant for its successor.
        QTRY_VERIFY_WITH_TIMEOUT(!first, generousMs);
        QTRY_COMPARE_WITH_TIMEOUT(dialogs().size(), 1, generousMs);
        QPointer<QObject> next(dialogs().front());
        QTRY_VERIFY_WITH_TIMEOUT(next->property("opened").toBool(), generousMs);
        offer = next->property("controller").value<QObject*>();
        QCOMPARE(offer->property("title").toString(), u"昨天还有 1 项没完成"_s);

        Clock::setCurrent(nullptr);
        TodaySource::current().recheck();
        QVERIFY(QMetaObject::invokeMethod(next, "close"));
        QTRY_VERIFY_WITH_TIMEOUT(!next, generousMs);
    }

    // Last: it replaces the window host's handler with a recording one.
    void theWindowHostHearsTheCaptionColours()
    {
        QVariantList themes;
        WindowBridge::channel().setHostHandler(
            [&themes](QString method, QVariant argument) -> QCoro::Task<MethodResult> {
                // Other calls are answered with success as well but not kept, so callers awaiting
                // the host still go on.
                if (method == u"setTheme"_s)
                    themes.append(argument);
                co_return MethodResult::success(true);
            });
        ThemeStore* themeStore = _startup->services()->themeStore();
        // Flipped from its present value, so there is a change to report whichever mode the start
        // left.
        themeStore->setDarkMode(!themeStore->darkMode());
        QTRY_VERIFY_WITH_TIMEOUT(!themes.isEmpty(), generousMs);
        const QVariantMap theme = themes.last().toMap();
        const Theme* look = _startup->theme();
        QCOMPARE(theme.value(u"dark"_s).toBool(), look->dark());
        // The colour is an unsigned 32-bit ARGB value. Opaque black, 0xFF000000, is 4278190080 and
        // exceeds a signed int, hence the comparison in 64 bits.
        QCOMPARE(theme.value(u"caption"_s).toLongLong(), qint64(look->surface().rgba()));
    }

    void cleanupTestCase()
    {
        // Compared with an empty list instead of testing for emptiness, so a failure prints what
        // differs.
        QCOMPARE(qmlWarnings(), QStringList());
        qInstallMessageHandler(previousHandler);
    }

private:
    const std::int64_t _startedAtNs;
    std::unique_ptr<AppStartup> _startup;
    // Declared after _startup and so destroyed before it: the coroutine goes before the object it
    // runs in.
    std::optional<QCoro::Task<void>> _running;
    QQuickWindow* _window = nullptr;
    bool _started = false;
};

int main(int argc, char** argv)
{
    // Taken before anything else in main, so the time spent constructing QApplication is counted
    // in.
    const std::int64_t startedAtNs = FirstFrameProbe::steadyNowNs();
    // Keeps OpenSSL from registering its own cleanup at exit. The option counts only in the first
    // initialisation, so this call has to precede other use of the library.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    // A home of its own: the start-up reads and writes the user's folders.
    QTemporaryDir home;
    // Set before QApplication and the start-up, so that paths are looked up in the temporary
    // folder from the first.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + u"/data"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + u"/cache"_s).toUtf8());
    QApplication application(argc, argv);
    // Declared last, so it's destroyed first, while the application object and the temporary home
    // still exist.
    StartupSmokeTest test(startedAtNs);
    return QTest::qExec(&test, argc, argv);
}

#include "startup_smoke_test.moc"
