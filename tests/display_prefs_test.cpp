/*
 * Exercises the display options of UiPrefs and the dark mode choice of ThemeStore over a
 * PrefsStore kept in a SQLite file in a temporary folder. Most checks go through that file: a test
 * stores a value or calls a setter, closes and reopens the store, and reads back what a new start
 * would find. A freshly built UiPrefs or ThemeStore needs load() before its values count. UiPrefs
 * setters take effect at once, while the theme's setter returns a future that the tests wait for
 * with a running event loop.
 */
#include "platform/prefs_store.h"
#include "support/sqlite_write_lock.h"
#include "data/prefs/theme_store.h"
#include "data/prefs/ui_prefs.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

class DisplayPrefsTest : public ::testing::Test {
protected:
    QString path() const { return _dir.filePath(u"prefs.sqlite"_s); }

    // The 20 ms busy timeout keeps a write that meets another connection's lock from waiting long,
    // so the failed-write test ends quickly.
    std::unique_ptr<PrefsStore> openStore() const
    {
        return std::make_unique<PrefsStore>(path(), PrefsOptions{.busyTimeoutMs = 20});
    }

    // The store as the next start of the application sees it: the current one is closed first.
    std::unique_ptr<PrefsStore> reopen()
    {
        // Without this reset, the assignment `_store = reopen()` would close the old store only
        // after the new one had been opened and had perhaps read the file.
        _store.reset();
        return openStore();
    }

    template <typename T>
    static T finished(QFuture<T> future)
    {
        // Events must keep running here because the result may depend on work delivered to this
        // thread. WaitForMoreEvents sleeps until an event arrives, so the loop does not spin.
        while (!future.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return future.result();
    }

    // The folder must be declared before the store: openStore() runs as a member initializer and
    // needs the path, and destruction in reverse order closes the file before its folder is
    // deleted.
    QTemporaryDir _dir;
    std::unique_ptr<PrefsStore> _store = openStore();
};

struct Expected {
    const char* property;
    QVariant value;
};

// Properties are read by name through the meta-object. A misspelt name yields an invalid QVariant,
// which equals none of the expected values, so it fails instead of passing unnoticed.
void expectProperties(const QObject& prefs, std::initializer_list<Expected> expected)
{
    for (const Expected& e : expected)
        EXPECT_EQ(prefs.property(e.property), e.value) << e.property;
}

// The value under key when it is stored with the given type.
std::optional<PrefsValue> storedValue(const PrefsStore& store, const QString& key, PrefsType type)
{
    // Whatever keeps a read from having a value ends as nullopt, so a value stored under another
    // type compares unequal to the expected one.
    const auto value
        = [](const auto& read) { return read.hasValue() ? std::optional<PrefsValue>(read.value()) : std::nullopt; };
    switch (type) {
    case PrefsType::Text: return value(store.text(key));
    case PrefsType::Flag: return value(store.flag(key));
    case PrefsType::Integer: return value(store.integer(key));
    case PrefsType::Number: return value(store.number(key));
    case PrefsType::TextList: return value(store.textList(key));
    }
    return std::nullopt;
}

} // namespace

// One load() announces all twelve defaults with a single signal, even though nothing was stored.
TEST_F(DisplayPrefsTest, AFreshInstallationLoadsTheDefaultsAndNotifiesOnce)
{
    UiPrefs prefs(*_store);
    QSignalSpy notified(&prefs, &UiPrefs::changed);
    prefs.load();
    EXPECT_EQ(notified.count(), 1);
    expectProperties(prefs, {{"bookLunar", true},
                             {"bookPastDays", true},
                             {"bookHidePartner", false},
                             {"bookCollapsedCount", 10},
                             {"cBookLunar", true},
                             {"cBookPastDays", true},
                             {"cBookHidePartner", false},
                             {"cBookCollapsedCount", 10},
                             {"bgPath", QString()},
                             {"bgOpacity", 0.35},
                             {"bgEnabled", false},
                             {"glassStrength", 1}});

    // For the theme, a missing choice is no error: load() returns true, the mode is light and no
    // signal is sent.
    ThemeStore theme(*_store);
    QSignalSpy themeNotified(&theme, &ThemeStore::changed);
    EXPECT_TRUE(theme.load());
    EXPECT_FALSE(theme.darkMode());
    EXPECT_EQ(themeNotified.count(), 0);
}

