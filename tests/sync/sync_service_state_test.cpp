/*
 * Checks what SyncService keeps from one start to the next: which fields go to the prefs and which
 * to the secret store, how damaged values and plain secrets are loaded, and how the service
 * carries on while the keyring is unavailable. The fixture owns the secret store and the current
 * service. A test sets public fields, calls save(), then looks into the prefs or the secret store
 * directly, or at the service that restart() loads. Both start() and restart() destroy the
 * previous service, so a reference from an earlier call must not be used afterwards.
 */
#include "platform/prefs_keys.h"
#include "sync/sync_service.h"

#include "support/debug_capture.h"
#include "support/memory_secret_store.h"
#include "support/store_fixture.h"

#include <QCoroTask>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace veyra::test {
namespace {

using namespace Qt::Literals::StringLiterals;
namespace keys = prefsKeys;

// The keys that expectNoSecretInPrefs() looks for. A new secret has to be added here, or a plain
// copy of it in the prefs would go unnoticed.
const QLatin1StringView allSecretKeys[] = {
    keys::token,        keys::journalKey,   keys::journalKeyPrev, keys::coupleKey,    keys::couplePriv,
    keys::coupleLegacy, keys::identityPriv, keys::coupleExtras,   keys::lastBindCode, keys::journalKeyLast,
};

QString jsonText(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Built through CoupleMessage::toJson(), so a valid entry follows the type's own format and can be
// placed next to broken ones.
QJsonObject messageJson(const QString& id, qint64 createdAt)
{
    return CoupleMessage{.id = id, .byAccountId = u"p1"_s, .kind = u"text"_s, .text = u"你好"_s, .createdAt = createdAt}
        .toJson();
}

// Ids run from "0" to count - 1 and times from 1 to count, so the oldest message is first and an
// id tells which end of a list was cut.
QList<CoupleMessage> messagesNumbered(int count)
{
    QList<CoupleMessage> list;
    for (int i = 0; i < count; ++i)
        list.append({.id = QString::number(i), .byAccountId = u"p1"_s, .kind = u"text"_s, .createdAt = i + 1});
    return list;
}

// These carry no time: position alone stands for age, with "0" at the front as the newest.
QList<CoupleComment> commentsNumbered(int count)
{
    QList<CoupleComment> list;
    for (int i = 0; i < count; ++i)
        list.append({.id = QString::number(i), .byAccountId = u"p1"_s, .targetKind = u"task"_s, .kind = u"text"_s});
    return list;
}

// A sync service over the fixture's store, with secrets in memory. `restart()` builds a new
// service over the same files and secrets, as the next start of the application would.
class SyncStateTest : public StoreFixture {
protected:
    // Only the path is set and no folder is made here, which lets a test put something else in its
    // place.
    SyncStateTest() { supportDir = root.filePath(u"support"_s); }

    SyncService& start()
    {
        // The new service is built before the assignment destroys the old one, so on a repeated
        // start() both exist for a moment over the same prefs.
        sync = std::make_unique<SyncService>(*store, *prefs, secrets, supportDir);
        // Runs the event loop until the init coroutine has finished, so callers get a loaded
        // service.
        QCoro::waitFor(sync->init());
        return *sync;
    }

    SyncService& restart()
    {
        // The service goes first because it was built over *store and *prefs, which must stay
        // valid for as long as it exists.
        sync.reset();
        reopen();
        return start();
    }

    // Runs the write step directly and waits for it, so a check right after save() sees what was
    // stored.
    PrefsWriteResult save() { return QCoro::waitFor(sync->_persist()); }

    [[nodiscard]] QStringList backups() const
    {
        // A folder that does not exist gives an empty list, so "no backup yet" needs no special
        // case.
        return QDir(supportDir + u"/sync_corrupt"_s).entryList(QDir::Files, QDir::Name);
    }

    void expectNoSecretInPrefs() const
    {
        for (QLatin1StringView key : allSecretKeys)
            EXPECT_FALSE(prefs->contains(key)) << key.data();
    }

    // Declared before the service, which was given a reference to it: members are destroyed in
    // reverse order, so the service goes first.
    MemorySecretStore secrets;
    QString supportDir;
    std::unique_ptr<SyncService> sync;
};

TEST_F(SyncStateTest, FreshServiceHoldsTheDefaults)
{
    SyncService fresh(*store, *prefs, secrets, supportDir);
    EXPECT_FALSE(fresh.token);
    EXPECT_FALSE(fresh.accountId);
    EXPECT_EQ(fresh.name, u"我"_s);
    EXPECT_EQ(fresh.partnerName, u"TA"_s);
    EXPECT_EQ(fresh.status, CoupleStatus::unbound);
    EXPECT_TRUE(fresh.deviceId.isEmpty());
    EXPECT_FALSE(fresh.isLoggedIn());
    EXPECT_TRUE(fresh.secretsRemembered());
    // Nothing is read before init.
    EXPECT_TRUE(prefs->text(keys::deviceId).isAbsent());
}

TEST_F(SyncStateTest, ShortDeviceIdIsReplacedAtStart)
{
    static const QRegularExpression freshId(u"^[0-9a-f]{32}$"_s);
    // The limit lies between 15 and 16 characters. There is no upper limit at 32, the length of a
    // generated id: a stored id of 40 characters is kept too.
    struct Case {
        const char* label;
        std::optional<QString> stored;
        bool kept;
    } const cases[] = {
        {"none", std::nullopt, false},
        {"15 characters", u"0123456789abcde"_s, false},
        {"16 characters", u"0123456789abcdef"_s, true},
        {"40 characters", QString(40, u'a'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The cases share one prefs, and each start leaves an id there that the next case would
        // read, so the key is set or removed every time.
        if (c.stored)
            prefs->setText(keys::deviceId, *c.stored);
        else
            prefs->remove(keys::deviceId);
        const QString id = start().deviceId;
        if (c.kept) {
            EXPECT_EQ(id, *c.stored);
        } else {
            EXPECT_TRUE(freshId.match(id).hasMatch()) << id.toStdString();
            // No save() was called: init itself has to store the new id, or the device would get
            // another one at each start.
            EXPECT_EQ(prefs->text(keys::deviceId).value(), id);
        }
    }
}

TEST_F(SyncStateTest, SavedStateLoadsBackAfterRestart)
{
    SyncService& s = start();
    s.token = u"tok"_s;
    s.accountId = u"a1"_s;
    s.username = u"me@example.com"_s;
    s.name = u"小明"_s;
    s.roomId = u"r1"_s;
    s.partnerAccountId = u"p1"_s;
    s.partnerName = u"小红"_s;
    s.partnerEmail = u"her@example.com"_s;
    s.partner = PartnerData{.accountId = u"p1"_s, .name = u"小红"_s, .updatedAt = 77, .sealedAt = 78};
    s.boundAt = 1'700'000'000'000;
    s.anniversary = u"2023-05-20"_s;
    // Related fields get different values, here and in the times below, so that two keys mixed up
    // in saving or loading would show.
    s.journalKey = u"jk"_s;
    s.journalKeyPrev = u"jkp"_s;
    s.coupleKey = u"ck"_s;
    s.coupleLegacyKey = u"cl"_s;
    s.coupleKeyExtras = {u"x1"_s, u"x2"_s};
    s.coupleKeyVer = 2;
    s.couplePriv = u"cpriv"_s;
    s.couplePub = u"cpub"_s;
    s.identityPriv = u"ipriv"_s;
    s.identityPub = u"ipub"_s;
    s.peerKeyChanged = true;
    s.lastSyncAt = 11;
    s.serverUpdatedAt = 12;
    s.backupAt = 13;
    s.dirty = true;
    s.pendingUnlock = true;
    s.unseen = 4;
    s.unreadMessages = 3;
    s.messages = messagesNumbered(2);
    s.comments = commentsNumbered(3);
    ASSERT_TRUE(save().ok());

    const SyncService& loaded = restart();
    EXPECT_EQ(loaded.token, u"tok"_s);
    EXPECT_EQ(loaded.accountId, u"a1"_s);
    EXPECT_EQ(loaded.username, u"me@example.com"_s);
    EXPECT_EQ(loaded.name, u"小明"_s);
    // The status was never set above. It follows on loading from the token, the account, the room
    // and the partner's account.
    EXPECT_EQ(loaded.status, CoupleStatus::bound);
    EXPECT_EQ(loaded.partnerName, u"小红"_s);
    EXPECT_EQ(loaded.partnerEmail, u"her@example.com"_s);
    ASSERT_TRUE(loaded.partner);
    EXPECT_EQ(loaded.partner->updatedAt, 77);
    EXPECT_EQ(loaded.partner->sealedAt, 78);
    EXPECT_EQ(loaded.boundAt, 1'700'000'000'000);
    EXPECT_EQ(loaded.anniversary, u"2023-05-20"_s);
    EXPECT_EQ(loaded.journalKey, u"jk"_s);
    EXPECT_EQ(loaded.journalKeyPrev, u"jkp"_s);
    EXPECT_EQ(loaded.coupleKey, u"ck"_s);
    EXPECT_EQ(loaded.coupleLegacyKey, u"cl"_s);
    EXPECT_EQ(loaded.coupleKeyExtras, (QStringList{u"x1"_s, u"x2"_s}));
    EXPECT_EQ(loaded.coupleKeyVer, 2);
    EXPECT_EQ(loaded.couplePriv, u"cpriv"_s);
    EXPECT_EQ(loaded.couplePub, u"cpub"_s);
    EXPECT_EQ(loaded.identityPriv, u"ipriv"_s);
    EXPECT_TRUE(loaded.peerKeyChanged);
    EXPECT_EQ(loaded.lastSyncAt, 11);
    EXPECT_EQ(loaded.serverUpdatedAt, 12);
    EXPECT_EQ(loaded.backupAt, 13);
    EXPECT_TRUE(loaded.dirty);
    EXPECT_TRUE(loaded.pendingUnlock);
    EXPECT_EQ(loaded.unseen, 4);
    EXPECT_EQ(loaded.unreadMessages, 3);
    EXPECT_EQ(loaded.messages, messagesNumbered(2));
    EXPECT_EQ(loaded.comments, commentsNumbered(3));
    expectNoSecretInPrefs();
}

TEST_F(SyncStateTest, StatusFollowsSessionRoomAndPartner)
{
    // The checks build on each other: without a token, an account or a room the status is unbound
    // even if a partner is known, and only a missing partner gives waiting.
    struct Case {
        bool token, account, room, partner;
        CoupleStatus expected;
    } const cases[] = {
        {false, true, true, true, CoupleStatus::unbound}, {true, false, true, true, CoupleStatus::unbound},
        {true, true, false, true, CoupleStatus::unbound}, {true, true, true, false, CoupleStatus::waiting},
        {true, true, true, true, CoupleStatus::bound},
    };
    for (const Case& c : cases) {
        SyncService& s = start();
        // All four fields are set in every case, also to nothing, because start() has loaded what
        // the previous case saved.
        s.token = c.token ? std::optional(u"t"_s) : std::nullopt;
        s.accountId = c.account ? std::optional(u"a"_s) : std::nullopt;
        s.roomId = c.room ? std::optional(u"r"_s) : std::nullopt;
        s.partnerAccountId = c.partner ? std::optional(u"p"_s) : std::nullopt;
        save();
        EXPECT_EQ(restart().status, c.expected) << c.token << c.account << c.room << c.partner;
    }
}

TEST_F(SyncStateTest, SaveFollowsEachKeysWriteRule)
{
    // Empty texts follow two rules: an empty username or public key removes its key, while an
    // empty name or recovery hash is stored as "". For coupleKeyVer, 0 counts as nothing.
    struct Case {
        const char* label;
        std::function<void(SyncService&)> change;
        QLatin1StringView key;
        std::optional<PrefsValue> expected; // nothing: the key is absent
    } const cases[] = {
        {"empty username removed", [](SyncService& s) { s.username.clear(); }, keys::username, std::nullopt},
        {"empty name still written", [](SyncService& s) { s.name.clear(); }, keys::name, PrefsValue(u""_s)},
        {"key version 0 removed", [](SyncService& s) { s.coupleKeyVer = 0; }, keys::coupleKeyVer, std::nullopt},
        {"key version 2 kept", [](SyncService& s) { s.coupleKeyVer = 2; }, keys::coupleKeyVer, PrefsValue(qint64(2))},
        {"absent account removed", [](SyncService& s) { s.accountId.reset(); }, keys::accountId, std::nullopt},
        {"bind code only in the secret store", [](SyncService& s) { s.myCode = u"AB12CD"_s; }, keys::myCode,
         std::nullopt},
        {"empty public key removed", [](SyncService& s) { s.couplePub.clear(); }, keys::couplePub, std::nullopt},
        {"absent partner removed", [](SyncService& s) { s.partner.reset(); }, keys::partner, std::nullopt},
        {"switch always on", [](SyncService&) {}, keys::switchHabit, PrefsValue(true)},
        {"auto backup always on", [](SyncService&) {}, keys::autoBackup, PrefsValue(true)},
        {"empty recovery hash written", [](SyncService& s) { s.recoveryHash.clear(); }, keys::recoveryHash,
         PrefsValue(u""_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SyncService& s = start();
        // These fields are saved with a value first, so that a case expecting removal starts with
        // the key present. Otherwise its absence would prove nothing.
        s.username = u"u"_s;
        s.accountId = u"a"_s;
        s.couplePub = u"pub"_s;
        s.partner = PartnerData{.accountId = u"p"_s};
        s.coupleKeyVer = 1;
        save();
        c.change(s);
        ASSERT_TRUE(save().ok());
        if (c.expected) {
            ASSERT_TRUE(prefs->contains(c.key));
            // The type of the stored value is not known here, so the getters are tried in turn.
            // The number 2 is neither text nor flag and is read as an integer, and a value stored
            // with the wrong type fails the comparison.
            EXPECT_EQ(prefs->text(c.key).hasValue()   ? PrefsValue(prefs->text(c.key).value())
                      : prefs->flag(c.key).hasValue() ? PrefsValue(prefs->flag(c.key).value())
                                                      : PrefsValue(prefs->integer(c.key).value()),
                      *c.expected);
        } else {
            EXPECT_FALSE(prefs->contains(c.key));
        }
    }
}

TEST_F(SyncStateTest, RecoveryCodesAreNeverStored)
{
    // Planted twice, because the start and the save each have to remove the codes on their own.
    prefs->setText(keys::recoveryCodes, u"1234-5678"_s);
    SyncService& s = start();
    EXPECT_FALSE(prefs->contains(keys::recoveryCodes));
    prefs->setText(keys::recoveryCodes, u"1234-5678"_s);
    save();
    EXPECT_FALSE(prefs->contains(keys::recoveryCodes));
    EXPECT_FALSE(s.hasRecoveryCodes());
}

TEST_F(SyncStateTest, LongListsAreCutAtTheirLimits)
{
    SyncService& s = start();
    // Of 2500 messages the first 500 are dropped, so "500" becomes the first one. Of 1500 comments
    // the last 300 are dropped, so "1199" becomes the last one. Cutting the wrong end would lose
    // the newest entries.
    s.messages = messagesNumbered(2500);
    s.comments = commentsNumbered(1500);
    save();
    const SyncService& loaded = restart();
    ASSERT_EQ(loaded.messages.size(), 2000);
    EXPECT_EQ(loaded.messages.first().id, u"500"_s); // the newest are at the end
    EXPECT_EQ(loaded.messages.last().id, u"2499"_s);
    ASSERT_EQ(loaded.comments.size(), 1200);
    EXPECT_EQ(loaded.comments.first().id, u"0"_s); // the newest are at the front
    EXPECT_EQ(loaded.comments.last().id, u"1199"_s);
}

TEST_F(SyncStateTest, UnreadableStoredValuesAreReportedAndBackedUp)
{
    struct Case {
        const char* label;
        QLatin1StringView key;
        PrefsValue stored;
        // Empty when the backup must equal the stored text. A value that is not text needs its
        // expected text here, since std::get<QString> below would throw for it.
        QString backupText;
        int messagesLoaded;
        bool partnerLoaded;
    } const cases[] = {
        {"a number among messages",
         keys::messages,
         jsonText({messageJson(u"m1"_s, 1), 5, messageJson(u"m2"_s, 2)}),
         {},
         2,
         false},
        {"messages not a list", keys::messages, u"{\"a\":1}"_s, {}, 0, false},
        {"messages not JSON", keys::messages, u"[{"_s, {}, 0, false},
        {"a message of the wrong shape",
         keys::messages,
         jsonText({QJsonObject{{u"createdAt"_s, u"x"_s}}}),
         {},
         0,
         false},
        {"partner is a list", keys::partner, u"[1,2]"_s, {}, 0, false},
        {"partner stored as a number", keys::partner, PrefsValue(qint64(5)), u"5"_s, 0, false},
        {"counter stored as text", keys::unseen, PrefsValue(u"three"_s), {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears the copies of the previous case, so that backups() lists only the one made by
        // this start.
        QDir(supportDir).removeRecursively();
        prefs->set(c.key, c.stored);
        DebugCapture debug;
        const SyncService& s = start();
        // In the first case the list m1, 5, m2 loads as two messages: the bad entry is skipped,
        // and the whole original text is still backed up.
        EXPECT_EQ(s.messages.size(), c.messagesLoaded);
        EXPECT_EQ(s.partner.has_value(), c.partnerLoaded);
        const QStringList reports = debug.linesContaining(u"stored value corrupt key="_s + c.key);
        EXPECT_EQ(reports.size(), 1) << reports.join(u'\n').toStdString();
        // The exact name holds only if now() gives the same time here as it did during start().
        const QString expectedName = QString(c.key) + u'_' + QString::number(now()) + u".json"_s;
        ASSERT_EQ(backups(), QStringList{expectedName});
        QFile backup(supportDir + u"/sync_corrupt/"_s + expectedName);
        ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
        const QString raw = c.backupText.isEmpty() ? std::get<QString>(c.stored) : c.backupText;
        EXPECT_EQ(QString::fromUtf8(backup.readAll()), raw);
        EXPECT_EQ(debug.linesContaining(u"corrupt stored value backed up to: "_s).size(), 1);
        // Otherwise the next case with a different key would start with two damaged values.
        prefs->remove(c.key);
    }
}

TEST_F(SyncStateTest, UnreadableValueIsKeptUntilTheServiceHasItsOwn)
{
    const QString unreadable = u"[{\"id\":"_s;
    prefs->setText(keys::comments, unreadable);
    prefs->setText(keys::partner, unreadable);
    SyncService& s = start();
    s.name = u"新名字"_s;
    // The service holds no comments and no partner now, and an absent partner normally has its key
    // removed. The unreadable texts must survive this save, as they may be all that is left of the
    // data.
    save();
    EXPECT_EQ(prefs->text(keys::comments).value(), unreadable);
    EXPECT_EQ(prefs->text(keys::partner).value(), unreadable);
    EXPECT_EQ(prefs->text(keys::name).value(), u"新名字"_s);

    // The hold is per key: comments of the service's own replace the unreadable ones, while the
    // partner's text stays.
    s.comments = commentsNumbered(1);
    save();
    EXPECT_EQ(restart().comments, commentsNumbered(1));
    EXPECT_EQ(prefs->text(keys::partner).value(), unreadable);
}

TEST_F(SyncStateTest, HeldValueIsCopiedOncePerContent)
{
    prefs->setText(keys::messages, u"[oops"_s);
    start();
    // Backup names contain the time. Without the advance a second copy would get the same name,
    // overwrite the first and not be counted.
    clock.clock().advanceMs(1000);
    save();
    restart(); // still unreadable, still held: no second copy
    ASSERT_EQ(backups().size(), 1);
    clock.clock().advanceMs(1000);
    prefs->setText(keys::messages, u"[worse"_s);
    restart();
    EXPECT_EQ(backups().size(), 2);
}

TEST_F(SyncStateTest, FailedBackupIsReportedAndStartGoesOn)
{
    QFile blocker(supportDir);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    prefs->setText(keys::messages, u"x"_s);
    // A readable value beside the damaged one: that it loads shows init did not stop at the failed
    // backup.
    prefs->setText(keys::name, u"小明"_s);
    DebugCapture debug;
    EXPECT_EQ(start().name, u"小明"_s);
    EXPECT_EQ(debug.linesContaining(u"corrupt stored value could not be backed up: "_s).size(), 1);
}

TEST_F(SyncStateTest, TokenOfAnEarlierVersionMovesToTheSecretStore)
{
    prefs->setText(keys::token, u"old-token"_s);
    prefs->setTextList(keys::coupleExtras, {u"e1"_s, u"e2"_s});
    prefs->setText(keys::accountId, u"a1"_s);
    // The bind code is an input of the bind-code key: it moves along with the keys.
    prefs->setText(keys::lastBindCode, u"BD0003"_s);
    prefs->setText(keys::journalKeyLast, u"last-key"_s);
    // There is no save() in this test: init itself has to move the plain values to the secret
    // store and remove them from the prefs.
    SyncService& s = start();
    EXPECT_EQ(s.token, u"old-token"_s);
    EXPECT_EQ(s.coupleKeyExtras, (QStringList{u"e1"_s, u"e2"_s}));
    EXPECT_EQ(s.lastBindCode, u"BD0003"_s);
    EXPECT_EQ(secrets.values.value(keys::token), u"old-token"_s);
    EXPECT_EQ(secrets.values.value(keys::lastBindCode), u"BD0003"_s);
    EXPECT_EQ(secrets.values.value(keys::journalKeyLast), u"last-key"_s);
    EXPECT_TRUE(s.isLoggedIn());
    expectNoSecretInPrefs();
    EXPECT_EQ(QCoro::waitFor(s.lastJournalKey()), u"last-key"_s);
}

TEST_F(SyncStateTest, ProtectedSecretWinsOverAPlainCopy)
{
    // The two copies differ on purpose, to show which one is used. The plain one is then removed,
    // not kept as a second source.
    secrets.values.insert(keys::journalKey, u"protected"_s);
    prefs->setText(keys::journalKey, u"plain"_s);
    EXPECT_EQ(start().journalKey, u"protected"_s);
    expectNoSecretInPrefs();
}

TEST_F(SyncStateTest, UnchangedSecretsAreNotRewritten)
{
    SyncService& s = start();
    s.token = u"t"_s;
    save();
    // Forgets the writes of the first save, so that the list shows only what the following saves
    // write.
    secrets.writtenKeys.clear();
    save();
    EXPECT_TRUE(secrets.writtenKeys.isEmpty()) << secrets.writtenKeys.join(u',').toStdString();
    s.journalKey = u"k2"_s;
    save();
    // The token is still set but unchanged, so only the new journal key may be written.
    EXPECT_EQ(secrets.writtenKeys, QStringList{keys::journalKey});
}

TEST_F(SyncStateTest, WithoutKeyringTheSessionWorksAndNothingSecretIsStored)
{
    // Set before start(), because init already reads the secret store.
    secrets.available = false;
    DebugCapture debug;
    SyncService& s = start();
    // Attached after init, so the count at the end covers only signals sent while the service was
    // running.
    QSignalSpy notified(&s, &SyncService::changed);
    EXPECT_FALSE(s.secretsRemembered());
    EXPECT_FALSE(s.secretStorageNotice().isEmpty());

    // A sign-in of this run stays in memory only.
    s.token = u"session-token"_s;
    s.accountId = u"a1"_s;
    s.journalKey = u"journal-secret"_s;
    s.coupleKeyExtras = {u"extra-secret"_s};
    ASSERT_TRUE(save().ok());
    EXPECT_TRUE(s.isLoggedIn());
    expectNoSecretInPrefs();
    EXPECT_EQ(prefs->text(keys::accountId).value(), u"a1"_s);
    // Checks the debug output of the start and the refused save, since a message about a failed
    // write could easily quote the value.
    for (const QString& line : debug.lines) {
        for (const QString& secret : {u"session-token"_s, u"journal-secret"_s, u"extra-secret"_s})
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }

    // The keyring answers later. Saves right after a refusal leave it alone (without a session
    // bus each call would start a helper process on the UI thread); once the pause is over the
    // next save stores the secrets and the notice goes away.
    secrets.available = true;
    s.name = u"改过的名字"_s;
    // The clock has not moved since the refused save, so the keyring must not be called even
    // though it would answer now.
    save();
    EXPECT_TRUE(secrets.writtenKeys.isEmpty()) << secrets.writtenKeys.join(u',').toStdString();
    EXPECT_EQ(prefs->text(keys::name).value(), u"改过的名字"_s) << "the rest of a save goes on";
    // Moves the test clock only, by one minute, which is enough to end the pause without the test
    // waiting.
    clock.clock().advanceMs(60'000);
    save();
    EXPECT_TRUE(s.secretsRemembered());
    EXPECT_TRUE(s.secretStorageNotice().isEmpty());
    EXPECT_EQ(secrets.values.value(keys::token), u"session-token"_s);
    EXPECT_EQ(secrets.values.value(keys::journalKey), u"journal-secret"_s);
    // Listeners must hear at least once that something changed, or a notice on screen would stay.
    // The exact number of signals is left open.
    EXPECT_GE(notified.count(), 1);
    expectNoSecretInPrefs();
    EXPECT_EQ(restart().token, u"session-token"_s);
}

TEST_F(SyncStateTest, KeyringThatWasAwayKeepsItsSecrets)
{
    secrets.values.insert(keys::journalKey, u"stored-journal-key"_s);
    secrets.values.insert(keys::token, u"stored-token"_s);
    secrets.available = false;
    SyncService& s = start();
    EXPECT_TRUE(s.journalKey.isEmpty());
    secrets.available = true;
    // The journal key is empty and the token absent because they could not be read, not because
    // they were cleared. Writing that state to the store now would wipe the only copies.
    save();
    EXPECT_EQ(secrets.values.value(keys::journalKey), u"stored-journal-key"_s);
    EXPECT_EQ(secrets.values.value(keys::token), u"stored-token"_s);

    // A value of this run's own does replace it.
    s.journalKey = u"new-key"_s;
    save();
    EXPECT_EQ(secrets.values.value(keys::journalKey), u"new-key"_s);
}

TEST_F(SyncStateTest, PlainCopyOfAnEarlierVersionSurvivesAStartWithoutKeyring)
{
    prefs->setText(keys::token, u"old-token"_s);
    prefs->setText(keys::accountId, u"a1"_s);
    secrets.available = false;
    SyncService& s = start();
    // With the keyring away the plain copy in the prefs is used, so the user stays signed in.
    EXPECT_EQ(s.token, u"old-token"_s);
    save();
    EXPECT_EQ(prefs->text(keys::token).value(), u"old-token"_s); // still the only copy

    // Signing out must not leave the old copy to sign in again at the next start.
    s.token.reset();
    s.accountId.reset();
    // The keyring is still away, so this save has to remove the plain copy without having moved it
    // anywhere.
    save();
    EXPECT_FALSE(prefs->contains(keys::token));
    EXPECT_FALSE(restart().isLoggedIn());
}

TEST_F(SyncStateTest, DisposedServiceNeitherNotifiesNorSaves)
{
    SyncService& s = start();
    QSignalSpy notified(&s, &SyncService::changed);
    s.dispose();
    // A second dispose() has to be harmless.
    s.dispose();
    s.name = u"不该保存"_s;
    save();
    s.notifyListeners();
    EXPECT_EQ(notified.count(), 0);
    // Compares with the rejected name instead of expecting no key, because the start may have
    // stored a name of its own. A missing key reads as empty and passes as well.
    EXPECT_NE(prefs->text(keys::name).valueOr({}), u"不该保存"_s);
    EXPECT_TRUE(s.isDisposed());
}

TEST_F(SyncStateTest, InitNotifiesOnce)
{
    prefs->setText(keys::name, u"小明"_s);
    // Built by hand, since start() returns only after init and the spy has to be attached before
    // it.
    sync = std::make_unique<SyncService>(*store, *prefs, secrets, supportDir);
    QSignalSpy notified(sync.get(), &SyncService::changed);
    QCoro::waitFor(sync->init());
    EXPECT_EQ(notified.count(), 1);
    // Read by property name, as QML would. An unknown property gives an invalid QVariant, whose
    // text is empty, so a renamed property fails here.
    EXPECT_EQ(sync->property("name").toString(), u"小明"_s);
    EXPECT_EQ(sync->property("coupleStatus").toString(), u"unbound"_s);
}

} // namespace
} // namespace veyra::test
