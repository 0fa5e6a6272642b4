// The desktop's services over a private session bus that starts nothing on demand: each one
// missing, refusing every call, or answering late, and the session bus missing as a whole. No
// facility may crash or wait without end, and each says when it could not do its work.
#include "platform/desktop_notifications.h"
#include "platform/desktop_share.h"
#include "platform/keychain_secret_store.h"
#include "platform/tray_icon.h"
#include "support/fake_bus_service.h"
#include "support/qt_printers.h"
#include "support/wait_until.h"

#include <QApplication>
#include <QClipboard>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

using Manner = FakeBusService::Manner;

// How the service is on the bus in one case: missing, or in a manner; a held call is let go in
// `lateManner` once the caller waits.
struct Presence {
    const char* name;
    std::optional<Manner> manner;
    Manner lateManner = Manner::refuse;
};

const Presence missing{"missing"};
const Presence refusing{"refusing", Manner::refuse};
const Presence answering{"answering", Manner::answer};
const Presence lateAnswering{"answering late", Manner::hold, Manner::answer};
const Presence lateRefusing{"refusing late", Manner::hold, Manner::refuse};

[[nodiscard]] bool sessionBusUp() { return QDBusConnection::sessionBus().isConnected(); }

// The service of the case on the bus, or nothing when it is missing.
std::unique_ptr<FakeBusService> serve(const Presence& presence, const QString& service, const QString& path,
                                      FakeBusService::Answer answer = {})
{
    if (!presence.manner)
        return nullptr;
    auto fake = std::make_unique<FakeBusService>(service, path, *presence.manner, std::move(answer));
    EXPECT_TRUE(fake->start());
    return fake;
}

// Lets the held call go once the task waits for it; a task with nothing held is left alone.
template <typename T>
T finish(QCoro::Task<T> task, FakeBusService* fake, const Presence& presence)
{
    if (fake && presence.manner == Manner::hold) {
        EXPECT_TRUE(waitUntil([&] { return !fake->calls().isEmpty(); }));
        EXPECT_FALSE(task.isReady()) << "the caller waits for the answer";
        fake->letHeldGo(presence.lateManner);
    }
    return QCoro::waitFor(std::move(task));
}

// Where the share opens a folder, instead of a file manager.
class FolderOpenings : public QObject {
    Q_OBJECT
public:
    FolderOpenings() { QDesktopServices::setUrlHandler(u"file"_s, this, "open"); }
    ~FolderOpenings() override { QDesktopServices::unsetUrlHandler(u"file"_s); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class DesktopShareOverTheBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("a picture");
        QGuiApplication::clipboard()->clear();
    }

    [[nodiscard]] bool onClipboard() const
    {
        const QMimeData* content = QGuiApplication::clipboard()->mimeData();
        return content && content->urls() == QList<QUrl>{QUrl::fromLocalFile(picture)};
    }

    QTemporaryDir folder;
    const QString picture = folder.filePath(u"card.png"_s);
    FolderOpenings openings;
};

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;

TEST_F(DesktopShareOverTheBus, AFileGoesToThePortalThatTakesItElseToTheClipboard)
{
    if (!sessionBusUp())
        GTEST_SKIP() << "no session bus";
    const auto request = [](const QDBusMessage&) {
        return QVariantList{QVariant::fromValue(QDBusObjectPath(u"/org/freedesktop/portal/desktop/request/1"_s))};
    };
    struct Case {
        Presence portal;
        ShareRoute route;
    } const cases[] = {
        {missing, ShareRoute::clipboard},    {refusing, ShareRoute::clipboard},     {answering, ShareRoute::portal},
        {lateAnswering, ShareRoute::portal}, {lateRefusing, ShareRoute::clipboard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.portal.name);
        QGuiApplication::clipboard()->clear();
        const std::unique_ptr<FakeBusService> portal = serve(c.portal, portalService, portalPath, request);

        const ShareOutcome outcome
            = finish(DesktopShare::current().shareFile(picture, u"image/png"_s), portal.get(), c.portal);
        EXPECT_EQ(outcome.route, c.route);
        EXPECT_EQ(onClipboard(), c.route == ShareRoute::clipboard);
        if (portal) {
            EXPECT_EQ(portal->calls().constFirst().member(), u"OpenFile"_s);
        }
    }
}

