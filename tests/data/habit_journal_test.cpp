/*
 * Checks how habits, journal entries and trash items are read from JSON, written back and keyed.
 * The reading tests pass a literal text through parse to fromJson, which answers with an optional:
 * a container of the wrong type refuses the whole object, while a bad element inside a container
 * is dropped. Other tests build values directly to pin down record order, journal keys and what
 * makes an entry count as empty. The last test joins both directions by writing values, reading
 * them back and comparing.
 */
#include "data/habit.h"
#include "support/json_text.h"
#include "data/journal_entry.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace veyra;
using veyra::test::parse;
using veyra::test::text;
using namespace Qt::Literals::StringLiterals;

TEST(HabitReading, KeepsOnlyDateKeyedDoneOrMissRecords)
{
    // Two of the five records survive. "skip" is no known status, "2024-3-7" lacks the zero
    // padding a date key needs, and the number 1 is not text. None of them makes the habit itself
    // unreadable.
    const std::optional<Habit> habit = Habit::fromJson(parse(
        R"({"id":"h1","records":{"2024-03-05":"done","2024-03-06":"skip","2024-3-7":"miss","2024-03-08":1,"2024-03-09":"miss"}})"));
    ASSERT_TRUE(habit);
    // Stops the test if the keys differ, because the lines below dereference what find returns for
    // these two dates.
    ASSERT_EQ(habit->records.keys(), (QStringList{u"2024-03-05"_s, u"2024-03-09"_s}));
    EXPECT_EQ(*habit->records.find(u"2024-03-05"_s), HabitStatus::done);
    EXPECT_EQ(*habit->records.find(u"2024-03-09"_s), HabitStatus::miss);
    // The text has no color, so this is the default a reader fills in.
    EXPECT_EQ(habit->color, u"3E6B4F"_s);
}

TEST(HabitReading, RecordsMustBeAnObjectWhenPresent)
{
    struct Case {
        const char* json;
        bool readable;
    };
    // A missing key and an explicit null both mean no records. An array or a string in that place
    // refuses the whole habit instead of reading as empty, even though the id beside it is fine.
    const Case cases[] = {
        {R"({"id":"h1"})", true},         {R"({"records":null})", true},
        {R"({"records":{}})", true},      {R"({"records":["2024-03-05"]})", false},
        {R"({"records":"done"})", false},
    };
    for (const Case& c : cases) {
        const std::optional<Habit> habit = Habit::fromJson(parse(c.json));
        EXPECT_EQ(habit.has_value(), c.readable) << c.json;
        if (habit) {
            EXPECT_TRUE(habit->records.isEmpty()) << c.json;
        }
    }
}

TEST(HabitRecords, KeepInsertionOrderAndPlaceOnReplace)
{
    Habit habit;
    habit.records.insert(u"2024-03-09"_s, HabitStatus::done);
    habit.records.insert(u"2024-03-01"_s, HabitStatus::miss);
    habit.records.insert(u"2024-03-05"_s, HabitStatus::done);
    // The first key again with another status: the value changes, but the key stays at the front
    // and is not moved behind 2024-03-05.
    habit.records.insert(u"2024-03-09"_s, HabitStatus::miss);
    EXPECT_EQ(habit.records.keys(), (QStringList{u"2024-03-09"_s, u"2024-03-01"_s, u"2024-03-05"_s}));
    EXPECT_EQ(*habit.records.find(u"2024-03-09"_s), HabitStatus::miss);

    EXPECT_TRUE(habit.records.remove(u"2024-03-01"_s));
    // The second removal reports false because the key is already gone.
    EXPECT_FALSE(habit.records.remove(u"2024-03-01"_s));
    // The removed record stood before this one, so the lookup must still find 2024-03-05 after its
    // position moved from third to second.
    EXPECT_EQ(*habit.records.find(u"2024-03-05"_s), HabitStatus::done);
    EXPECT_EQ(habit.records.keys(), (QStringList{u"2024-03-09"_s, u"2024-03-05"_s}));
    EXPECT_EQ(toString(HabitStatus::miss), u"HabitStatus.miss"_s);
}

TEST(JournalKeys, DateAloneOrDateHashId)
{
    EXPECT_EQ(journalKeyOf(JournalEntry{.date = u"2024-03-05"_s}), u"2024-03-05"_s);
    EXPECT_EQ(journalKeyOf(JournalEntry{.date = u"2024-03-05"_s, .id = u"abc"_s}), u"2024-03-05#abc"_s);
    // The date ends at the first #, so an id that itself contains # does not leak into it.
    EXPECT_EQ(journalKeyDate(u"2024-03-05#abc#d"_s), u"2024-03-05"_s);
    EXPECT_EQ(journalKeyDate(u"2024-03-05"_s), u"2024-03-05"_s);
}

