/*
 * Checks how AiConfig is split between two stores on save and joined again on load: the switch,
 * address and model go to preferences, the key to a secret store. Tests often write raw entries
 * first, to stage an older or half-changed state, then compare what a load returns with what the
 * stores still hold. The configuration behind AiConfig::cached() outlives a single test, which is
 * why the fixture starts by saving a blank one. Setting secrets.available to false stages a
 * keyring that refuses.
 */
#include "ai/ai_config.h"

#include "platform/prefs_store.h"
#include "support/debug_capture.h"
#include "support/memory_secret_store.h"
#include "support/qt_printers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The secret store files the key under this name, and an older plain-text key sits in the
// preferences under the same name. A prefs.contains(keyName) check therefore tells whether a key
// lies there in the clear.
const QString keyName = u"lm2_ai_api_key"_s;

class AiConfigStoreTest : public ::testing::Test {
protected:
    // A save that reaches the secret store also ends a key that an earlier test left for the run.
    AiConfigStoreTest() { EXPECT_TRUE(QCoro::waitFor(AiConfig{}.save(prefs, secrets))); }

    AiConfig load() { return QCoro::waitFor(AiConfig::load(prefs, secrets)); }

    // Declared before prefs, whose path comes from it. Members are destroyed in reverse order, so
    // prefs is gone before the directory is removed.
    QTemporaryDir root;
    PrefsStore prefs{root.filePath(u"prefs.sqlite"_s)};
    MemorySecretStore secrets;
};

TEST_F(AiConfigStoreTest, BlankOrMissingValuesReadAsTheDefaults)
{
    EXPECT_EQ(load(), AiConfig{});
    (void)prefs.setFlag(u"lm2_ai_enabled"_s, true);
    (void)prefs.setText(u"lm2_ai_base_url"_s, u"  "_s);
    (void)prefs.setText(u"lm2_ai_model"_s, u" my-model "_s);
    const AiConfig config = load();
    EXPECT_TRUE(config.enabled);
    // Two spaces count as no address at all, while the model " my-model " only loses its padding.
    EXPECT_EQ(config.baseUrl, AiConfig::defaultBaseUrl());
    EXPECT_EQ(config.model, u"my-model"_s);
    // A load also refreshes the cached copy, not just a save.
    EXPECT_EQ(AiConfig::cached(), config);
}

TEST_F(AiConfigStoreTest, SavingTrimsAndKeepsTheKeyOnlyInTheSecretStore)
{
    const AiConfig typed{.enabled = true, .baseUrl = u" "_s, .model = u""_s, .apiKey = u"  sk-abc \n"_s};
    // Must exist before the save, so that a log line holding the key would be caught.
    DebugCapture log;
    EXPECT_TRUE(QCoro::waitFor(typed.save(prefs, secrets)));
    EXPECT_EQ(secrets.values.value(keyName), u"sk-abc"_s);
    EXPECT_FALSE(prefs.contains(keyName));
    // The defaults are written out in place of the blank address and model, rather than the blanks
    // themselves.
    EXPECT_EQ(prefs.text(u"lm2_ai_base_url"_s).value(), AiConfig::defaultBaseUrl());
    EXPECT_EQ(prefs.text(u"lm2_ai_model"_s).value(), AiConfig::defaultModel());
    EXPECT_EQ(AiConfig::cached().apiKey, u"sk-abc"_s);
    EXPECT_EQ(load().apiKey, u"sk-abc"_s);
    EXPECT_TRUE(log.linesContaining(u"sk-abc"_s).isEmpty());

    // An empty key on save means removal: the stored entry has to disappear, not turn into an
    // empty string.
    const AiConfig cleared{.enabled = true};
    EXPECT_TRUE(QCoro::waitFor(cleared.save(prefs, secrets)));
    EXPECT_FALSE(secrets.values.contains(keyName));
}

TEST_F(AiConfigStoreTest, AKeyIsNeverWrittenInTheClearWhenTheSecretStoreFails)
{
    secrets.available = false;
    const AiConfig typed{.enabled = true, .apiKey = u"sk-abc"_s};
    // The result is false because the key was not stored, yet the cached configuration below still
    // carries it.
    EXPECT_FALSE(QCoro::waitFor(typed.save(prefs, secrets)));
    EXPECT_FALSE(prefs.contains(keyName));
    EXPECT_EQ(AiConfig::cached().apiKey, u"sk-abc"_s) << "kept for this run";
}

