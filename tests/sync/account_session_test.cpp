// The account session against the test peer: e-mail code, sign-up and sign-in, what a reply
// must carry, the avatar at sign-in, and what each sign-out keeps.

#include "platform/prefs_keys.h"
#include "sync/sync_service.h"

#include "crypto/journal_crypto.h"
#include "support/loopback_peer.h"
#include "support/qt_printers.h"
#include "support/sync_device.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

namespace keys = prefsKeys;

// A new random 32-byte key as Base64 text, so keys planted by separate calls can be told apart.
QString freshKey() { return JournalCrypto::keyToBase64(JournalCrypto::randomBytes(32).value()); }

// GoogleTest builds a new fixture for each test, so requests and accounts do not carry over
// between tests. They do between the cases of one table, which is why those tests number their
// addresses or look only at the newest requests.
class AccountSessionTest : public ::testing::Test {
protected:
    // Runs before a test body makes its device, so the hold is in force from the first request on.
    AccountSessionTest() { loopback.peer.setPollHold(50ms); }

    // Signs up through the peer with the mailed code.
    void signUp(SyncDevice& device, const QString& email, const QString& nickname = {})
    {
        // The code has to be requested first: the registration below reads it from the peer's
        // mail.
        ASSERT_TRUE(QCoro::waitFor(device.sync->requestCode(email)));
        QCoro::waitFor(device.sync->registerAccount(email, u"pw-123456"_s, loopback.peer.mailedCode(email), nickname));
        // A failed ASSERT leaves this helper, not the test that called it; the printed lastError
        // tells why the sign-up was refused.
        ASSERT_TRUE(device.sync->isLoggedIn()) << device.sync->lastError.value_or(QString()).toStdString();
    }

    [[nodiscard]] QStringList actionsSent() const { return loopback.peer.actions(); }

    // Picks the recorded requests by the action in their JSON body, in order of arrival, so
    // first() is the oldest and last() the newest. Callers that need one must know it was sent, as
    // both fail on an empty list.
    [[nodiscard]] QList<QJsonObject> requestsOf(const QString& action) const
    {
        QList<QJsonObject> found;
        for (const RecordedRequest& request : loopback.server.requests()) {
            if (request.json().value("action"_L1).toString() == action)
                found.append(request.json());
        }
        return found;
    }

    LoopbackPeer loopback;
};

// Tries a wrong code before the mailed one. The requests then run requestCode, register, register,
// sync, so the first sync sits at index 3, right behind the last register at 2. An extra pull
// between the attempts would break that.
TEST_F(AccountSessionTest, SignUpWithTheMailedCodeSignsInPullsOnceAndStartsTheLoop)
{
    SyncDevice device;
    QList<CoupleEvent> events;
    device.sync->onCoupleEvent = [&](const CoupleEvent& event) { events.append(event); };

    // The blanks around the address must be gone in what is sent, or the account would be made
    // under another name.
    ASSERT_TRUE(QCoro::waitFor(device.sync->requestCode(u"  mia@example.com "_s)));
    EXPECT_EQ(requestsOf(u"requestCode"_s).first().value("username"_L1), u"mia@example.com"_s);
    // The refused attempt leaves an error behind on purpose: the sign-up that follows has to clear
    // it.
    QCoro::waitFor(device.sync->registerAccount(u"mia@example.com"_s, u"pw"_s, u"000000"_s, u"米娅"_s));
    EXPECT_FALSE(device.sync->isLoggedIn());
    EXPECT_EQ(device.sync->lastError, u"验证码错误或已过期"_s);

    QCoro::waitFor(device.sync->registerAccount(u"mia@example.com"_s, u"pw"_s,
                                                loopback.peer.mailedCode(u"mia@example.com"_s), u"米娅"_s));
    ASSERT_TRUE(device.sync->isLoggedIn());
    EXPECT_EQ(device.sync->accountId, loopback.peer.accountOf(*device.sync->token));
    EXPECT_EQ(device.sync->name, u"米娅"_s);
    EXPECT_FALSE(device.sync->lastError);
    // The token in memory is not enough; it must also be in the keyring for the next start to find
    // it.
    EXPECT_EQ(device.secrets.values.value(u"lm2_token"_s), *device.sync->token);
    const QJsonObject sent = requestsOf(u"register"_s).last();
    // QJsonObject returns its keys sorted, hence the alphabetical list. Comparing the whole list
    // catches a field too many as well as one missing.
    EXPECT_EQ(sent.keys(),
              (QStringList{u"action"_s, u"appKey"_s, u"code"_s, u"device"_s, u"name"_s, u"password"_s, u"username"_s}));
    EXPECT_EQ(sent.value("device"_L1), device.sync->deviceId);
    // One pull right after the sign-in, then the loop's own cycles.
    EXPECT_EQ(actionsSent().indexOf(u"sync"_s), actionsSent().lastIndexOf(u"register"_s) + 1);
    EXPECT_TRUE(device.sync->_pollTimer);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.first().title, u"登录成功"_s);
    EXPECT_EQ(events.first().body, u"欢迎你，mia@example.com"_s);
}