TEST(JournalEntryReading, MoodNamesAreExact)
{
    struct Case {
        const char* json;
        std::optional<Mood> mood;
    };
    // Matching is case-sensitive and takes text only. A name that does not match leaves the mood
    // unset but never refuses the entry, which is why the loop can assert that each one was read.
    const Case cases[] = {
        {R"({"mood":"good"})", Mood::good},
        {R"({"mood":"gloomy"})", Mood::gloomy},
        {R"({"mood":"Happy"})", std::nullopt},
        {R"({"mood":"GOOD"})", std::nullopt},
        {R"({"mood":3})", std::nullopt},
        {R"({"mood":null})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<JournalEntry> entry = JournalEntry::fromJson(parse(c.json));
        ASSERT_TRUE(entry) << c.json;
        EXPECT_EQ(entry->mood, c.mood) << c.json;
    }
    EXPECT_EQ(toString(Mood::energetic), u"Mood.energetic"_s);
}

TEST(JournalEntryReading, ImagesMustBeAnArrayWhenPresent)
{
    EXPECT_FALSE(JournalEntry::fromJson(parse(R"({"images":"a.png"})")));
    // Only the text element is kept: the number and the null are skipped, whereas the bare string
    // above refuses the whole entry.
    const std::optional<JournalEntry> entry = JournalEntry::fromJson(parse(R"({"images":["a.png",4,null]})"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->images, QStringList{u"a.png"_s});
}

TEST(JournalEntryWriting, OmitsAnEmptyIdAndWritesNullMood)
{
    const JournalEntry entry{.date = u"2024-03-05"_s, .title = u"晴"_s};
    const QJsonObject json = entry.toJson();
    EXPECT_FALSE(json.contains("id"_L1));
    // The key must be present before its value is checked, since value() on a missing key gives
    // undefined, not null.
    ASSERT_TRUE(json.contains("mood"_L1));
    EXPECT_TRUE(json.value("mood"_L1).isNull());
    // The omitted id reads back as an empty one, so leaving it out loses nothing.
    EXPECT_EQ(JournalEntry::fromJson(json)->id, QString());

    const JournalEntry second{.date = u"2024-03-05"_s, .id = u"m1abc2de"_s, .mood = Mood::moved};
    EXPECT_EQ(second.toJson().value("id"_L1).toString(), u"m1abc2de"_s);
    EXPECT_EQ(second.toJson().value("mood"_L1).toString(), u"moved"_s);
}

TEST(JournalEntryEmptiness, OnlyWrittenContentCounts)
{
    struct Case {
        JournalEntry entry;
        bool empty;
    };
    // Title and text count only after trimming, so spaces, a newline and a tab add nothing.
    // Weather and the shared flag do not count either, while one image or a mood is enough on its
    // own.
    const Case cases[] = {
        {JournalEntry{.date = u"2024-03-05"_s, .title = u"  "_s, .text = u"\n\t"_s, .weather = u"晴"_s, .shared = true},
         true},
        {JournalEntry{.date = u"2024-03-05"_s, .images = {u"a.png"_s}}, false},
        {JournalEntry{.date = u"2024-03-05"_s, .mood = Mood::calm}, false},
        {JournalEntry{.date = u"2024-03-05"_s, .text = u" 好 "_s}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.entry.isEmpty(), c.empty) << c.entry.title.toStdString() << c.entry.text.toStdString();
}

TEST(JournalTrashItemReading, EntryIsRequired)
{
    EXPECT_FALSE(JournalTrashItem::fromJson(parse(R"({"key":"2024-03-05","at":5})")));
    EXPECT_FALSE(JournalTrashItem::fromJson(parse(R"({"key":"2024-03-05","entry":null})")));
    EXPECT_FALSE(JournalTrashItem::fromJson(parse(R"({"key":"2024-03-05","entry":"x"})")));
    // The entry is an object here but cannot be read itself, as its images are a number. That
    // failure carries through to the item.
    EXPECT_FALSE(JournalTrashItem::fromJson(parse(R"({"entry":{"images":7}})")));
    const std::optional<JournalTrashItem> item
        = JournalTrashItem::fromJson(parse(R"({"key":"2024-03-05","entry":{"date":"2024-03-05"}})"));
    ASSERT_TRUE(item);
    // The time is optional, unlike the entry, and reads as 0 when missing.
    EXPECT_EQ(item->at, 0);
    EXPECT_EQ(item->entry.date, u"2024-03-05"_s);
}

TEST(HabitAndJournalJson, RoundTripsWriteTheSameText)
{
    Habit habit{.updatedAt = 9,
                .id = u"h1"_s,
                .name = u"跑步"_s,
                .color = u"B0623C"_s,
                .sort = 20,
                .time = u"07:30"_s,
                .remind = true};
    // Inserted with the later date first, so that the sorting done by the JSON object shows after
    // reading back.
    habit.records.insert(u"2024-03-06"_s, HabitStatus::miss);
    habit.records.insert(u"2024-03-05"_s, HabitStatus::done);
    const JournalEntry entry{.date = u"2024-03-05"_s,
                             .id = u"k3"_s,
                             .updatedAt = 4,
                             .title = u"标题"_s,
                             .text = u"正文"_s,
                             .mood = Mood::grateful,
                             .weather = u"多云"_s,
                             .shared = true,
                             .images = {u"/j/1.jpg"_s, u"/j/2.jpg"_s}};
    const JournalTrashItem item{.key = u"2024-03-05#k3"_s, .entry = entry, .at = 1710000000000};

    const std::optional<Habit> habitBack = Habit::fromJson(habit.toJson());
    ASSERT_TRUE(habitBack);
    // Records come back in key order: the JSON object sorts its keys.
    EXPECT_EQ(habitBack->records.keys(), (QStringList{u"2024-03-05"_s, u"2024-03-06"_s}));
    // The habits are compared as text because their records now stand in a different order;
    // written out, both are sorted by key and agree.
    EXPECT_EQ(text(habitBack->toJson()), text(habit.toJson()));
    EXPECT_EQ(JournalEntry::fromJson(entry.toJson()), entry);
    EXPECT_EQ(JournalTrashItem::fromJson(item.toJson()), item);
}
