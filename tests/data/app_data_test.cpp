/*
 * Reads AppData documents from JSON text, writes them back, and checks which inputs are refused,
 * which are read with parts dropped and what the written text holds. The reading tests pass short
 * literals through the decode helper and look at the collections that come out. The writing tests
 * start from sampleDocument, which puts something in each collection, so that a part lost on the
 * way shows up as a difference. A refused document comes back as an empty optional, not as an
 * empty document.
 */
#include "data/app_data.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<AppData> decode(const char* text) { return AppData::decode(QByteArray(text)); }

// Joins id and deletion time as "i1@200", so one list comparison checks which entries survived,
// with which time and in what order.
QStringList trashIds(const AppData& data)
{
    QStringList ids;
    for (const TrashEntry& entry : data.trash)
        ids.append(entry.item.id + u'@' + QString::number(entry.at));
    return ids;
}

AppData sampleDocument()
{
    AppData data;
    data.lists = {TaskList{.id = u"l1"_s,
                           .name = u"买菜"_s,
                           .color = u"3E6B4F"_s,
                           .items = {ListItem{.id = u"i1"_s, .title = u"葱"_s, .attached = {u"/a/1.png"_s}}}}};
    data.tasks = {PlanTask{.id = u"t1"_s,
                           .title = u"跑步"_s,
                           .date = u"2024-03-05"_s,
                           .repeatMode = TaskRepeatMode::weekly,
                           .repeatWeekdays = {1, 3},
                           .doneDates = {u"2024-03-06"_s}}};
    Habit habit{.id = u"h1"_s, .name = u"喝水"_s, .color = u"3E6B4F"_s, .sort = 10};
    habit.records.insert(u"2024-03-05"_s, HabitStatus::done);
    data.habits = {habit};
    data.journal.insert(u"2024-03-05"_s, JournalEntry{.date = u"2024-03-05"_s, .text = u"晴"_s, .mood = Mood::good});
    // A second entry for the same day: its key is the date, then # and the entry's id, while the
    // first entry uses the bare date.
    data.journal.insert(u"2024-03-05#k3"_s,
                        JournalEntry{.date = u"2024-03-05"_s, .id = u"k3"_s, .images = {u"/j/1.jpg"_s}});
    data.milestones = {Milestone{.id = u"m1"_s,
                                 .title = u"纪念日"_s,
                                 .date = u"2020-02-29"_s,
                                 .color = u"B0623C"_s,
                                 .repeat = u"year"_s,
                                 .icon = u"favorite"_s,
                                 .reminds = {0, 3}}};
    data.trash = {TrashEntry{.listId = u"l1"_s, .item = ListItem{.id = u"i9"_s}, .at = 1710000000000}};
    data.journalTrash
        = {JournalTrashItem{.key = u"2024-03-01"_s, .entry = JournalEntry{.date = u"2024-03-01"_s}, .at = 5}};
    // Keyed twice; the inner key repeats the id of the item it holds.
    data.coedits = {{u"pl1"_s, {{u"pi1"_s, ListItem{.id = u"pi1"_s, .done = true}}}}};
    return data;
}

} // namespace

TEST(DocumentReading, MinimalDocumentIsEmptyAndWritesTheSixCollections)
{
    // Milestones and trash are left out of the input on purpose: the read accepts that, and the
    // write below must still produce both.
    const std::optional<AppData> data = decode(R"({"lists":[],"tasks":[],"habits":[],"journal":{}})");
    ASSERT_TRUE(data);
    EXPECT_EQ(*data, seedData());
    const QJsonObject json = QJsonDocument::fromJson(data->encode()).object();
    QStringList keys = json.keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{u"habits"_s, u"journal"_s, u"lists"_s, u"milestones"_s, u"tasks"_s, u"trash"_s}));
    // The document holds no text of its own, so a space could only come from formatting: the
    // encoding has to be compact.
    EXPECT_FALSE(data->encode().contains(' '));
}

TEST(DocumentReading, UnreadableDocuments)
{
    // One value of the wrong kind in any of these places refuses the document as a whole. The
    // first four rows fail at the root, the next ones at a collection, and the rest inside an
    // element, down to the attachments of a co-edited item.
    const char* const texts[] = {
        "",
        "not json",
        R"([{"lists":[]}])",
        R"("text")",
        R"({"tasks":{}})",
        R"({"lists":"l1"})",
        R"({"habits":7})",
        R"({"milestones":{"m1":{}}})",
        R"({"trash":{}})",
        R"({"unfiledTrash":"i1"})",
        R"({"journalTrash":{}})",
        R"({"journal":{"2024-03-05":[]}})",
        R"({"journal":{"2024-03-05#k":"text"}})",
        R"({"habits":[{"records":["2024-03-05"]}]})",
        R"({"lists":[{"items":{}}]})",
        R"({"tasks":[{"doneDates":"2024-03-05"}]})",
        R"({"journal":{"2024-03-05":{"images":"a.png"}}})",
        R"({"journalTrash":[{"key":"2024-03-05"}]})",
        R"({"trash":[{"item":{"attached":3}}]})",
        R"({"coedits":{"l1":{"i1":{"attached":{}}}}})",
    };
    for (const char* text : texts)
        EXPECT_FALSE(decode(text)) << text;
}