// The cases share one file and run in order, each overwriting its key, so several rows can test
// the same option.
TEST_F(DisplayPrefsTest, StoredValuesLoadBroughtIntoRange)
{
    struct Case {
        const char* property;
        QString key;
        PrefsValue stored;
        QVariant loaded;
    };
    // Counts are held to 1 to 20, opacity to 0 to 1 and glass strength to 0 to 2. The 1 << 40 row
    // shows that clamping must come before any narrowing to 32 bits: the low 32 bits of that
    // number are zero, which would load as 1 instead of 20.
    const Case cases[] = {
        {"bookHidePartner", u"lm2_book_hide_partner"_s, true, true},
        {"cBookPastDays", u"lm2_cbook_past_days"_s, false, false},
        {"bookCollapsedCount", u"lm2_book_collapsed_count"_s, qint64(7), 7},
        {"bookCollapsedCount", u"lm2_book_collapsed_count"_s, qint64(25), 20},
        {"bookCollapsedCount", u"lm2_book_collapsed_count"_s, qint64(0), 1},
        {"cBookCollapsedCount", u"lm2_cbook_collapsed_count"_s, qint64(-3), 1},
        {"cBookCollapsedCount", u"lm2_cbook_collapsed_count"_s, qint64(1) << 40, 20},
        {"bgPath", u"lm2_bg_path"_s, u"/home/me/背景.png"_s, u"/home/me/背景.png"_s},
        {"bgOpacity", u"lm2_bg_opacity"_s, 0.6, 0.6},
        {"bgOpacity", u"lm2_bg_opacity"_s, 1.5, 1.0},
        {"bgOpacity", u"lm2_bg_opacity"_s, -0.2, 0.0},
        {"glassStrength", u"lm2_glass_strength"_s, qint64(7), 2},
        {"glassStrength", u"lm2_glass_strength"_s, qint64(-1), 0},
        {"glassStrength", u"lm2_glass_strength"_s, qint64(2), 2},
        {"bgEnabled", u"lm2_bg_enabled"_s, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        // Writing to the store directly bypasses the setters of UiPrefs, which would clamp the
        // value before it reached the file.
        _store->set(c.key, c.stored);
        _store = reopen();
        UiPrefs prefs(*_store);
        prefs.load();
        EXPECT_EQ(prefs.property(c.property), c.loaded);
    }
}

TEST_F(DisplayPrefsTest, AValueOfTheWrongTypeIsSkippedAndTheOthersStillLoad)
{
    // As a number, 1 would be a valid opacity, so the 0.35 expected below proves that the integer
    // is not converted. Likewise the text "false" is not parsed, and bookLunar keeps its default
    // of true.
    _store->setInteger(u"lm2_bg_opacity"_s, 1); // an integer where a number belongs
    _store->setText(u"lm2_book_lunar"_s, u"false"_s);
    _store->setInteger(u"lm2_glass_strength"_s, 2);
    _store->setFlag(u"lm2_bg_enabled"_s, true);
    _store->setInteger(u"lm2_cbook_collapsed_count"_s, 5);
    _store = reopen();

    UiPrefs prefs(*_store);
    QSignalSpy notified(&prefs, &UiPrefs::changed);
    prefs.load();
    EXPECT_EQ(notified.count(), 1);
    expectProperties(prefs, {{"bgOpacity", 0.35},
                             {"bookLunar", true},
                             {"glassStrength", 2},
                             {"bgEnabled", true},
                             {"cBookCollapsedCount", 5}});
}

// Flags notify and write even when the value stays the same, whereas opacity, strength and counts
// do neither if the clamped value equals the current one.
TEST_F(DisplayPrefsTest, SettersNotifyAndWriteAsEachKindOfOptionRequires)
{
    struct Case {
        const char* name;
        std::function<void(UiPrefs&)> change;
        int notifications;
        QString key;
        std::optional<PrefsValue> stored; // nothing: no write
    };
    // Expected counts start from the defaults, such as opacity 0.35 and count 10. NaN has a row of
    // its own because it compares unequal to every number, so a plain equality test would take it
    // for a change.
    const Case cases[] = {
        {"an unchanged opacity", [](UiPrefs& p) { p.setBgOpacity(0.35); }, 0, u"lm2_bg_opacity"_s, std::nullopt},
        {"an unchanged flag", [](UiPrefs& p) { p.setBgEnabled(false); }, 1, u"lm2_bg_enabled"_s, false},
        {"a strength out of range", [](UiPrefs& p) { p.setGlassStrength(5); }, 1, u"lm2_glass_strength"_s, qint64(2)},
        {"an unchanged strength after clamping",
         [](UiPrefs& p) {
             // Only the middle call counts: 1 is already the default, -4 becomes 0 and notifies,
             // and the final 0 changes nothing.
             p.setGlassStrength(1);
             p.setGlassStrength(-4);
             p.setGlassStrength(0);
         },
         1, u"lm2_glass_strength"_s, qint64(0)},
        {"a count beyond the offered range", [](UiPrefs& p) { p.setBookCollapsedCount(25); }, 1,
         u"lm2_book_collapsed_count"_s, qint64(20)},
        {"a count below the offered range", [](UiPrefs& p) { p.setCBookCollapsedCount(0); }, 1,
         u"lm2_cbook_collapsed_count"_s, qint64(1)},
        {"an opacity above full", [](UiPrefs& p) { p.setBgOpacity(1.5); }, 1, u"lm2_bg_opacity"_s, 1.0},
        {"a negative opacity", [](UiPrefs& p) { p.setBgOpacity(-0.1); }, 1, u"lm2_bg_opacity"_s, 0.0},
        {"an opacity that is not a number", [](UiPrefs& p) { p.setBgOpacity(std::nan("")); }, 0, u"lm2_bg_opacity"_s,
         std::nullopt},
        {"an unchanged count", [](UiPrefs& p) { p.setCBookCollapsedCount(10); }, 0, u"lm2_cbook_collapsed_count"_s,
         std::nullopt},
        {"two quick paths",
         [](UiPrefs& p) {
             // Both paths are announced, but only the last one has to be in the file afterwards.
             p.setBgPath(u"/a.png"_s);
             p.setBgPath(u"/b.png"_s);
         },
         2, u"lm2_bg_path"_s, u"/b.png"_s},
        {"a new opacity", [](UiPrefs& p) { p.setBgOpacity(0.8); }, 1, u"lm2_bg_opacity"_s, 0.8},
        {"a couple-book flag", [](UiPrefs& p) { p.setCBookHidePartner(true); }, 1, u"lm2_cbook_hide_partner"_s, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A key left by an earlier case would spoil the checks for no write: the NaN case expects
        // lm2_bg_opacity to be absent after two other cases have written it.
        QFile::remove(path());
        _store = reopen();
        UiPrefs prefs(*_store);
        prefs.load();
        // The spy starts after load(), whose own signal would otherwise add one to each count.
        QSignalSpy notified(&prefs, &UiPrefs::changed);
        c.change(prefs);
        EXPECT_EQ(notified.count(), c.notifications);
        _store = reopen();
        // typeOf() picks the reader from the expected value, so the type in the file is checked
        // along with the value.
        if (c.stored)
            EXPECT_EQ(storedValue(*_store, c.key, typeOf(*c.stored)), c.stored);
        else
            EXPECT_FALSE(_store->contains(c.key));
    }
}

TEST_F(DisplayPrefsTest, TheDarkModeChoiceAppliesOnceDurable)
{
    ThemeStore theme(*_store);
    ASSERT_TRUE(theme.load());
    QSignalSpy notified(&theme, &ThemeStore::changed);
    EXPECT_TRUE(finished(theme.setDarkMode(true)).ok());
    EXPECT_TRUE(theme.darkMode());
    EXPECT_EQ(notified.count(), 1);

    _store = reopen();
    ThemeStore reloaded(*_store);
    // Loading a stored dark choice sends no signal either, so a view has to read darkMode() itself
    // after load().
    QSignalSpy reloadNotified(&reloaded, &ThemeStore::changed);
    EXPECT_TRUE(reloaded.load());
    EXPECT_TRUE(reloaded.darkMode());
    EXPECT_EQ(reloadNotified.count(), 0);
}

TEST_F(DisplayPrefsTest, AFailedDarkModeWriteLeavesTheThemeAndItsViewAsTheyWere)
{
    ThemeStore theme(*_store);
    ASSERT_TRUE(theme.load());
    bool shown = theme.darkMode(); // what a view bound to the theme shows
    // The view refreshes only on the signal. Comparing it with the theme later shows that the two
    // never part, whether the write fails or succeeds.
    QObject::connect(&theme, &ThemeStore::changed, [&] { shown = theme.darkMode(); });

    // A second holder of the write lock on the same file makes the store's write run out its busy
    // timeout and fail.
    test::SqliteWriteLock otherWriter(path());
    ASSERT_TRUE(otherWriter.held());
    const PrefsWriteResult failed = finished(theme.setDarkMode(true));
    EXPECT_FALSE(failed.ok());
    // The mode changes only with a successful write, so there is no early change to take back.
    EXPECT_FALSE(theme.darkMode());
    EXPECT_EQ(shown, theme.darkMode());

    otherWriter.release();
    // The same call succeeds once the lock is gone, so a failed attempt does not block later ones.
    EXPECT_TRUE(finished(theme.setDarkMode(true)).ok());
    EXPECT_TRUE(theme.darkMode());
    EXPECT_EQ(shown, theme.darkMode());
}

// Text stands where a flag belongs. load() reports this with false, unlike the case of a missing
// key, and the theme falls back to light.
TEST_F(DisplayPrefsTest, AnUnreadableDarkModeChoiceIsReportedAndReadsAsLight)
{
    _store->setText(u"lm2_dark_mode"_s, u"true"_s);
    _store = reopen();
    ThemeStore theme(*_store);
    EXPECT_FALSE(theme.load());
    EXPECT_FALSE(theme.darkMode());
}
