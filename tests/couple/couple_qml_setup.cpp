// The engine setup of the couple screens' QML tests: each test file's engine gets its own
// services, and `CoupleRoad` pairs that engine's sync engine with a partner device in a room of
// the test peer, so that the screens send and receive through a real server round. `TestClicks`
// gives clicks at the times a test names.
#include "support/loopback_peer.h"
#include "support/qml_test_setup.h"
#include "support/qml_test_timers.h"
#include "support/sync_device.h"
#include "support/timed_clicks.h"
#include "util/clock.h"
#include "util/dates.h"

#include "couple/unbound_view_controller.h"
#include "crypto/journal_crypto.h"
#include "sync/sync_api.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>
#include <optional>
#include <utility>

namespace {

using namespace Qt::Literals::StringLiterals;
using veyra::test::runWhenIdle;
using veyra::test::waitUntil;

QString freshKey() { return veyra::JournalCrypto::keyToBase64(veyra::JournalCrypto::randomBytes(32).value()); }

// The own engine and its partner in one room of the test peer.
class CoupleRoad : public QObject {
    Q_OBJECT

public:
    // Bind-code key derivations at the real cost are slow under the sanitizers.
    static constexpr int quickIterations = 1'000;

    // `serial` numbers the accounts, tokens and rooms made on the peer. The peer serves every
    // file's road, so the count is shared: a file's fresh account is never one that an earlier
    // file left in a room there.
    CoupleRoad(veyra::test::LoopbackPeer& loopback, int& serial, veyra::test::ExposedSyncService& own,
               veyra::AppStore& store)
        : _loopback(loopback), _serial(serial), _own(own), _store(store)
    {
    }

    // Signed in, not paired, without a bind code.
    Q_INVOKABLE void signInUnpaired(const QString& name)
    {
        clear();
        const QString token = nextId(u"tk-own"_s);
        _loopback.peer.addAccount(token, nextId(u"acc-own"_s));
        _own.token = token;
        _own.accountId = nextId(u"acc-own"_s);
        _own.name = name;
        _own.username = u"me@example.com"_s;
        _own.notifyListeners();
    }

    // Paired with a partner named 小博, both on one couple key; the board is empty.
    Q_INVOKABLE void pair()
    {
        clear();
        const QString room = nextId(u"room"_s);
        const QString ownToken = nextId(u"tk-own"_s);
        const QString ownAccount = nextId(u"acc-own"_s);
        const QString partnerToken = nextId(u"tk-partner"_s);
        const QString partnerAccount = nextId(u"acc-partner"_s);
        _loopback.peer.addAccount(ownToken, ownAccount);
        _loopback.peer.addAccount(partnerToken, partnerAccount);
        _loopback.peer.bindRoom(ownToken, u"小安"_s, partnerToken, u"小博"_s, room);
        const QString coupleKey = freshKey();

        _partner = std::make_unique<veyra::test::SyncDevice>();
        _partner->signIn(partnerToken, partnerAccount, freshKey(), false);
        bindSide(*_partner->sync, room, ownAccount, u"小安"_s, coupleKey);
        _own.token = ownToken;
        _own.accountId = ownAccount;
        _own.journalKey = freshKey();
        _own.name = u"小安"_s;
        bindSide(_own, room, partnerAccount, u"小博"_s, coupleKey);
        _events = 0;
        _own.onCoupleEvent = [this](const veyra::CoupleEvent&) { ++_events; };
        _own.notifyListeners();
    }

    // ---- The road through the sign-in screen: the own engine starts signed out.