TEST_F(AiConfigStoreTest, AKeyComesOnlyWithTheAddressItWasSavedWith)
{
    const QString mine = u"https://mine.example.com/v1"_s;
    const QString other = u"https://other.example.com/v1"_s;
    const QString baseUrlName = u"lm2_ai_base_url"_s;

    // A key stored before keys knew their address belongs to the address stored beside it.
    secrets.values.insert(keyName, u"sk-old"_s);
    (void)prefs.setText(baseUrlName, mine);
    EXPECT_EQ(load().apiKey, u"sk-old"_s);
    (void)prefs.setText(baseUrlName, other);
    EXPECT_EQ(load().apiKey, QString()) << "the address changed without the key";

    ASSERT_TRUE(
        QCoro::waitFor(AiConfig{.enabled = true, .baseUrl = mine, .apiKey = u"sk-mine"_s}.save(prefs, secrets)));
    EXPECT_EQ(load().apiKey, u"sk-mine"_s);
    (void)prefs.setText(baseUrlName, other + u"/"_s);
    // The address now differs from the one saved with sk-mine, so the key is withheld although the
    // secret store still has it.
    EXPECT_EQ(load().apiKey, QString());
    (void)prefs.setText(baseUrlName, mine);

    // The keyring refuses the new key: this run uses it with its own address, while the stored key
    // stays bound to the address it was saved with.
    secrets.available = false;
    EXPECT_FALSE(
        QCoro::waitFor(AiConfig{.enabled = true, .baseUrl = other, .apiKey = u"sk-other"_s}.save(prefs, secrets)));
    const AiConfig thisRun = load();
    EXPECT_EQ(thisRun.baseUrl, other);
    EXPECT_EQ(thisRun.apiKey, u"sk-other"_s);
    // The refused save leaves the stored pair whole: sk-mine and the address it belongs to. Had
    // only the address moved to the new one, a later load could join sk-mine with a foreign
    // server.
    EXPECT_EQ(secrets.values.value(keyName), u"sk-mine"_s);
    EXPECT_EQ(prefs.text(u"lm2_ai_api_key_base_url"_s).value(), mine);
    EXPECT_FALSE(prefs.contains(keyName));

    // Removing the key while the keyring refuses: this run sends none.
    EXPECT_FALSE(QCoro::waitFor(AiConfig{.enabled = true, .baseUrl = mine}.save(prefs, secrets)));
    // The address is again the one sk-mine was stored with, and still no key comes back: the
    // refused removal holds for this run.
    EXPECT_EQ(load().apiKey, QString());
}

TEST_F(AiConfigStoreTest, TheLegacyKeyMovesOnlyOnceTheSecretStoreTookIt)
{
    // stored is what the secret store holds beforehand, with nullopt for nothing. legacyLeft tells
    // whether the plain-text key must survive the load.
    struct Case {
        const char* name;
        bool available;
        std::optional<QString> stored;
        QString expectedKey;
        bool legacyLeft;
        std::optional<QString> expectedSecret;
    };
    const Case cases[] = {
        {"moved", true, std::nullopt, u"sk-old"_s, false, u"sk-old"_s},
        {"secret store unavailable", false, std::nullopt, u"sk-old"_s, true, std::nullopt},
        {"secret store already holds one", true, u"sk-new"_s, u"sk-new"_s, false, u"sk-new"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so each starts by clearing what the row before left behind.
        secrets.values.clear();
        if (c.stored)
            secrets.values.insert(keyName, *c.stored);
        secrets.available = c.available;
        (void)prefs.setText(keyName, u" sk-old "_s);
        // The load itself performs the move. With " sk-old " in the preferences and an empty,
        // working secret store, it returns and stores the trimmed sk-old, then drops the old
        // entry.
        EXPECT_EQ(load().apiKey, c.expectedKey);
        EXPECT_EQ(prefs.contains(keyName), c.legacyLeft);
        secrets.available = true;
        // An absent entry becomes nullopt, so it can't be mistaken for an empty key.
        EXPECT_EQ(secrets.values.contains(keyName) ? std::optional(secrets.values.value(keyName)) : std::nullopt,
                  c.expectedSecret);
    }
}

TEST_F(AiConfigStoreTest, AFailedMoveLeavesTheLegacyKeyInPlace)
{
    // The storage answers the read but refuses the write.
    class RefusingStore final : public SecretStore {
    public:
        // Answering "absent" instead of an error lets the load get as far as the write, which is
        // the step under test.
        QCoro::Task<SecretRead> read(QString) override { co_return SecretRead::absent(); }
        QCoro::Task<SecretWriteResult> write(QString, QString) override { co_return SecretWriteResult{u"locked"_s}; }
        QCoro::Task<SecretWriteResult> remove(QString) override { co_return SecretWriteResult{}; }
    } refusing;
    (void)prefs.setText(keyName, u"sk-old"_s);
    EXPECT_EQ(QCoro::waitFor(AiConfig::load(prefs, refusing)).apiKey, u"sk-old"_s);
    EXPECT_EQ(prefs.text(keyName).value(), u"sk-old"_s);
}

} // namespace
