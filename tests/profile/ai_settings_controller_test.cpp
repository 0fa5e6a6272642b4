/*
 * Drives the settings sheet's controller through the chain it works on: the quick entry, the AI
 * service, a real preferences file and an in-memory secret store. A test saves a starting
 * configuration, attaches the entry to a new controller, waits until it is ready, edits the draft
 * and then calls save or test. Outcomes arrive later as toast and close signals, so spies are set
 * up before the call and the test waits on them. What was stored is read back with AiConfig::load
 * and not from the controller.
 */
#include "profile/ai_settings_controller.h"

#include "ai/ai_service.h"
#include "platform/prefs_store.h"
#include "support/memory_secret_store.h"
#include "support/wait_until.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The sheet's controller over real settings storage; no test here reaches a network.
class AiSettingsTest : public ::testing::Test {
protected:
    // Stores the default settings so that each test starts from a known state. The members
    // declared below are already constructed when this body runs.
    AiSettingsTest() { (void)QCoro::waitFor(AiConfig{}.save(prefs, secrets)); }

    QTemporaryDir dir;
    PrefsStore prefs{dir.filePath(u"prefs.sqlite"_s)};
    MemorySecretStore secrets;
    // The order of the members matters: the service reads prefs and secrets, and the entry refers
    // to all three, so each is built after what it uses and destroyed before it.
    AiService service{[this] { return AiConfig::load(prefs, secrets); }};
    ServiceAiQuickEntry entry{service, prefs, secrets};
};

} // namespace

TEST_F(AiSettingsTest, SavingClosesUnlessSwitchedOnWithoutAUsableAddressOrKey)
{
    // One pass through the sheet: what is typed, whether the keyring works, and then the expected
    // toast, closing and stored settings. An empty toast means that none may appear.
    struct Case {
        const char* name;
        bool enabled;
        QString baseUrl;
        QString model;
        QString key;
        bool keyring;
        QString toast;
        bool closes;
        AiConfig stored;
    };
    const QString base = u"https://ai.example.com/v1"_s;
    // The key " sk-1 " is stored as "sk-1", and a key of spaces counts as none. Incomplete
    // settings are still stored; only the sheet stays open, with a toast. Without a keyring the
    // sheet closes but says that the key was not kept.
    const Case cases[] = {
        {"complete", true, base, u"m"_s, u" sk-1 "_s, true, QString(), true, {true, base, u"m"_s, u"sk-1"_s}},
        {"a key of spaces",
         true,
         base,
         u"m"_s,
         u"   "_s,
         true,
         AiSettingsController::incompleteText,
         false,
         {true, base, u"m"_s, QString()}},
        {"not an http address",
         true,
         u"ai.example.com"_s,
         u"m"_s,
         u"sk-1"_s,
         true,
         AiSettingsController::incompleteText,
         false,
         {true, u"ai.example.com"_s, u"m"_s, u"sk-1"_s}},
        {"blank fields take the defaults",
         true,
         u" "_s,
         QString(),
         u"sk-1"_s,
         true,
         QString(),
         true,
         {true, AiConfig::defaultBaseUrl(), AiConfig::defaultModel(), u"sk-1"_s}},
        {"switched off",
         false,
         QString(),
         QString(),
         QString(),
         true,
         QString(),
         true,
         {false, AiConfig::defaultBaseUrl(), AiConfig::defaultModel(), QString()}},
        {"no keyring: kept for this run",
         true,
         base,
         u"m"_s,
         u"sk-1"_s,
         false,
         AiSettingsController::keyNotKeptText,
         true,
         {true, base, u"m"_s, u"sk-1"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset has to reach the keyring, or the key of the case before could remain there.
        secrets.available = true;
        (void)QCoro::waitFor(AiConfig{}.save(prefs, secrets));
        secrets.available = c.keyring;
        AiSettingsController sheet;
        sheet.setAiQuickEntry(&entry);
        // Saving does nothing before the saved settings have been read.
        ASSERT_TRUE(waitUntil([&] { return sheet.ready(); }));
        // The spies are new in each pass, so the counts below belong to this save alone.
        QSignalSpy toasts(&sheet, &AiSettingsController::toastRequested);
        QSignalSpy closes(&sheet, &AiSettingsController::closeRequested);
        sheet.setEnabled(c.enabled);
        sheet.setBaseUrl(c.baseUrl);
        sheet.setModel(c.model);
        sheet.setApiKey(c.key);
        sheet.save();
        ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty() || !closes.isEmpty(); }));
        EXPECT_EQ(toasts.isEmpty() ? QString() : toasts.first().first().toString(), c.toast);
        EXPECT_EQ(closes.size(), c.closes ? 1 : 0);
        // After the case without a keyring, the key was never put there; load must still return
        // it, from what is kept for this run.
        secrets.available = true;
        AiConfig stored = QCoro::waitFor(AiConfig::load(prefs, secrets));
        EXPECT_EQ(stored, c.stored);
        // Never in the clear.
        EXPECT_FALSE(prefs.contains(u"lm2_ai_api_key"_s));
    }
}