TEST(DocumentReading, AbsorbsElementsAndMembersOfTheWrongKind)
{
    // Bad elements inside a well-formed collection are dropped one by one, and a null collection
    // counts as empty. A journal key that is no valid date is dropped whatever its value:
    // "2024-13-01": 5 is harmless here, though a non-object under a valid key refuses the
    // document.
    const std::optional<AppData> data = decode(R"({
        "lists": null,
        "tasks": [1, "t", {"id": "t1"}, null],
        "journal": {"2024-03-05#k3": {"text": "a"}, "notes": {"text": "b"}, "2024-3-5": {"text": "c"},
                    "2024-03-06": {"text": "d"}, "2024-13-01": 5},
        "coedits": {"empty": {"x": 1}, "l1": {"i1": {"title": "葱"}, "bad": "x"}, "n": 3},
        "milestones": [{"id": "m1"}, []]
    })");
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->lists.isEmpty());
    ASSERT_EQ(data->tasks.size(), 1);
    EXPECT_EQ(data->tasks[0].id, u"t1"_s);
    EXPECT_EQ(data->journal.keys(), (QStringList{u"2024-03-05#k3"_s, u"2024-03-06"_s}));
    // The key is kept as written, not rebuilt from the entry.
    EXPECT_EQ(data->journal.find(u"2024-03-05#k3"_s)->date, QString());
    // "empty" held only a number, so no item remains and the key goes too; "n" is no object at
    // all.
    EXPECT_EQ(data->coedits.keys(), QStringList{u"l1"_s});
    EXPECT_EQ(data->coedits[u"l1"_s].keys(), QStringList{u"i1"_s});
    EXPECT_EQ(data->milestones.size(), 1);

    // For these two an array reads as empty, while the array collections refuse an object, as
    // "tasks":{} does above.
    EXPECT_TRUE(decode(R"({"journal":[]})")->journal.isEmpty());
    EXPECT_TRUE(decode(R"({"coedits":[]})")->coedits.isEmpty());
}

TEST(DocumentReading, TrashKeepsOneEntryPerItem)
{
    struct Case {
        const char* text;
        QStringList entries; // item id @ deletion time, in trash order
        QString firstListId;
    };
    // The later deletion wins wherever it stands: i1 at 100 and 200 leaves i1@200. At equal times
    // the first one met stays. Items from unfiledTrash carry no time and get 0, so the i1 there
    // loses to the one at 100 and the second i3 to the first.
    const Case cases[] = {
        {R"({"trash":[{"listId":"a","item":{"id":"i1"},"at":100},{"listId":"b","item":{"id":"i2"},"at":150},
                      {"listId":"c","item":{"id":"i1"},"at":200}]})",
         {u"i1@200"_s, u"i2@150"_s},
         u"c"_s},
        {R"({"trash":[{"listId":"a","item":{"id":"i1"},"at":200},{"listId":"b","item":{"id":"i2"},"at":150},
                      {"listId":"c","item":{"id":"i1"},"at":100}]})",
         {u"i1@200"_s, u"i2@150"_s},
         u"a"_s},
        {R"({"trash":[{"listId":"a","item":{"id":"i1"},"at":100},{"listId":"c","item":{"id":"i1"},"at":100}]})",
         {u"i1@100"_s},
         u"a"_s},
        {R"({"trash":[{"listId":"a","item":{"id":"i1"},"at":100}],
             "unfiledTrash":[{"id":"i1"},{"id":"i3"},{"id":"i3","title":"again"},"x"]})",
         {u"i1@100"_s, u"i3@0"_s},
         u"a"_s},
    };
    for (const Case& c : cases) {
        const std::optional<AppData> data = decode(c.text);
        ASSERT_TRUE(data) << c.text;
        EXPECT_EQ(trashIds(*data), c.entries) << c.text;
        // On a tie the ids and times look alike; only the list id tells which copy was kept.
        EXPECT_EQ(data->trash.front().listId, c.firstListId) << c.text;
    }
    const std::optional<AppData> old = decode(R"({"unfiledTrash":[{"id":"i3","title":"葱"}]})");
    EXPECT_EQ(old->trash.front().listId, u"unfiled"_s);
    EXPECT_EQ(old->trash.front().item.title, u"葱"_s);
}

TEST(DocumentWriting, OptionalCollectionsOnlyWhenNotEmpty)
{
    AppData data = sampleDocument();
    EXPECT_TRUE(data.toJson().contains("journalTrash"_L1));
    EXPECT_TRUE(data.toJson().contains("coedits"_L1));
    data.journalTrash.clear();
    // With sampleDocument both members were present, so their absence below comes from the
    // clearing alone.
    data.coedits.clear();
    EXPECT_FALSE(data.toJson().contains("journalTrash"_L1));
    EXPECT_FALSE(data.toJson().contains("coedits"_L1));
}

TEST(DocumentWriting, EncodeDecodeEncodeGivesTheSameText)
{
    const AppData data = sampleDocument();
    const QByteArray text = data.encode();
    const std::optional<AppData> back = AppData::decode(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, data);
    // Compares the bytes as well as the values, so member and element order must survive the round
    // trip too.
    EXPECT_EQ(back->encode(), text);
}

TEST(DocumentJournal, KeepsInsertionOrderInMemory)
{
    AppData data = seedData();
    data.journal.insert(u"2024-03-09"_s, JournalEntry{.date = u"2024-03-09"_s});
    data.journal.insert(u"2024-03-01"_s, JournalEntry{.date = u"2024-03-01"_s});
    // Inserting under a key already held replaces the value and leaves its place: the 9th stays
    // ahead of the 1st.
    data.journal.insert(u"2024-03-09"_s, JournalEntry{.date = u"2024-03-09"_s, .text = u"改"_s});
    EXPECT_EQ(data.journal.keys(), (QStringList{u"2024-03-09"_s, u"2024-03-01"_s}));
    EXPECT_EQ(data.journal.find(u"2024-03-09"_s)->text, u"改"_s);
}
