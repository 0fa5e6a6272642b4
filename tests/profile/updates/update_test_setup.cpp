// The engine setup of the profile screens' QML tests: every test file gets its own services, as
// the application's start-up attaches them, and a loopback test peer that plays the sync server's
// update endpoint. `TestProfile` signs the engine in, sets the backup flags and offers updates;
// each test starts with a fresh background update of its own.
#include "desktop/external_opener.h"
#include "support/loopback_peer.h"
#include "support/qml_test_setup.h"
#include "support/qml_test_timers.h"
#include "support/update_packages.h"
#include "sync/background_update.h"
#include "sync/sync_api.h"
#include "sync/sync_service.h"

#include <QJsonObject>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

namespace {

using namespace Qt::Literals::StringLiterals;

const QByteArray packageBytes(200'000, 'p');

class TestProfile : public QObject {
    Q_OBJECT

public:
    TestProfile(veyra::SyncService& sync, veyra::test::LoopbackPeer& loopback) : _sync(sync), _loopback(loopback) {}

    // Signed in (without a loop), or signed out.
    Q_INVOKABLE void setSignedIn(bool signedIn)
    {
        _sync.token = signedIn ? std::optional(u"tk"_s) : std::nullopt;
        _sync.accountId = signedIn ? std::optional(u"acc"_s) : std::nullopt;
        _sync.notifyListeners();
    }
    // {recoveryCodes, pendingUnlock, restoreBlocked, backupAgoMinutes, lastError}; what is not
    // given is cleared.
    Q_INVOKABLE void setBackup(const QVariantMap& state)
    {
        _sync.recoveryHash = state.value(u"recoveryCodes"_s).toBool() ? u"hash"_s : QString();
        _sync.pendingUnlock = state.value(u"pendingUnlock"_s).toBool();
        _sync.restoreBlocked = state.value(u"restoreBlocked"_s).toBool();
        const qint64 minutes = state.value(u"backupAgoMinutes"_s, -1).toLongLong();
        _sync.backupAt = minutes < 0 ? 0 : QDateTime::currentMSecsSinceEpoch() - minutes * 60'000;
        const QString error = state.value(u"lastError"_s).toString();
        _sync.lastError = error.isEmpty() ? std::nullopt : std::optional(error);
        _sync.notifyListeners();
    }
    // What "checkUpdate" answers: "none" (up to date), "offer" (5.17.0 with notes, a zip), "plain"
    // (the same as a package that is not a zip), "stall" (the package stops coming after a part) or
    // "wrongDigest".
    Q_INVOKABLE void serveUpdate(const QString& kind)
    {
        if (kind == u"none"_s) {
            _loopback.peer.offerUpdate({{u"update"_s, false}}, {});
            return;
        }
        const QString digest = kind == u"wrongDigest"_s ? u"00"_s.repeated(32) : veyra::test::digestOf(packageBytes);
        _loopback.peer.offerUpdate({{u"update"_s, true},
                                    {u"latest"_s, u"5.17.0"_s},
                                    {u"size"_s, packageBytes.size()},
                                    {u"notes"_s, u"<b>修复</b>同步偶尔卡住的问题\n新增更新日志页"_s},
                                    {u"file"_s, kind == u"plain"_s ? u"veyra-5.17.0.apk"_s : u"veyra-5.17.0.zip"_s},
                                    {u"sha256"_s, digest}},
                                   packageBytes);
        if (kind == u"stall"_s)
            _loopback.peer.cutNextDownloadAfter(packageBytes.size() * 2 / 5, true);
    }
    // A new background update over an empty folder, for the next screens to watch. A stalled
    // download fails after two seconds.
    Q_INVOKABLE void resetUpdate()
    {
        using namespace std::chrono_literals;
        _updates.push_back(std::make_unique<veyra::BackgroundUpdate>(
            _folder.filePath(QString::number(_updates.size())), veyra::BackgroundUpdate::ProgressSink(),
            veyra::ProgressGate(), veyra::UpdaterLimits{.open = 60s, .headers = 60s, .stall = 2s}));
        veyra::BackgroundUpdate::setCurrent(_updates.back().get());
    }
    // A build with the test peer as its server, or with none.
    Q_INVOKABLE void setServerConfigured(bool configured)
    {
        if (!configured) {
            _withServer = veyra::SyncApi::installation();
            veyra::SyncApi::setInstallation({});
        } else if (_withServer) {
            veyra::SyncApi::setInstallation(*std::exchange(_withServer, std::nullopt));
        }
    }
    // The platform the last update check asked for.
    Q_INVOKABLE QString checkedPlatform() const
    {
        return _loopback.peer.lastUpdateCheck().value(u"platform"_s).toString();
    }
    // The folders and files handed to the desktop, newest last.
    Q_INVOKABLE QStringList opened() const { return _opened; }
    void recordOpened(const QUrl& url) { _opened.append(url.toLocalFile()); }
    Q_INVOKABLE QString updatesFolder() const { return veyra::BackgroundUpdate::current().updater().updatesDir(); }

private:
    QStringList _opened;
    std::optional<veyra::SyncInstallation> _withServer;
    veyra::SyncService& _sync;
    veyra::test::LoopbackPeer& _loopback;
    QTemporaryDir _folder;
    // Kept to the end: a download may still report to the one it started from.
    std::vector<std::unique_ptr<veyra::BackgroundUpdate>> _updates;
};

class ProfileTestSetup : public veyra::test::QmlTestSetup {
    Q_OBJECT

protected:
    void registerTypes() override
    {
        QCoreApplication::setApplicationVersion(u"5.16.28+136"_s);
        _loopback = std::make_unique<veyra::test::LoopbackPeer>();
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestTimers", &_timers);
        qmlRegisterSingletonType<TestProfile>("VeyraTest", 1, 0, "TestProfile", [this](QQmlEngine* engine, QJSEngine*) {
            veyra::AppServices* services = veyra::AppServices::of(*engine);
            auto* profile = new TestProfile(*services->sync(), *_loopback);
            veyra::ExternalOpener::setDefaultLauncher([profile = QPointer(profile)](const QUrl& url) {
                if (profile)
                    profile->recordOpened(url);
                return true;
            });
            return profile;
        });
    }

    void releaseBeforeServices() override
    {
        veyra::BackgroundUpdate::setCurrent(nullptr);
        veyra::ExternalOpener::setDefaultLauncher({});
    }

    void releaseAfterServices() override { _loopback.reset(); }

private:
    veyra::test::QmlTestTimers _timers;
    std::unique_ptr<veyra::test::LoopbackPeer> _loopback;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(profile, ProfileTestSetup)

#include "update_test_setup.moc"
