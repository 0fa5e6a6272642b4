// The engine setup of the profile tab's QML tests: each test file's engine gets its own services.
// AI quick entry runs through the real service against a chat-completions provider on a loopback
// HTTPS server (`TestAi` scripts its answers and reads back what was saved); the devices page
// speaks to the test peer, where `TestAccount` signs the engine in with a set of devices.
// `TestClicks` gives clicks at the times a test names.
#include "ai/ai_quick_entry.h"
#include "ai/ai_service.h"
#include "support/connect_proxy.h"
#include "support/loopback_peer.h"
#include "support/qml_test_setup.h"
#include "support/qml_test_timers.h"
#include "support/scoped_trust.h"
#include "support/test_sync_server.h"
#include "support/timed_clicks.h"
#include "util/clock.h"

#include <QJsonArray>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

// The provider's side of the AI settings, and the settings as stored.
class TestAi : public QObject {
    Q_OBJECT

public:
    TestAi(veyra::test::TestSyncServer& server, veyra::PrefsStore& prefs, veyra::test::MemorySecretStore& secrets)
        : _server(server), _prefs(prefs), _secrets(secrets)
    {
    }

    Q_INVOKABLE [[nodiscard]] QString baseUrl() const { return u"https://"_s + _server.hostName() + u"/v1"_s; }
    // Nothing saved, and a keyring that takes keys.
    Q_INVOKABLE void reset()
    {
        _secrets.available = true;
        (void)QCoro::waitFor(veyra::AiConfig{}.save(_prefs, _secrets));
    }
    // Settings saved as by an earlier run.
    Q_INVOKABLE void saveSettings(bool enabled, const QString& baseUrl, const QString& model, const QString& key)
    {
        (void)QCoro::waitFor(
            veyra::AiConfig{.enabled = enabled, .baseUrl = baseUrl, .model = model, .apiKey = key}.save(_prefs,
                                                                                                        _secrets));
    }
    Q_INVOKABLE void setKeyringAvailable(bool available) { _secrets.available = available; }
    // The next request is answered with this status and JSON body.
    Q_INVOKABLE void answer(int status, const QVariantMap& body)
    {
        _server.enqueue(veyra::test::ScriptedReply::json(status, QJsonObject::fromVariantMap(body)));
    }
    Q_INVOKABLE [[nodiscard]] int requestCount() const { return int(_server.requests().size()); }
    Q_INVOKABLE [[nodiscard]] QString lastAuthorization() const
    {
        return _server.requests().isEmpty() ? QString()
                                            : QString::fromUtf8(_server.requests().last().header("authorization"));
    }
    // {enabled, baseUrl, model, key} as a new start would read them.
    Q_INVOKABLE [[nodiscard]] QVariantMap stored() const
    {
        const veyra::AiConfig config = QCoro::waitFor(veyra::AiConfig::load(_prefs, _secrets));
        return {{u"enabled"_s, config.enabled},
                {u"baseUrl"_s, config.baseUrl},
                {u"model"_s, config.model},
                {u"key"_s, _secrets.values.value(u"lm2_ai_api_key"_s)},
                {u"keyInPrefs"_s, _prefs.contains(u"lm2_ai_api_key"_s)}};
    }

private:
    veyra::test::TestSyncServer& _server;
    veyra::PrefsStore& _prefs;
    veyra::test::MemorySecretStore& _secrets;
};

// The engine's account on the test peer, with its devices.
class TestAccount : public QObject {
    Q_OBJECT

public:
    TestAccount(veyra::test::TestSyncPeer& peer, veyra::SyncService& sync) : _peer(peer), _sync(sync) {}