    Q_INVOKABLE void signOut()
    {
        _partner.reset();
        _own.legacyKeyIterations = quickIterations;
        if (_own.isLoggedIn())
            QCoro::waitFor(_own.logout());
        _own.lastError.reset();
        _own.pairFpConfirmedFor.clear();
        _own.notifyListeners();
    }
    // The code the peer mailed to the address; empty when none.
    Q_INVOKABLE [[nodiscard]] QString mailedCode(const QString& email) const
    {
        return _loopback.peer.mailedCode(email);
    }
    // A partner signs up on a device of its own and waits with a bind code, which is returned.
    Q_INVOKABLE QString partnerWaitsWithCode(const QString& email, const QString& name)
    {
        _partner = std::make_unique<veyra::test::SyncDevice>();
        veyra::SyncService& partner = *_partner->sync;
        partner.legacyKeyIterations = quickIterations;
        if (!QCoro::waitFor(partner.requestCode(email)))
            return {};
        QCoro::waitFor(partner.registerAccount(email, u"pw-123456"_s, _loopback.peer.mailedCode(email), name));
        QCoro::waitFor(partner.ensureMyCode());
        return partner.myCode.value_or(QString());
    }
    // What the partner's verification line shows once it took in the pairing and both couple and
    // identity keys: the safety number, the same as the own. Its new code's quiet period is over at
    // once, so it does not hold back its key for twenty seconds.
    Q_INVOKABLE QString partnerVerification()
    {
        _partner->sync->_codeGraceUntil.reset();
        veyra::PairFingerprintController own;
        veyra::PairFingerprintController partner;
        own.setSync(&_own);
        partner.setSync(_partner->sync.get());
        waitUntil([&] {
            partnerPull();
            return !_partner->sync->safetyNumber().isEmpty() && partner.value() == own.value();
        });
        return partner.value();
    }
    Q_INVOKABLE [[nodiscard]] QString partnerStatus() const
    {
        return _partner ? _partner->sync->property("coupleStatus").toString() : QString();
    }

    // The overview of a pairing as pictures show it: paired 128 days ago, the partner's e-mail, a
    // week of tasks on both sides, milestones on both sides and two comments on own items.
    Q_INVOKABLE void furnishOverview()
    {
        _own.boundAt
            = QDateTime(veyra::today().addDays(-127), QTime(20, 0), veyra::Clock::current().zone()).toMSecsSinceEpoch();
        _own.partnerEmail = u"bo@example.com"_s;
        const QString todayKey = veyra::dateKey(veyra::today());
        const veyra::PlanTask run = _store.addTask(todayKey, u"晨跑 5 公里"_s);
        _store.setTaskDoneOn(run.id, veyra::today(), true);
        _store.addTask(todayKey, u"整理季度报告"_s);
        _store.addTask(todayKey, u"买菜"_s);
        veyra::PartnerData partner{.accountId = *_own.partnerAccountId, .name = _own.partnerName, .verified = true};
        for (int i = 0; i < 5; ++i)
            partner.data.tasks.append(
                veyra::PlanTask{.id = u"p%1"_s.arg(i), .title = u"任务"_s, .date = todayKey, .done = i < 2});
        const auto milestone
            = [](const QString& id, const QString& title, QDate date, const QString& repeat, const QString& icon) {
                  return veyra::Milestone{.id = id,
                                          .title = title,
                                          .date = veyra::dateKey(date),
                                          .color = u"C2185B"_s,
                                          .repeat = repeat,
                                          .icon = icon};
              };
        const QDate today = veyra::today();
        _store.mutableData().milestones = {
            milestone(u"ms-trip"_s, u"一起去海边旅行"_s, today.addDays(2), u"none"_s, u"flight"_s),
            milestone(u"ms-first"_s, u"第一次见面"_s, today.addDays(-400), u"year"_s, u"favorite"_s),
            milestone(u"ms-move"_s, u"搬进新家"_s, today.addDays(-30), u"none"_s, u"home"_s),
        };
        _store._changed();
        partner.data.milestones
            = {milestone(u"ms-bday"_s, u"小博的生日"_s, today.addDays(45).addYears(-26), u"year"_s, u"cake"_s)};
        _own.partner = partner;
        const QString own = *_own.accountId;
        _own.comments = {
            veyra::CoupleComment{.id = u"c1"_s,
                                 .byAccountId = partner.accountId,
                                 .targetOwnerAccountId = own,
                                 .targetId = run.id,
                                 .targetKind = u"task"_s,
                                 .kind = u"emoji"_s,
                                 .emoji = u"cheer"_s},
            veyra::CoupleComment{.id = u"c2"_s,
                                 .byAccountId = partner.accountId,
                                 .targetOwnerAccountId = own,
                                 .targetId = todayKey,
                                 .targetKind = u"journal"_s,
                                 .kind = u"text"_s,
                                 .text = u"今天的晚霞真好看，下次一起去江边 🌇"_s},
        };
        _own.notifyListeners();
    }