TEST_F(AccountSessionTest, SignInTakesNamesFromTheReplyOrFromWhatWasTyped)
{
    struct Case {
        const char* name;
        QString action;
        QString typed;
        QString nickname;
        QJsonObject reply;
        QString username;
        QString displayName;
    };
    const QJsonObject session{{u"token"_s, u"tk-9"_s}, {u"accountId"_s, u"account-9999"_s}};
    // Adds the extra fields to a copy of the session, so a case that names them still has a valid
    // token and account.
    auto with = [&](QJsonObject extra) {
        QJsonObject reply = session;
        for (auto value = extra.begin(); value != extra.end(); ++value)
            reply.insert(value.key(), value.value());
        return reply;
    };
    const Case cases[] = {
        {"sign-up, trimmed nickname", u"register"_s, u" ann@example.com "_s, u"  安 "_s, session, u"ann@example.com"_s,
         u"安"_s},
        {"sign-in, address before the at sign",
         u"login"_s,
         u"  bo.li@example.com  "_s,
         {},
         session,
         u"bo.li@example.com"_s,
         u"bo.li"_s},
        {"sign-in, name without an at sign", u"login"_s, u"carol"_s, {}, session, u"carol"_s, u"carol"_s},
        {"the reply's own names",
         u"login"_s,
         u"d@example.com"_s,
         {},
         with({{u"username"_s, u"D@Example.com"_s}, {u"name"_s, u"小迪"_s}}),
         u"D@Example.com"_s,
         u"小迪"_s},
    };
    // The sign-in replies come from the queue, past the peer, so it has to be told of their token
    // before the device goes on to use it.
    loopback.peer.addAccount(u"tk-9"_s, u"account-9999"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyncDevice device;
        loopback.server.enqueue(ScriptedReply::result(c.reply));
        QCoro::waitFor(device.sync->_auth(c.action, c.typed, u"pw"_s, {}, c.nickname));
        ASSERT_TRUE(device.sync->isLoggedIn());
        EXPECT_EQ(device.sync->username, c.username);
        EXPECT_EQ(device.sync->name, c.displayName);
        const QJsonObject sent = requestsOf(c.action).last();
        EXPECT_EQ(sent.value("username"_L1), c.typed.trimmed());
        // The field is sent even when there is no code, as an empty string.
        EXPECT_EQ(sent.value("code"_L1), u""_s);
        // A device left polling could take the reply that the next case queues for its own
        // sign-in.
        device.stop();
    }
}

// The queued replies have status 200 and "ok" true, so nothing but the missing session can make
// the sign-in fail. Token and account are both required.
TEST_F(AccountSessionTest, AReplyWithoutASessionIsAFailureAndSavesNothing)
{
    // Covers a token that is absent, one that is empty, a missing account, and a number where the
    // token should be text; a number counts as no token.
    const QJsonObject replies[] = {
        {{u"accountId"_s, u"account-1234"_s}, {u"name"_s, u"x"_s}},
        {{u"token"_s, u""_s}, {u"accountId"_s, u"account-1234"_s}},
        {{u"token"_s, u"tk-5"_s}},
        {{u"token"_s, 42}, {u"accountId"_s, u"account-1234"_s}},
    };
    for (const QJsonObject& reply : replies) {
        SCOPED_TRACE(QJsonDocument(reply).toJson().toStdString());
        SyncDevice device;
        loopback.server.enqueue(ScriptedReply::result(reply));
        QCoro::waitFor(device.sync->login(u"e@example.com"_s, u"pw"_s));
        EXPECT_FALSE(device.sync->isLoggedIn());
        EXPECT_FALSE(device.sync->token);
        EXPECT_FALSE(device.sync->accountId);
        EXPECT_EQ(device.sync->lastError, u"登录失败：服务器没有返回登录凭证，请稍后再试"_s);
        // Checked apart from the fields above, because a token written to the keyring too early
        // would come back at the next start.
        EXPECT_FALSE(device.secrets.values.contains(u"lm2_token"_s));
        EXPECT_FALSE(device.sync->_pollTimer);
    }
}