TEST_F(AiSettingsTest, TheSheetStartsFromTheSavedSettings)
{
    (void)QCoro::waitFor(
        AiConfig{.enabled = true, .baseUrl = u"https://a.test/v1"_s, .model = u"m1"_s, .apiKey = u"sk-9"_s}.save(
            prefs, secrets));
    AiSettingsController sheet;
    sheet.setAiQuickEntry(&entry);
    // Waits for the key itself, which shows that the stored settings have arrived in the sheet.
    ASSERT_TRUE(waitUntil([&] { return sheet.apiKey() == u"sk-9"_s; }));
    EXPECT_TRUE(sheet.enabled());
    EXPECT_EQ(sheet.baseUrl(), u"https://a.test/v1"_s);
    EXPECT_EQ(sheet.model(), u"m1"_s);
}

namespace {

// Secret storage whose reads wait until released, as a locked keyring does.
class HeldSecretStore final : public QObject, public SecretStore {
    Q_OBJECT

public:
    // The key is taken by value, so it outlives the suspension below. Writes and removals are
    // never held.
    QCoro::Task<SecretRead> read(QString key) override
    {
        // A signal sent before the wait begins would be missed, so a read waits only while the
        // store is held.
        if (held)
            co_await qCoro(this, &HeldSecretStore::released);
        co_return co_await inner.read(key);
    }
    QCoro::Task<SecretWriteResult> write(QString key, QString value) override { return inner.write(key, value); }
    QCoro::Task<SecretWriteResult> remove(QString key) override { return inner.remove(key); }

    void release()
    {
        // Cleared before the signal, so that reads started by the resumed code do not wait for a
        // second release that never comes.
        held = false;
        emit released();
    }

    MemorySecretStore inner;
    // Off at first, so that the test's own saving and loading run through.
    bool held = false;

signals:
    void released();
};

} // namespace

TEST(AiSettingsSlowKeyring, NothingIsTestedOrSavedBeforeTheSavedSettingsAreRead)
{
    QTemporaryDir dir;
    PrefsStore prefs{dir.filePath(u"prefs.sqlite"_s)};
    HeldSecretStore secrets;
    AiService service{[&] { return AiConfig::load(prefs, secrets); }};
    ServiceAiQuickEntry entry{service, prefs, secrets};
    const AiConfig mine{
        .enabled = true, .baseUrl = u"https://mine.example.com/v1"_s, .model = u"m1"_s, .apiKey = u"sk-9"_s};
    ASSERT_TRUE(QCoro::waitFor(mine.save(prefs, secrets)));
    (void)QCoro::waitFor(AiConfig::load(prefs, secrets));

    // Set only after the preparation above: a blocking load would never return while reads are
    // held.
    secrets.held = true;
    AiSettingsController sheet;
    // Starts loading the saved settings, which now stops at the key.
    sheet.setAiQuickEntry(&entry);
    QSignalSpy toasts(&sheet, &AiSettingsController::toastRequested);
    QSignalSpy closes(&sheet, &AiSettingsController::closeRequested);
    EXPECT_FALSE(sheet.ready());
    sheet.setModel(u"m2"_s); // typed while the keyring is slow
    // Neither call may act yet, since the draft still lacks the saved address and key. A save here
    // could replace them with blanks or defaults.
    sheet.save();
    sheet.test();
    EXPECT_FALSE(sheet.testing());
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_TRUE(closes.isEmpty());

    secrets.release();
    ASSERT_TRUE(waitUntil([&] { return sheet.ready(); }));
    // The model typed early wins over the saved "m1", while the untouched fields are filled from
    // the saved settings.
    EXPECT_EQ(sheet.draft(),
              (AiConfig{.enabled = true, .baseUrl = mine.baseUrl, .model = u"m2"_s, .apiKey = u"sk-9"_s}));
    sheet.save();
    ASSERT_TRUE(waitUntil([&] { return !closes.isEmpty(); }));
    const AiConfig stored = QCoro::waitFor(AiConfig::load(prefs, secrets));
    EXPECT_EQ(stored.baseUrl, mine.baseUrl) << "the key stays with its own address";
    EXPECT_EQ(stored.apiKey, u"sk-9"_s);
}