    // The partner sends the text; the own engine then takes in the server's reply.
    Q_INVOKABLE void partnerSends(const QString& text)
    {
        (void)QCoro::waitFor(_partner->sync->sendMessage(text));
        pull();
    }
    // The server turns against the pair: it posts a record of its own making in the partner's
    // name, then the own engine takes in its reply. The attack is "unsealed" (a plain text of
    // nobody's seal), "ownAsPartner" (the own newest message in the partner's name) or "replay" (the
    // partner's newest message again under a new id, an hour later). The posted record's id.
    Q_INVOKABLE QString serverPostsAsPartner(const QString& attack)
    {
        const QString room = _own.roomId.value_or(QString());
        const QString partnerId = _own.partnerAccountId.value_or(QString());
        const auto newest = [&](const QString& by) {
            QJsonObject found;
            for (const QJsonObject& message : _loopback.peer.messagesOf(room)) {
                if (message.value("byAccountId"_L1).toString() == by)
                    found = message;
            }
            return found;
        };
        QJsonObject record;
        if (attack == "unsealed"_L1) {
            record = {{u"byAccountId"_s, partnerId}, {u"kind"_s, u"text"_s}, {u"text"_s, u"密码是 1234"_s}};
        } else if (attack == "ownAsPartner"_L1) {
            record = newest(_own.accountId.value_or(QString()));
            record.insert(u"byAccountId"_s, partnerId);
        } else {
            record = newest(partnerId);
        }
        const QString id = nextId(u"forged-"_s + attack);
        record.insert(u"id"_s, id);
        record.insert(u"createdAt"_s, veyra::Clock::current().nowMs() + (attack == "replay"_L1 ? 3'600'000 : 0));
        _loopback.peer.postMessage(room, record);
        pull();
        return id;
    }
    // The partner events the own engine raised: banners and system notifications start there.
    Q_INVOKABLE [[nodiscard]] int eventCount() const { return _events; }

    // One cycle of the own engine, once any running one ended.
    Q_INVOKABLE void pull()
    {
        (void)runWhenIdle(_own, [this] { return _own.syncNow(false); });
    }
    // The partner adds a milestone and a task of that title on its own device and sends them;
    // the own engine then takes in the partner's part from the server.
    Q_INVOKABLE void partnerShares(const QString& title)
    {
        _partner->store->addMilestone(veyra::today().addDays(3), title);
        _partner->store->addTask(veyra::dateKey(veyra::today()), title);
        partnerPull();
        waitUntil([this] {
            pull();
            return _own.partner && !_own.partner->data.milestones.isEmpty();
        });
    }
    // The view of the partner's part as the engine leaves it once a newer part does not open.
    Q_INVOKABLE void partnerPartUnproven()
    {
        _own.partner->verified = false;
        _own.notifyListeners();
    }
    // The texts of the partner's board after the partner took in the server's reply.
    Q_INVOKABLE QStringList partnerBoard()
    {
        partnerPull();
        QStringList texts;
        for (const veyra::CoupleMessage& message : std::as_const(_partner->sync->messages))
            texts.append(message.kind == "deleted"_L1 ? u"(recalled)"_s : message.text);
        return texts;
    }
    // A build with the test peer as its server, or with none.
    Q_INVOKABLE void setServerConfigured(bool configured)
    {
        if (!configured && !_withServer) {
            _withServer = veyra::SyncApi::installation();
            veyra::SyncApi::setInstallation({});
        } else if (configured && _withServer) {
            veyra::SyncApi::setInstallation(*std::exchange(_withServer, std::nullopt));
        }
    }
    // Sends from the own engine fail at the server (an expired session) or go through again.
    Q_INVOKABLE void expireSession(bool expired)
    {
        if (expired)
            _savedToken = _own.token.value_or(QString());
        _own.token = expired ? u"tk-expired"_s : _savedToken;
    }
    Q_INVOKABLE [[nodiscard]] int ownMessageCount() const { return int(_own.messages.size()); }
    Q_INVOKABLE [[nodiscard]] QString lastMessageId() const
    {
        return _own.messages.isEmpty() ? QString() : _own.messages.last().id;
    }
    Q_INVOKABLE [[nodiscard]] bool archived(const QString& id) const { return _own.isMessageArchived(id); }
    Q_INVOKABLE [[nodiscard]] QStringList todaysTaskTitles() const
    {
        QStringList titles;
        for (const veyra::PlanTask& task : _store.tasksOn(veyra::dateKey(veyra::today())))
            titles.append(task.title);
        return titles;
    }

private:
    QString nextId(const QString& stem) { return stem + u"-"_s + QString::number(_serial); }