// An avatar already on the server replaces the local choice, and without one a readable local
// picture is uploaded. A picture that is gone or cannot be read must not undo the sign-in.
TEST_F(AccountSessionTest, TheAvatarAtSignInIsStoredOrUploadedAndAFailedUploadLeavesTheSignInWhole)
{
    const QByteArray picture("\xff\xd8\xff\xe0 jpeg bytes", 16);
    const QString cloudUrl = u"data:image/jpeg;base64,"_s + QString::fromLatin1(picture.toBase64());
    enum class Local { none, file, deletedFile, unreadable };
    struct Case {
        const char* name;
        bool cloudAvatar;
        Local local;
        bool uploads;
        bool errorAfterUpload;
    };
    const Case cases[] = {
        {"the server's avatar is stored", true, Local::file, false, false},
        {"a local picture reaches the new account", false, Local::file, true, false},
        {"a deleted picture uploads nothing", false, Local::deletedFile, false, false},
        {"an unreadable picture", false, Local::unreadable, false, true},
    };
    int account = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyncDevice device;
        // The peer lives through all cases, so a new address for each keeps an avatar from an
        // earlier case out of the next.
        const QString email = u"avatar%1@example.com"_s.arg(++account);
        if (c.cloudAvatar) {
            // An earlier sign-in elsewhere left the avatar on the server.
            SyncDevice elsewhere;
            signUp(elsewhere, email);
            QTemporaryDir folder;
            QFile file(folder.filePath(u"a.jpg"_s));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(picture) == picture.size());
            // Closing flushes the bytes to disk before setAvatarPath reads the file.
            file.close();
            ASSERT_TRUE(QCoro::waitFor(elsewhere.sync->setAvatarPath(file.fileName())));
            elsewhere.stop();
        }
        const QString localPath = device.dir.filePath(u"chosen.jpg"_s);
        if (c.local == Local::file || c.local == Local::deletedFile) {
            QFile file(localPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("local picture") > 0);
        }
        if (c.local == Local::deletedFile)
            QFile::remove(localPath);
        if (c.local == Local::unreadable)
            QDir().mkpath(localPath); // exists, but no file can be read from it
        // Assigned to the field rather than through setAvatarPath, so a profile request counted
        // below comes from the sign-in itself.
        if (c.local != Local::none)
            device.sync->avatarPath = localPath;

        // Earlier cases and the other device have sent profile requests too. With two on record,
        // mid(2) leaves just those of this sign-in.
        const qsizetype profilesBefore = requestsOf(u"profile"_s).size();
        if (c.cloudAvatar) {
            QCoro::waitFor(device.sync->login(email, u"pw-123456"_s));
        } else {
            ASSERT_TRUE(QCoro::waitFor(device.sync->requestCode(email)));
            QCoro::waitFor(device.sync->registerAccount(email, u"pw-123456"_s, loopback.peer.mailedCode(email), {}));
        }
        ASSERT_TRUE(device.sync->isLoggedIn());
        EXPECT_TRUE(device.sync->_pollTimer);
        const QList<QJsonObject> profiles = requestsOf(u"profile"_s).mid(profilesBefore);
        EXPECT_EQ(profiles.size(), c.uploads ? 1 : 0);
        if (c.uploads) {
            // The upload is a data URL holding the file's bytes in Base64. They are labelled as
            // JPEG from the file's use, for here they are plain text.
            EXPECT_EQ(profiles.first().value("avatar"_L1),
                      u"data:image/jpeg;base64,"_s + QString::fromLatin1(QByteArray("local picture").toBase64()));
            EXPECT_EQ(loopback.peer.avatarOf(*device.sync->accountId), profiles.first().value("avatar"_L1).toString());
        }
        if (c.cloudAvatar) {
            const QString stored = device.store->files().documentsDir() + u"/avatar_cloud.jpg"_s;
            // The device had a local picture chosen as well, so this shows that the path was
            // switched to the stored copy.
            EXPECT_EQ(device.sync->avatarPath, stored);
            EXPECT_EQ(device.sync->avatarData, cloudUrl);
            QFile file(stored);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), picture);
        }
        // The pull after the sign-in succeeded, and a successful cycle clears what the upload left.
        EXPECT_FALSE(device.sync->lastError);
        // Pushed once more by hand, since the error of the first upload is already cleared; this
        // time no cycle follows to hide it.
        if (c.errorAfterUpload) {
            EXPECT_FALSE(QCoro::waitFor(device.sync->pushAvatarFile(localPath)));
        }
        EXPECT_EQ(device.sync->lastError.has_value(), c.errorAfterUpload);
    }
}