TEST_F(AiSettingsTest, TheSavedKeyStaysWithTheAddressItWasSavedWith)
{
    const QString mine = u"https://mine.example.com/v1"_s;
    ASSERT_TRUE(QCoro::waitFor(AiConfig{.enabled = true, .baseUrl = mine, .apiKey = u"sk-9"_s}.save(prefs, secrets)));
    AiSettingsController sheet;
    sheet.setAiQuickEntry(&entry);
    ASSERT_TRUE(waitUntil([&] { return sheet.ready(); }));
    ASSERT_EQ(sheet.apiKey(), u"sk-9"_s);
    QSignalSpy toasts(&sheet, &AiSettingsController::toastRequested);

    EXPECT_FALSE(sheet.keyWithheld());
    EXPECT_EQ(sheet.keyHelp(), AiSettingsController::keyHelpText);
    // A saved key belongs to its address. Changing the address empties the field, so that the key
    // is not sent to another server.
    sheet.setBaseUrl(u"https://elsewhere.example.com/v1"_s);
    EXPECT_EQ(sheet.apiKey(), QString()) << "another provider gets no key it was not given";
    EXPECT_TRUE(sheet.keyWithheld());
    EXPECT_EQ(sheet.keyHelp(), AiSettingsController::keyWithheldText) << "the key field says why it is empty";
    // The withheld key must not be used behind the empty field: the test asks for a key instead.
    sheet.test();
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts.first().first().toString(), u"请先填写 API Key"_s);
    // The trailing space does not make this a different address, so the saved key returns.
    sheet.setBaseUrl(mine + u" "_s);
    EXPECT_EQ(sheet.apiKey(), u"sk-9"_s) << "back at its own address";
    EXPECT_FALSE(sheet.keyWithheld());

    // A key typed for the new address goes with it.
    sheet.setBaseUrl(u"https://elsewhere.example.com/v1"_s);
    sheet.setApiKey(u"sk-new"_s);
    sheet.setBaseUrl(u"https://third.example.com/v1"_s);
    EXPECT_EQ(sheet.apiKey(), u"sk-new"_s);
    EXPECT_FALSE(sheet.keyWithheld()) << "a typed key is not held back";
}

TEST_F(AiSettingsTest, AKeyThatTheKeyringRefusedIsShownAgainForThisRun)
{
    // The store now refuses writes, as a missing keyring would.
    secrets.available = false;
    AiSettingsController first;
    first.setAiQuickEntry(&entry);
    ASSERT_TRUE(waitUntil([&] { return first.ready(); }));
    QSignalSpy closes(&first, &AiSettingsController::closeRequested);
    first.setEnabled(true);
    first.setApiKey(u"sk-session"_s);
    first.save();
    ASSERT_TRUE(waitUntil([&] { return !closes.isEmpty(); }));

    // The second sheet shares only the fixture's objects with the first, so the key must have been
    // kept outside the first sheet.
    AiSettingsController reopened;
    reopened.setAiQuickEntry(&entry);
    ASSERT_TRUE(waitUntil([&] { return reopened.ready(); }));
    EXPECT_EQ(reopened.apiKey(), u"sk-session"_s);
    EXPECT_TRUE(QCoro::waitFor(entry.loadConfig()).isConfigured());
    EXPECT_TRUE(secrets.values.isEmpty()) << "never written anywhere";
    EXPECT_FALSE(prefs.contains(u"lm2_ai_api_key"_s));
}

TEST_F(AiSettingsTest, ATestAsksAboutTheValuesAsTypedWithoutSavingThem)
{
    AiSettingsController sheet;
    sheet.setAiQuickEntry(&entry);
    QSignalSpy toasts(&sheet, &AiSettingsController::toastRequested);
    ASSERT_TRUE(waitUntil([&] { return sheet.ready(); }));
    // The key is filled in below, so the unsupported scheme is the only thing left to complain
    // about.
    sheet.setBaseUrl(u"ftp://ai.example.com"_s);
    sheet.setApiKey(u"sk-1"_s);
    sheet.test();
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts.first().first().toString(), u"接口地址格式不正确，需要以 http:// 或 https:// 开头"_s);
    EXPECT_FALSE(sheet.testing());
    // The default settings have no key, so an empty one shows that testing did not store the typed
    // key.
    EXPECT_EQ(QCoro::waitFor(AiConfig::load(prefs, secrets)).apiKey, QString());
}

#include "ai_settings_controller_test.moc"