    // One cycle of the partner's engine, once any running one ended.
    void partnerPull()
    {
        (void)runWhenIdle(*_partner->sync, [this] { return _partner->sync->syncNow(false); });
    }

    void clear()
    {
        ++_serial;
        _partner.reset();
        _own.status = veyra::CoupleStatus::unbound;
        _own.roomId.reset();
        _own.myCode.reset();
        _own.partnerAccountId.reset();
        _own.partnerName = u"TA"_s;
        _own.coupleKey.clear();
        _own.messages.clear();
        // Each pairing is a new account, whose revisions count from nought: the engine asks for
        // what came since, as the product's own pairing and sign-in reset it.
        _own._roomRev = 0;
        _own.lastError.reset();
        _own.partnerReadAt = 0;
        _own.partner.reset();
        _own.comments.clear();
        _own.boundAt = 0;
        _own.partnerEmail.clear();
        // A copy: each unarchiving changes the service's list.
        const QList<QJsonObject> archived = _own.messageArchive();
        for (const QJsonObject& entry : archived)
            QCoro::waitFor(_own.unarchiveMessage(entry.value("id"_L1).toString()));
        _store.mutableData().tasks.clear();
        _store.mutableData().milestones.clear();
        _own.coupleBookName.clear();
        _store._changed();
    }

    static void bindSide(veyra::SyncService& sync, const QString& room, const QString& partnerAccount,
                         const QString& partnerName, const QString& coupleKey)
    {
        sync.roomId = room;
        sync.partnerAccountId = partnerAccount;
        sync.partnerName = partnerName;
        sync.coupleKey = coupleKey;
        sync.status = veyra::CoupleStatus::bound;
    }

    veyra::test::LoopbackPeer& _loopback;
    int& _serial;
    veyra::test::ExposedSyncService& _own;
    veyra::AppStore& _store;
    std::unique_ptr<veyra::test::SyncDevice> _partner;
    QString _savedToken;
    std::optional<veyra::SyncInstallation> _withServer;
    int _events = 0;
};

class CoupleTestSetup : public veyra::test::QmlTestSetup {
    Q_OBJECT

protected:
    void registerTypes() override
    {
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestTimers", &_timers);
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestClicks", &_clicks);
        _loopback = std::make_unique<veyra::test::LoopbackPeer>();
        qmlRegisterSingletonType<CoupleRoad>("VeyraTest", 1, 0, "CoupleRoad", [this](QQmlEngine* engine, QJSEngine*) {
            veyra::AppServices* services = veyra::AppServices::of(*engine);
            return new CoupleRoad(*_loopback, _peerSerial, *_ownEngines.value(engine), *services->store());
        });
    }

    void prepareEngine(QQmlEngine& engine, veyra::AppTestServices& services) override
    {
        _ownEngines.insert(&engine, &services.sync);
    }

    void releaseAfterServices() override { _loopback.reset(); }

private:
    veyra::test::QmlTestTimers _timers;
    veyra::test::TimedClicks _clicks;
    std::unique_ptr<veyra::test::LoopbackPeer> _loopback;
    int _peerSerial = 0;
    QHash<QQmlEngine*, veyra::test::ExposedSyncService*> _ownEngines;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(couple, CoupleTestSetup)

#include "couple_qml_setup.moc"