// The page that shared may be gone when the portal answers: the share ends on its own.
TEST_F(DesktopShareOverTheBus, AShareNobodyWaitsForAnyMoreEndsWhenThePortalAnswersLate)
{
    if (!sessionBusUp())
        GTEST_SKIP() << "no session bus";
    FakeBusService portal(portalService, portalPath, Manner::hold);
    ASSERT_TRUE(portal.start());
    {
        QCoro::Task<ShareOutcome> abandoned = DesktopShare::current().shareFile(picture, u"image/png"_s);
        ASSERT_TRUE(waitUntil([&] { return !portal.calls().isEmpty(); }));
    }
    portal.letHeldGo(Manner::refuse);
    EXPECT_TRUE(waitUntil([&] { return onClipboard(); })) << "the refusal still sends the file to the clipboard";
}

TEST_F(DesktopShareOverTheBus, WithoutASessionBusAFileGoesToTheClipboard)
{
    if (sessionBusUp())
        GTEST_SKIP() << "a session bus is up";
    const ShareOutcome outcome = QCoro::waitFor(DesktopShare::current().shareFile(picture, u"image/png"_s));
    EXPECT_EQ(outcome.route, ShareRoute::clipboard);
    EXPECT_TRUE(onClipboard());
    EXPECT_EQ(openings.urls, QList<QUrl>{QUrl::fromLocalFile(folder.path())});
}

const QString notificationService = u"org.freedesktop.Notifications"_s;
const QString notificationPath = u"/org/freedesktop/Notifications"_s;
constexpr uint shownId = 7;

FakeBusService::Answer notificationAnswer()
{
    return [](const QDBusMessage& call) -> QVariantList {
        if (call.member() == u"Notify"_s)
            return {QVariant::fromValue(shownId)};
        return {u"fake"_s, u"test"_s, u"1"_s, u"1.2"_s};
    };
}

TEST(DesktopNotificationsOverTheBus, ANotificationIsShownOnlyByAServerThatTakesIt)
{
    if (!sessionBusUp())
        GTEST_SKIP() << "no session bus";
    struct Case {
        Presence server;
        bool shown;
    } const cases[] = {
        {missing, false}, {refusing, false}, {answering, true}, {lateAnswering, true}, {lateRefusing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server.name);
        const std::unique_ptr<FakeBusService> server
            = serve(c.server, notificationService, notificationPath, notificationAnswer());
        DesktopNotifications notifications(QDBusConnection::sessionBus());
        EXPECT_TRUE(notifications.connectToServer());

        EXPECT_EQ(finish(notifications.serverAnswers(), server.get(), c.server), c.shown);
        if (server)
            server->letHeldGo(*c.server.manner);
        const std::optional<uint> id = finish(notifications.show(0, u"标题"_s, u"正文"_s), server.get(), c.server);
        EXPECT_EQ(id, c.shown ? std::optional<uint>(shownId) : std::nullopt);
    }
}

// Notifications live as long as the program, but the one that sent may go first at quit.
TEST(DesktopNotificationsOverTheBus, ANotificationWhoseSenderIsGoneEndsWhenTheServerAnswersLate)
{
    if (!sessionBusUp())
        GTEST_SKIP() << "no session bus";
    FakeBusService server(notificationService, notificationPath, Manner::hold, notificationAnswer());
    ASSERT_TRUE(server.start());
    auto notifications = std::make_unique<DesktopNotifications>(QDBusConnection::sessionBus());
    QCoro::Task<std::optional<uint>> shown = notifications->show(0, u"标题"_s, u"正文"_s);
    ASSERT_TRUE(waitUntil([&] { return !server.calls().isEmpty(); }));
    notifications.reset();

    server.letHeldGo(Manner::answer);
    EXPECT_EQ(QCoro::waitFor(std::move(shown)), std::optional<uint>(shownId));
}