// The local sign-out must not depend on the server: in every case both requests go out, and the
// state in memory and in the keyring ends the same.
TEST_F(AccountSessionTest, SignOutEndsSignedOutWhateverTheServerAnswers)
{
    struct Case {
        const char* name;
        std::optional<ScriptedReply> fault; // for both requests of the sign-out
        bool keyringRefusedAWrite = false;  // just before, so the engine pauses its keyring writes
    };
    ScriptedReply cut;
    cut.step = ScriptedReply::Step::cutBeforeReply;
    const Case cases[] = {
        {"the server answers", std::nullopt},
        {"the server fails", ScriptedReply::text(500, {})},
        {"the connection breaks", cut},
        {"the reply is no JSON", ScriptedReply::text(200, "<html>")},
        {"the keyring refused a write just before", std::nullopt, true},
    };
    int account = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyncDevice device;
        signUp(device, u"out%1@example.com"_s.arg(++account));
        // Planted by hand, like the message below, so that the checks after the sign-out have
        // something to see disappear.
        device.sync->roomId = u"room-1"_s;
        const QString journalKey = QCoro::waitFor(device.sync->getOrCreateJournalKey());
        device.sync->messages.append(CoupleMessage{.id = u"m1"_s, .byAccountId = u"x"_s, .kind = u"text"_s});
        device.sync->_stopLoop(); // no cycle of the loop among the scripted answers
        // Stopping the loop does not end a cycle already under way. Its request could use up a
        // queued fault or turn up among the actions counted below.
        ASSERT_TRUE(waitUntil([&] { return !device.sync->isBusy(); }));
        // The changed key gives _persist something to write while the keyring refuses. The keyring
        // is back before the sign-out, which must still get its removals and the last journal key
        // through.
        if (c.keyringRefusedAWrite) {
            device.secrets.available = false;
            device.sync->coupleKey = freshKey();
            (void)QCoro::waitFor(device.sync->_persist());
            device.secrets.available = true;
        }
        const qsizetype before = loopback.server.requests().size();
        if (c.fault) {
            // One copy each for unbind and logout; with a single one the second request would
            // reach the peer and be answered normally.
            loopback.server.enqueue(*c.fault);
            loopback.server.enqueue(*c.fault);
        }

        QCoro::waitFor(device.sync->logout());

        QStringList sent;
        for (const RecordedRequest& request : loopback.server.requests().mid(before))
            sent.append(request.json().value("action"_L1).toString());
        // The order matters: unbind needs the session that logout ends. A failed unbind must not
        // keep logout from being sent.
        EXPECT_EQ(sent, (QStringList{u"unbind"_s, u"logout"_s}));
        EXPECT_FALSE(device.sync->isLoggedIn());
        EXPECT_TRUE(device.sync->username.isEmpty());
        EXPECT_EQ(device.sync->status, CoupleStatus::unbound);
        EXPECT_FALSE(device.sync->roomId);
        EXPECT_TRUE(device.sync->messages.isEmpty());
        EXPECT_TRUE(device.sync->journalKey.isEmpty());
        EXPECT_TRUE(device.sync->couplePriv.isEmpty());
        EXPECT_TRUE(device.sync->identityPriv.isEmpty());
        EXPECT_FALSE(device.sync->_pollTimer);
        // The journal key leaves the session but stays under an entry of its own, so that journals
        // encrypted with it can still be opened.
        EXPECT_EQ(device.secrets.values.value(u"lm2_journal_key_last"_s), journalKey);
        EXPECT_FALSE(device.secrets.values.contains(u"lm2_token"_s));
        // The entry may be missing or hold an empty string; only a key left in it is a failure.
        EXPECT_FALSE(device.secrets.values.contains(u"lm2_journal_key"_s)
                     && !device.secrets.values.value(u"lm2_journal_key"_s).isEmpty());
    }
}

