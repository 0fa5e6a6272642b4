/*
 * Puts one secret store to the test with a keyring that answers and with none, first by itself and
 * then beneath the sync engine. The store cases write, read back and remove through one service
 * name and key at a time. The engine cases plant or set credentials, let init() and _persist()
 * run, and then look into the fixture's preferences to see that no secret stays there. Real
 * keyring entries outlive the store object that wrote them, so the cases depend on the service
 * names they use.
 */
#include "platform/keychain_secret_store.h"
#include "platform/prefs_keys.h"
#include "sync/sync_service.h"

#include "support/store_fixture.h"

#include <QCoroTask>

#include <gtest/gtest.h>

// RealKeyring runs against gnome-keyring on a private session bus (run_with_keyring.sh);
// NoKeyring runs where no session bus exists at all.
namespace veyra::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// QCoro::waitFor spins an event loop until the coroutine ends, so the calling test can stay
// sequential.
SecretRead readSecret(SecretStore& store, const QString& key) { return QCoro::waitFor(store.read(key)); }

TEST(RealKeyring, StoresReplacesAndRemovesSecrets)
{
    KeychainSecretStore keyring(u"veyra-test"_s);
    // 5000 characters of three UTF-8 bytes each make 15000 bytes, so a length cut or a wrong
    // encoding would show.
    const QString longValue = QString(5000, u'密');
    struct Step {
        const char* label;
        std::optional<QString> write; // nothing: remove
        SecretRead::State expected;
        QString value;
    } const steps[] = {
        {"never written", std::nullopt, SecretRead::State::Absent, {}},
        {"written", u"tok-1"_s, SecretRead::State::Value, u"tok-1"_s},
        {"replaced", u"钥匙 2"_s, SecretRead::State::Value, u"钥匙 2"_s},
        {"long", longValue, SecretRead::State::Value, longValue},
        {"removed", std::nullopt, SecretRead::State::Absent, {}},
        {"removed again", std::nullopt, SecretRead::State::Absent, {}},
    };
    // Each step starts from what the last one left: "replaced" overwrites tok-1, and "removed
    // again" finds nothing to remove, which must still count as success.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        const SecretWriteResult result = step.write ? QCoro::waitFor(keyring.write(u"lm2_token"_s, *step.write))
                                                    : QCoro::waitFor(keyring.remove(u"lm2_token"_s));
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        // Another client of the same keyring sees the same.
        KeychainSecretStore other(u"veyra-test"_s);
        const SecretRead read = readSecret(other, u"lm2_token"_s);
        EXPECT_EQ(read.state, step.expected) << read.error.toStdString();
        EXPECT_EQ(read.value, step.value);
    }
}

TEST(RealKeyring, KeysAndServicesAreSeparate)
{
    KeychainSecretStore mine(u"veyra-test"_s);
    KeychainSecretStore theirs(u"veyra-other"_s);
    ASSERT_TRUE(QCoro::waitFor(mine.write(u"lm2_journal_key"_s, u"a"_s)).ok());
    ASSERT_TRUE(QCoro::waitFor(mine.write(u"lm2_couple_key"_s, u"b"_s)).ok());
    EXPECT_EQ(readSecret(mine, u"lm2_journal_key"_s).value, u"a"_s);
    EXPECT_EQ(readSecret(mine, u"lm2_couple_key"_s).value, u"b"_s);
    // Absent, not merely empty: the keyring answered, and the same key under another service name
    // holds nothing.
    EXPECT_TRUE(readSecret(theirs, u"lm2_journal_key"_s).isAbsent());
}

// TEST_F names the suite after its class, so the fixture is derived only to get a name of its own.
class RealKeyringEngine : public StoreFixture {};

TEST_F(RealKeyringEngine, SignInOfAnEarlierVersionMovesIntoTheKeyring)
{
    // A service name of its own keeps this engine away from entries other cases leave under
    // veyra-test.
    KeychainSecretStore keyring(u"veyra-engine-test"_s);
    prefs->setText(prefsKeys::token, u"old-token"_s);
    prefs->setText(prefsKeys::accountId, u"a1"_s);
    const QString supportDir = root.filePath(u"support"_s);
    {
        SyncService sync(*store, *prefs, keyring, supportDir);
        QCoro::waitFor(sync.init());
        EXPECT_TRUE(sync.isLoggedIn());
        EXPECT_TRUE(sync.secretsRemembered());
        // Unlike the token, this key never was in the preferences, so both a moved and a new
        // secret are covered.
        sync.journalKey = u"journal-key"_s;
        ASSERT_TRUE(QCoro::waitFor(sync._persist()).ok());
    }
    EXPECT_FALSE(prefs->contains(prefsKeys::token));
    EXPECT_FALSE(prefs->contains(prefsKeys::journalKey));
    reopen();
    // The preferences were just seen to hold neither secret, so this engine cannot get them from
    // there.
    SyncService restarted(*store, *prefs, keyring, supportDir);
    QCoro::waitFor(restarted.init());
    EXPECT_EQ(restarted.token, u"old-token"_s);
    EXPECT_EQ(restarted.journalKey, u"journal-key"_s);
}

TEST(NoKeyring, EveryCallAnswersUnavailable)
{
    KeychainSecretStore keyring(u"veyra-test"_s);
    const SecretRead read = readSecret(keyring, u"lm2_token"_s);
    // Unavailable must stay distinct from Absent, the answer for a secret that was never written.
    EXPECT_TRUE(read.isUnavailable());
    EXPECT_FALSE(read.error.isEmpty());
    EXPECT_FALSE(QCoro::waitFor(keyring.write(u"lm2_token"_s, u"secret-value"_s)).ok());
    const SecretWriteResult removed = QCoro::waitFor(keyring.remove(u"lm2_token"_s));
    EXPECT_FALSE(removed.ok());
    EXPECT_FALSE(removed.error.contains(u"secret-value"_s));
}

class NoKeyringEngine : public StoreFixture {};

TEST_F(NoKeyringEngine, EngineRunsForTheSessionAndStoresNoSecret)
{
    KeychainSecretStore keyring(u"veyra-test"_s);
    SyncService sync(*store, *prefs, keyring, root.filePath(u"support"_s));
    QCoro::waitFor(sync.init());
    EXPECT_FALSE(sync.secretsRemembered());
    EXPECT_FALSE(sync.secretStorageNotice().isEmpty());
    sync.token = u"session-token"_s;
    sync.accountId = u"a1"_s;
    sync.couplePriv = u"private-key"_s;
    // Persisting succeeds although the keyring takes no writes, and the session stays logged in
    // from memory.
    EXPECT_TRUE(QCoro::waitFor(sync._persist()).ok());
    EXPECT_TRUE(sync.isLoggedIn());
    EXPECT_FALSE(prefs->contains(prefsKeys::token));
    EXPECT_FALSE(prefs->contains(prefsKeys::couplePriv));
}

} // namespace
} // namespace veyra::test