    // Signs in as a fresh account whose devices are given as {device, name, minutesAgo}; this
    // installation is the device named `own`.
    Q_INVOKABLE void signIn(const QVariantList& devices, const QString& own)
    {
        _serial = ++lastSerial;
        const QString token = u"tk-%1"_s.arg(_serial);
        _peer.addAccount(token, u"acc-%1"_s.arg(_serial));
        const qint64 now = veyra::Clock::current().nowMs();
        for (const QVariant& entry : devices) {
            const QVariantMap device = entry.toMap();
            _peer.addDevice(token, device.value(u"device"_s).toString(), device.value(u"name"_s).toString(),
                            now - device.value(u"minutesAgo"_s).toLongLong() * 60'000);
        }
        _sync.token = token;
        _sync.accountId = u"acc-%1"_s.arg(_serial);
        _sync.deviceId = own;
        _sync.notifyListeners();
    }
    // Another device signs in to the account.
    Q_INVOKABLE void addDevice(const QString& device)
    {
        _peer.addDevice(u"tk-%1"_s.arg(_serial), device, QString(), veyra::Clock::current().nowMs());
    }
    Q_INVOKABLE void signOut()
    {
        _sync.token.reset();
        _sync.accountId.reset();
        _sync.notifyListeners();
    }
    // The server no longer knows the session: every device call fails.
    Q_INVOKABLE void expireSession() { _sync.token = u"tk-expired"_s; }
    // {device, name} of each device the server keeps for the account.
    Q_INVOKABLE [[nodiscard]] QVariantList devices() const
    {
        QVariantList kept;
        for (const QJsonObject& record : _peer.devicesOf(u"tk-%1"_s.arg(_serial)))
            kept.append(QVariantMap{{u"device"_s, record.value("device"_L1).toString()},
                                    {u"name"_s, record.value("name"_L1).toString()}});
        return kept;
    }
    Q_INVOKABLE [[nodiscard]] QStringList actions() const { return _peer.actions(); }

private:
    veyra::test::TestSyncPeer& _peer;
    veyra::SyncService& _sync;
    // The test files' engines share the peer: each sign-in's account is new to it.
    static inline int lastSerial = 0;
    int _serial = 0;
};

class ProfileTestSetup : public veyra::test::QmlTestSetup {
    Q_OBJECT

protected:
    void registerTypes() override
    {
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestTimers", &_timers);
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestClicks", &_clicks);
        _loopback = std::make_unique<veyra::test::LoopbackPeer>();
        _aiServer = std::make_unique<veyra::test::TestSyncServer>(u"ai.veyra.test"_s);
        _aiTrust = std::make_unique<veyra::test::ScopedTrust>(_aiServer->certificate());
        _aiProxy = std::make_unique<veyra::test::ConnectProxy>(_aiServer->port());
        qmlRegisterSingletonType<TestAccount>("VeyraTest", 1, 0, "TestAccount", [this](QQmlEngine* engine, QJSEngine*) {
            return new TestAccount(_loopback->peer, *veyra::AppServices::of(*engine)->sync());
        });
        qmlRegisterSingletonType<TestAi>("VeyraTest", 1, 0, "TestAi", [this](QQmlEngine* engine, QJSEngine*) {
            const Engine& found = *_byEngine.at(engine);
            return new TestAi(*_aiServer, found.services->prefs, found.services->secrets);
        });
    }

    void prepareEngine(QQmlEngine& engine, veyra::AppTestServices& services) override
    {
        auto ai = std::make_unique<veyra::AiService>(
            [&services] { return veyra::AiConfig::load(services.prefs, services.secrets); },
            veyra::AiLimits{.testReply = 3s, .testConnect = 3s, .body = 3s});
        ai->setProxy(_aiProxy->proxy());
        auto entry = std::make_unique<veyra::ServiceAiQuickEntry>(*ai, services.prefs, services.secrets);
        services.services.setAiQuickEntry(entry.get());
        _byEngine[&engine] = std::make_unique<Engine>(Engine{&services, std::move(ai), std::move(entry)});
    }

    void releaseAfterServices() override
    {
        _byEngine.clear();
        _aiProxy.reset();
        _aiTrust.reset();
        _aiServer.reset();
        _loopback.reset();
    }

private:
    struct Engine {
        veyra::AppTestServices* services;
        std::unique_ptr<veyra::AiService> ai;
        std::unique_ptr<veyra::ServiceAiQuickEntry> entry;
    };

    veyra::test::QmlTestTimers _timers;
    veyra::test::TimedClicks _clicks;
    std::unique_ptr<veyra::test::LoopbackPeer> _loopback;
    std::unique_ptr<veyra::test::TestSyncServer> _aiServer;
    std::unique_ptr<veyra::test::ScopedTrust> _aiTrust;
    std::unique_ptr<veyra::test::ConnectProxy> _aiProxy;
    std::map<QQmlEngine*, std::unique_ptr<Engine>> _byEngine;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(profile, ProfileTestSetup)

#include "profile_test_setup.moc"