// A keyring that does not answer during the sign-out keeps the session's token and keys; the next
// start, with the keyring back, removes what the sign-out could not.
TEST_F(AccountSessionTest, ASignOutTheKeyringMissedIsFinishedAtTheNextStart)
{
    SyncDevice device;
    signUp(device, u"unanswered@example.com"_s);
    const QString journalKey = QCoro::waitFor(device.sync->getOrCreateJournalKey());
    // Known keys in both fields make sure that _persist has something to store under each entry
    // checked below.
    device.sync->identityPriv = freshKey();
    device.sync->couplePriv = freshKey();
    (void)QCoro::waitFor(device.sync->_persist());
    device.sync->_stopLoop();
    ASSERT_TRUE(waitUntil([&] { return !device.sync->isBusy(); }));
    const QStringList sessionSecrets{u"lm2_token"_s, u"lm2_journal_key"_s, u"lm2_identity_priv"_s,
                                     u"lm2_couple_priv"_s};
    // Without this check the test could pass with entries that had never been written.
    for (const QString& key : sessionSecrets)
        ASSERT_TRUE(device.secrets.values.contains(key)) << key.toStdString();

    device.secrets.available = false;
    QCoro::waitFor(device.sync->logout());
    // In memory the sign-out succeeds although the keyring is away, so the leftover lies in the
    // keyring alone.
    ASSERT_FALSE(device.sync->isLoggedIn());
    device.secrets.available = true;

    // A second service over the same store, preferences, keyring and folder stands for the next
    // start of the application.
    ExposedSyncService restarted(*device.store, *device.prefs, device.secrets, device.dir.filePath(u"support"_s));
    QCoro::waitFor(restarted.init());
    EXPECT_FALSE(restarted.isLoggedIn());
    EXPECT_FALSE(restarted.token);
    EXPECT_TRUE(restarted.journalKey.isEmpty());
    EXPECT_TRUE(restarted.identityPriv.isEmpty());
    // value() gives an empty string for a missing entry too, so removing and blanking both pass.
    for (const QString& key : sessionSecrets)
        EXPECT_TRUE(device.secrets.values.value(key).isEmpty()) << key.toStdString();
    EXPECT_EQ(device.secrets.values.value(u"lm2_journal_key_last"_s), journalKey);
    restarted.dispose();
}

