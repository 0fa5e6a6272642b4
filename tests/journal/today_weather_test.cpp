/*
 * Checks how a looked-up weather text reaches the screen and the day's journal entry. TodayWeather
 * takes its lookup as a function, so each test hands in a coroutine with a prepared reply, and
 * QCoro::waitFor runs the fetch to its end. The tests then ask for the text by day key and read
 * the entry back from the store. The scoped clock decides which day is today, and moving it plays
 * midnight.
 */
#include "journal/today_weather.h"

#include "data/app_store.h"
#include "support/scoped_clock.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::StringLiterals;

namespace {

// One date in the two forms the calls take: saveJournal wants the QDate, setJournalImages and
// textFor want the key. Both must agree with the day the fixture's clock starts on.
const QDate day(2026, 12, 14);
const QString dayKey = u"2026-12-14"_s;

// A lookup that answers at once with a prepared text.
QCoro::Task<std::optional<QString>> answer(std::optional<QString> text) { co_return text; }

// A lookup whose answer comes after midnight.
QCoro::Task<std::optional<QString>> answerAfterMidnight(test::ScopedClock* clock)
{
    // The clock moves while the lookup runs, so the fetch begins on the 14th and gets its answer
    // on the 15th.
    clock->clock().setNow(test::shanghaiTime(2026, 12, 15, 0, 1));
    co_return u"晴 -3°C"_s;
}

class TodayWeatherTest : public ::testing::Test {
protected:
    TodayWeatherTest() { store.load(nullptr); }

    void fetch(std::optional<QString> reply)
    {
        // This object ends with the call, so the text it would show is kept in shownToday for the
        // test to read.
        TodayWeather weather(store, [reply] { return answer(reply); });
        QCoro::waitFor(weather.fetch());
        shownToday = weather.textFor(dayKey);
    }

    // Members are built in this order: the clock is pinned before the store exists, and the folder
    // is there before the store takes its path.
    test::ScopedClock clock{test::shanghaiTime(2026, 12, 14, 8)};
    QTemporaryDir folder;
    AppStore store{AttachmentFiles(folder.path())};
    QString shownToday;
};

TEST_F(TodayWeatherTest, TodaysWrittenFirstEntryGetsTheWeatherOnce)
{
    struct Case {
        const char* what;
        JournalEntry entry;
        QString stored;
    };
    // A title or a mood is enough for the entry to take the fetched weather, and weather already
    // written stays. Pictures alone do not count as writing, so nothing is stored, though the text
    // is still shown.
    const Case cases[] = {
        {"a title", {.title = u"早起"_s}, u"多云 3°C"_s},
        {"a mood only", {.mood = Mood::calm}, u"多云 3°C"_s},
        {"weather of its own", {.title = u"早起"_s, .weather = u"晴 1°C"_s}, u"晴 1°C"_s},
        {"pictures only", {.images = {folder.filePath(u"a.jpg"_s)}}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JournalEntry entry = c.entry;
        entry.date = dayKey;
        // Each case needs an empty day, or its entry would not be the first one.
        store.replaceData({});
        store.saveJournal(day, entry.title, entry.text, entry.mood, entry.weather);
        if (!entry.images.isEmpty())
            store.setJournalImages(dayKey, entry.images);
        fetch(u"多云 3°C"_s);
        EXPECT_EQ(shownToday, u"多云 3°C"_s);
        EXPECT_EQ(store.journalEntriesOn(day).value(0).weather, c.stored);
    }
}

TEST_F(TodayWeatherTest, NoAnswerShowsAndStoresNothing)
{
    store.saveJournal(day, u"早起"_s, {}, std::nullopt);
    fetch(std::nullopt);
    EXPECT_TRUE(shownToday.isEmpty());
    EXPECT_TRUE(store.journalEntriesOn(day).value(0).weather.isEmpty());
}

TEST_F(TodayWeatherTest, TheTextBelongsToTheDayItWasFetchedOn)
{
    TodayWeather weather(store, [] { return answer(u"小雪 -1°C"_s); });
    QCoro::waitFor(weather.fetch());
    EXPECT_EQ(weather.textFor(dayKey), u"小雪 -1°C"_s);
    EXPECT_EQ(weather.iconFor(dayKey), u"ac_unit"_s);
    // An entry written on another day is never given today's weather.
    EXPECT_TRUE(weather.textFor(u"2026-12-13"_s).isEmpty());
    EXPECT_TRUE(weather.iconFor(u"2026-12-13"_s).isEmpty());

    // Past midnight the morning's text is yesterday's weather.
    clock.clock().setNow(test::shanghaiTime(2026, 12, 15, 0, 1));
    // The text goes for both days: it is neither moved to the 15th nor still offered under the
    // 14th.
    EXPECT_TRUE(weather.text().isEmpty());
    EXPECT_TRUE(weather.textFor(u"2026-12-15"_s).isEmpty());
    EXPECT_TRUE(weather.textFor(dayKey).isEmpty());
}

TEST_F(TodayWeatherTest, AnAnswerThatArrivesOnTheNextDayFillsNoEntry)
{
    store.saveJournal(day, u"深夜"_s, {}, std::nullopt);
    TodayWeather weather(store, [this] { return answerAfterMidnight(&clock); });
    QCoro::waitFor(weather.fetch());
    EXPECT_TRUE(store.journalEntriesOn(day).value(0).weather.isEmpty());
    EXPECT_TRUE(weather.textFor(u"2026-12-15"_s).isEmpty());
}

} // namespace