TEST(DesktopNotificationsOverTheBus, WithoutASessionBusNothingIsShown)
{
    if (sessionBusUp())
        GTEST_SKIP() << "a session bus is up";
    DesktopNotifications notifications(QDBusConnection::sessionBus());
    EXPECT_FALSE(notifications.connectToServer());
    EXPECT_FALSE(QCoro::waitFor(notifications.serverAnswers()));
    EXPECT_EQ(QCoro::waitFor(notifications.show(0, u"标题"_s, u"正文"_s)), std::nullopt);
}

const QString keyringService = u"org.freedesktop.secrets"_s;
const QString keyringPath = u"/org/freedesktop/secrets"_s;
constexpr std::chrono::seconds keyringPatience{2};

// Every outcome of a keyring that does not work: the secret is not there to read, and neither a
// write nor a removal is taken.
void expectNothingKept(KeychainSecretStore& secrets)
{
    EXPECT_TRUE(QCoro::waitFor(secrets.read(u"lm2_token"_s)).isUnavailable());
    EXPECT_FALSE(QCoro::waitFor(secrets.write(u"lm2_token"_s, u"secret"_s)).ok());
    EXPECT_FALSE(QCoro::waitFor(secrets.remove(u"lm2_token"_s)).ok());
}

TEST(KeyringOverTheBus, AKeyringThatIsMissingRefusesOrAnswersTooLateKeepsNothing)
{
    if (!sessionBusUp())
        GTEST_SKIP() << "no session bus";
    for (const Presence& keyring : {missing, refusing, lateRefusing}) {
        SCOPED_TRACE(keyring.name);
        const std::unique_ptr<FakeBusService> fake = serve(keyring, keyringService, keyringPath);
        KeychainSecretStore secrets(u"Veyra test"_s, keyringPatience);
        expectNothingKept(secrets);
        if (fake) {
            // The calls given up on are refused, the next ones at once: the store's jobs end.
            fake->letHeldGo(Manner::refuse);
            expectNothingKept(secrets);
        }
    }
}

TEST(KeyringOverTheBus, WithoutASessionBusNothingIsKept)
{
    if (sessionBusUp())
        GTEST_SKIP() << "a session bus is up";
    KeychainSecretStore secrets(u"Veyra test"_s, keyringPatience);
    expectNothingKept(secrets);
}

const QString trayWatcherService = u"org.kde.StatusNotifierWatcher"_s;
const QString trayWatcherPath = u"/StatusNotifierWatcher"_s;
const QList<TrayMenuEntry> trayMenu{{u"show"_s, u"打开Veyra"_s}, {}, {u"quit"_s, u"退出"_s}};

// A tray host's watcher: a host is there, and items register with it.
const QString trayWatcherInterface = uR"(<interface name="org.kde.StatusNotifierWatcher">
  <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
  <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
  <property name="ProtocolVersion" type="i" access="read"/>
</interface>)"_s;

FakeBusService::Answer trayWatcherAnswer()
{
    return [](const QDBusMessage& call) -> QVariantList {
        if (call.member() == u"Get"_s)
            return {QVariant::fromValue(
                QDBusVariant(call.arguments().value(1) == u"ProtocolVersion"_s ? QVariant(0) : QVariant(true)))};
        return {};
    };
}

// The labels of a menu's layout as the com.canonical.dbusmenu interface sends it: an item is
// (id, properties, children), each child an item in a variant.
void collectLabels(const QDBusArgument& item, QStringList& labels)
{
    int id = 0;
    QVariantMap properties;
    item.beginStructure();
    item >> id >> properties;
    if (const QString label = properties.value(u"label"_s).toString(); !label.isEmpty())
        labels.append(label);
    item.beginArray();
    while (!item.atEnd()) {
        QDBusVariant child;
        item >> child;
        collectLabels(child.variant().value<QDBusArgument>(), labels);
    }
    item.endArray();
    item.endStructure();
}