// After _softLogout the keys stay on the device, and the next sign-in decides over them. They are
// kept only if the recorded owner is the account signing in; without a record nobody gets them,
// not even the same account, because ownership cannot be told.
TEST_F(AccountSessionTest, AfterASilentSignOutOnlyTheSameAccountGetsItsKeysBack)
{
    struct Case {
        const char* name;
        bool sameAccount;
        bool ownerRecorded; // false: as an earlier version signed out, without "lm2_keys_account"
        bool keysKept;
    };
    const Case cases[] = {
        {"the same account signs in again", true, true, true},
        {"another account signs in", false, true, false},
        {"another account, after an earlier version's sign-out", false, false, false},
        {"the same account, after an earlier version's sign-out", true, false, false},
    };
    int account = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SyncDevice device;
        const QString first = u"first%1@example.com"_s.arg(++account);
        // Uses the number just taken by the first address, so case 1 pairs first1 with second1.
        const QString second = u"second%1@example.com"_s.arg(account);
        SyncDevice other;
        // The restarted service only signs in, so the second account has to exist before that.
        signUp(other, second);
        other.stop();
        signUp(device, first);
        ExposedSyncService& sync = *device.sync;
        const QString journalKey = QCoro::waitFor(sync.getOrCreateJournalKey());
        // What the first account's couple left on this installation.
        sync.coupleKey = freshKey();
        // Each field gets a value that is neither empty nor a default, so one that the reset
        // forgets shows up at the end.
        sync.coupleLegacyKey = freshKey();
        sync.couplePriv = u"priv"_s;
        sync.peerIdentityPub = u"peer-identity"_s;
        sync.partnerName = u"阿杰"_s;
        sync.coupleBookName = u"我们的书"_s;
        sync.recoveryHash = u"hash"_s;
        sync.messages.append(CoupleMessage{.id = u"m1"_s, .byAccountId = u"x"_s, .kind = u"text"_s});
        // The sign-up is expected to have made this key. An empty one would make the later
        // comparisons meaningless, hence the ASSERT.
        const QString identity = sync.identityPriv;
        ASSERT_FALSE(identity.isEmpty());
        // The restart reads from storage alone, so what was planted in memory has to be written
        // first.
        QCoro::waitFor(sync._persist());

        QCoro::waitFor(sync._softLogout());
        ASSERT_FALSE(sync.isLoggedIn());
        EXPECT_EQ(sync.journalKey, journalKey);
        // Taking away the owner's record leaves the keys in place but with no account named for
        // them.
        if (!c.ownerRecorded)
            device.prefs->remove(QString(keys::keptKeysAccount));

        // The keys stay across a restart of the installation while signed out.
        device.stop();
        ExposedSyncService restarted(*device.store, *device.prefs, device.secrets, device.dir.filePath(u"support"_s));
        QCoro::waitFor(restarted.init());
        // Set before the sign-in, because that is what starts the loop using them.
        restarted.intervals = quickIntervals();
        QCoro::waitFor(restarted.login(c.sameAccount ? first : second, u"pw-123456"_s));
        ASSERT_TRUE(restarted.isLoggedIn());
        // Holds for the same account as well: keys may be kept, cached messages are not.
        EXPECT_TRUE(restarted.messages.isEmpty());
        if (c.keysKept) {
            EXPECT_EQ(restarted.journalKey, journalKey);
            EXPECT_EQ(restarted.identityPriv, identity);
            EXPECT_EQ(restarted.coupleKey, sync.coupleKey);
            EXPECT_EQ(restarted.recoveryHash, u"hash"_s);
        } else {
            // Checks for a difference and not for emptiness, as the new session may already have
            // made keys of its own.
            EXPECT_NE(restarted.journalKey, journalKey);
            EXPECT_NE(restarted.identityPriv, identity);
            EXPECT_TRUE(restarted.coupleKey.isEmpty());
            EXPECT_TRUE(restarted.coupleLegacyKey.isEmpty());
            EXPECT_TRUE(restarted.couplePriv.isEmpty());
            EXPECT_TRUE(restarted.peerIdentityPub.isEmpty());
            EXPECT_TRUE(restarted.recoveryHash.isEmpty());
            // The name shown when no partner's name is known, so the first account's partner is
            // not shown to the second.
            EXPECT_EQ(restarted.partnerName, u"TA"_s);
            EXPECT_TRUE(restarted.coupleBookName.isEmpty());
            EXPECT_FALSE(device.secrets.values.contains(u"lm2_couple_key"_s));
            // The key stays at hand for the person who can prove it is theirs.
            EXPECT_EQ(QCoro::waitFor(restarted.lastJournalKey()), journalKey);
        }
        restarted.dispose();
        // A cycle may still be running after dispose(), and the service is destroyed at the end of
        // this pass, so the test lets it finish first.
        waitUntil([&] { return restarted.health() != SyncHealth::syncing; });
    }
}

// Signed out, a new name changes the device alone, and no profile request is sent.
TEST_F(AccountSessionTest, TheNameGoesToTheServerOnlyWhenSignedIn)
{
    SyncDevice device;
    QCoro::waitFor(device.sync->setMyName(u"离线的名字"_s));
    EXPECT_EQ(device.sync->name, u"离线的名字"_s);
    EXPECT_TRUE(requestsOf(u"profile"_s).isEmpty());

    signUp(device, u"named@example.com"_s);
    QCoro::waitFor(device.sync->setMyName(u" 新名字"_s));
    // The leading blank stays, on the device and on the server, unlike the nickname at sign-up,
    // which is trimmed.
    EXPECT_EQ(device.sync->name, u" 新名字"_s);
    EXPECT_EQ(loopback.peer.nameOf(*device.sync->accountId), u" 新名字"_s);
}

// Needs no sign-in: lists and counts are filled by hand, with both counts above zero so that one
// left alone would show.
TEST_F(AccountSessionTest, ClearingTheCacheEmptiesMessagesAndCommentsAndTheirCounts)
{
    SyncDevice device;
    device.sync->messages.append(CoupleMessage{.id = u"m1"_s, .byAccountId = u"x"_s, .kind = u"text"_s});
    device.sync->comments.append(CoupleComment{.id = u"c1"_s});
    device.sync->unseen = 3;
    device.sync->unreadMessages = 2;
    QCoro::waitFor(device.sync->clearLocalCache());
    EXPECT_TRUE(device.sync->messages.isEmpty());
    EXPECT_TRUE(device.sync->comments.isEmpty());
    EXPECT_EQ(device.sync->unseen, 0);
    EXPECT_EQ(device.sync->unreadMessages, 0);
    // The stored copy must be an empty JSON array. A missing entry would read as an empty string
    // and fail, so the clearing has to be written and not just done in memory.
    EXPECT_EQ(device.prefs->text(u"lm2_messages"_s).valueOr({}), u"[]"_s);
}

} // namespace
