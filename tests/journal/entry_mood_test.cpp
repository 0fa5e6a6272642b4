/*
 * Checks how the mood picker of a journal entry reads and writes the store. A day and an entry id
 * are loaded, an empty id meaning the day's first entry; a tap then stores the mood together with
 * the title and text the object holds at that moment. Entries come into being or vanish with that
 * write, so the tests look into the store after a tap and not just at the picker. The titles
 * depend on today, hence the controlled clocks.
 */
#include "journal/entry_mood.h"

#include "data/app_store.h"
#include "support/recording_haptics.h"
#include "support/scoped_clock.h"
#include "support/scoped_today.h"
#include "support/store_fixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::StringLiterals;

namespace {

const QString todayKey = u"2026-12-14"_s;
const QDate day(2026, 12, 14);

// The clock comes first among the members, so that the store and the picker are built with the day
// already fixed, and the folder precedes the store that keeps its path.
class EntryMoodTest : public ::testing::Test {
protected:
    EntryMoodTest()
    {
        store.load(nullptr);
        mood.setStore(&store);
    }

    // A day's first entry is the one with an empty id. If the list starts with an entry that has
    // an id, the day has further entries but no first one, which counts as none here.
    [[nodiscard]] std::optional<JournalEntry> firstEntry() const
    {
        const QList<JournalEntry> entries = store.journalEntriesOn(day);
        if (entries.isEmpty() || !entries.front().id.isEmpty())
            return std::nullopt;
        return entries.front();
    }

    test::ScopedClock clock{test::shanghaiTime(2026, 12, 14, 9)};
    test::RecordingHaptics haptics;
    QTemporaryDir folder;
    AppStore store{AttachmentFiles(folder.path())};
    EntryMood mood;
};

TEST_F(EntryMoodTest, PickingAMoodOnAnEmptyDayCreatesItsEntryAndClearingItRemovesIt)
{
    mood.load(todayKey, {});
    EXPECT_FALSE(mood.hasMood());
    EXPECT_EQ(mood.pillLabel(), u"记录心情"_s);
    EXPECT_EQ(mood.icon(), u"edit_note"_s);
    EXPECT_EQ(mood.sheetTitle(), u"今天的心情"_s);

    mood.tap(u"focused"_s);
    ASSERT_TRUE(firstEntry());
    EXPECT_EQ(firstEntry()->mood, Mood::focused);
    // The mood alone keeps this entry alive, which is why clearing it below removes the entry.
    EXPECT_TRUE(firstEntry()->title.isEmpty() && firstEntry()->text.isEmpty());
    EXPECT_EQ(mood.mood(), u"focused"_s);
    EXPECT_EQ(mood.pillLabel(), u"感恩的心"_s);
    EXPECT_EQ(mood.icon(), u"volunteer_activism"_s);

    // Tapping the marked tile again clears the mood; the blank entry goes with it.
    mood.tap(u"focused"_s);
    EXPECT_FALSE(firstEntry());
    EXPECT_EQ(mood.pillLabel(), u"记录心情"_s);
    EXPECT_EQ(haptics.taps, (std::vector<std::string>{"selection", "selection"}));
}

TEST_F(EntryMoodTest, TheMoodIsStoredWithTheEditorsTextAndKeepsTheEntrysWeather)
{
    store.saveJournal(day, u"早"_s, u"旧的正文"_s, std::nullopt, u"晴 3°C"_s);
    mood.load(todayKey, {});
    EXPECT_EQ(mood.title(), u"早"_s);
    // The text is merely held until the tap, which writes it along with the mood. The weather is
    // not handed over here, so the update has to keep what the store has.
    mood.setText(u"新的正文"_s);
    mood.tap(u"calm"_s);
    const JournalEntry entry = firstEntry().value();
    EXPECT_EQ(entry.mood, Mood::calm);
    EXPECT_EQ(entry.text, u"新的正文"_s);
    EXPECT_EQ(entry.weather, u"晴 3°C"_s);

    // Another mood replaces it; an unknown name changes nothing.
    mood.tap(u"gloomy"_s);
    mood.tap(u"stormy"_s);
    EXPECT_EQ(firstEntry()->mood, Mood::gloomy);
}

TEST_F(EntryMoodTest, AFurtherEntryKeepsItsSharingAndComesBackWhenItWasRemoved)
{
    // The id makes this a further entry and not the day's first, so the tap must find it by id and
    // leave its shared flag alone.
    store.addJournalEntry(JournalEntry{.date = todayKey, .id = u"e2"_s, .title = u"午后"_s, .shared = true});
    mood.load(todayKey, u"e2"_s);
    mood.tap(u"tired"_s);
    std::optional<JournalEntry> entry = store.journalEntryById(u"e2"_s);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->mood, Mood::tired);
    EXPECT_TRUE(entry->shared);

    // Emptied elsewhere, the entry is gone; a mood picked in the still open editor brings it back.
    store.updateJournalEntry(u"e2"_s, {}, {}, std::nullopt, false, std::nullopt);
    ASSERT_FALSE(store.journalEntryById(u"e2"_s));
    // The editor still holds the old title; emptying it shows that a mood by itself is enough to
    // bring the entry back, under its old id and on the loaded day.
    mood.setTitle({});
    mood.tap(u"low"_s);
    entry = store.journalEntryById(u"e2"_s);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->date, todayKey);
    EXPECT_EQ(entry->mood, Mood::low);
}

// The open sheet's title follows the day under it: the day that was today no longer is after
// midnight, and the day before becomes today again when the clock is set back to it.
TEST(EntryMoodDays, TheSheetTitleFollowsTheDayTurningUnderIt)
{
    // The first case leaves the open day behind, the second sets the clock back onto it, so the
    // title has to change in both directions.
    const struct Case {
        test::DayTurn turn;
        QString openDay;
        QString before;
        QString after;
    } cases[] = {
        {test::dayTurnsFrom(QDate(2024, 3, 5)).front(), u"2024-03-05"_s, u"今天的心情"_s, u"这天的心情"_s},
        {test::clockSetsFrom(QDate(2024, 3, 5)).back(), u"2024-03-04"_s, u"这天的心情"_s, u"今天的心情"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn.name);
        test::TurningDayStore world(c.turn.before);
        EntryMood mood;
        mood.setStore(&world.store);
        mood.load(c.openDay, {});
        ASSERT_EQ(mood.sheetTitle(), c.before);
        // Created after loading, so that a signal it holds comes from the turn of the day.
        QSignalSpy changed(&mood, &EntryMood::changed);
        c.turn.turn(world.days);
        EXPECT_FALSE(changed.isEmpty());
        EXPECT_EQ(mood.sheetTitle(), c.after);
        // The title changes, but the sheet stays on the day it was opened for.
        EXPECT_EQ(mood.day(), c.openDay);
    }
}

TEST_F(EntryMoodTest, AnotherDaysSheetIsTitledForThatDay)
{
    mood.load(u"2026-12-01"_s, {});
    EXPECT_EQ(mood.sheetTitle(), u"这天的心情"_s);
    mood.tap(u"good"_s);
    // The mood goes to the loaded day, not to today. On an empty list value(0) gives a default
    // entry, so a missing one fails the comparison without reading out of range.
    EXPECT_EQ(store.journalEntriesOn(QDate(2026, 12, 1)).value(0).mood, Mood::good);
}

} // namespace