// A call to the program's own objects, which only its event loop answers.
QDBusMessage callAndWait(const QDBusMessage& call)
{
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call);
    EXPECT_TRUE(waitUntil([&] { return pending.isFinished(); }));
    return pending.reply();
}

// The icon's registration with the watcher, once it came.
std::optional<QDBusMessage> registrationOf(const FakeBusService& watcher)
{
    const QList<QDBusMessage> calls = watcher.calls();
    const auto found = std::find_if(calls.cbegin(), calls.cend(), [](const QDBusMessage& call) {
        return call.member() == u"RegisterStatusNotifierItem"_s;
    });
    return found == calls.cend() ? std::nullopt : std::optional<QDBusMessage>(*found);
}

class TrayOverTheBus : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QImage(16, 16, QImage::Format_ARGB32).save(iconPath)); }

    QTemporaryDir folder;
    const QString iconPath = folder.filePath(u"tray.png"_s);
};

TEST_F(TrayOverTheBus, WithoutAHostTheIconSaysSoAndTakesEveryCall)
{
    for (const Presence& watcher : {missing, refusing}) {
        SCOPED_TRACE(watcher.name);
        const std::unique_ptr<FakeBusService> fake
            = sessionBusUp() ? serve(watcher, trayWatcherService, trayWatcherPath) : nullptr;
        SystemTrayIcon tray;
        EXPECT_FALSE(tray.isAvailable());
        EXPECT_TRUE(tray.setIcon(iconPath));
        tray.setToolTip(u"Veyra"_s);
        tray.setMenu(trayMenu);
        tray.popUpMenu();
        tray.remove();
    }
}

// The host draws the menu where the person clicked, which only it knows: the menu must be on the
// bus for it to draw.
TEST_F(TrayOverTheBus, ATrayHostIsGivenTheMenuOverTheBus)
{
    if (!sessionBusUp())
        GTEST_SKIP() << "no session bus";
    FakeBusService watcher(trayWatcherService, trayWatcherPath, Manner::answer, trayWatcherAnswer(),
                           trayWatcherInterface);
    ASSERT_TRUE(watcher.start());
    SystemTrayIcon tray;
    ASSERT_TRUE(tray.isAvailable());
    tray.setMenu(trayMenu);
    ASSERT_TRUE(tray.setIcon(iconPath));
    std::optional<QDBusMessage> registration;
    ASSERT_TRUE(waitUntil([&] {
        registration = registrationOf(watcher);
        return registration.has_value();
    }));
    const QString item = registration->arguments().value(0).toString();

    QDBusMessage menuQuery = QDBusMessage::createMethodCall(item, u"/StatusNotifierItem"_s,
                                                            u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    menuQuery << u"org.kde.StatusNotifierItem"_s << u"Menu"_s;
    const QDBusMessage menuReply = callAndWait(menuQuery);
    ASSERT_EQ(menuReply.type(), QDBusMessage::ReplyMessage) << menuReply.errorMessage().toStdString();
    const QString menuPath
        = menuReply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    ASSERT_NE(menuPath, u"/NO_DBUSMENU"_s);

    QDBusMessage layoutQuery
        = QDBusMessage::createMethodCall(item, menuPath, u"com.canonical.dbusmenu"_s, u"GetLayout"_s);
    layoutQuery << 0 << -1 << QStringList();
    const QDBusMessage layout = callAndWait(layoutQuery);
    ASSERT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
    QStringList labels;
    collectLabels(layout.arguments().value(1).value<QDBusArgument>(), labels);
    EXPECT_EQ(labels, (QStringList{u"打开Veyra"_s, u"退出"_s}));
    tray.remove();
}

} // namespace

// The tray needs an application of Qt Widgets, the clipboard one of Qt GUI.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "desktop_services_test.moc"
