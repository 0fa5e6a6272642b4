/*
 * Checks how TaskList, ListItem and TrashEntry are read from JSON and written back, and how a
 * list's share mode and done count follow from its fields. Reading is nested: lists and trash
 * entries read their items through the same rules, so an item that is refused makes the outer
 * object fail too. Wrong elements and missing values are milder and get skipped or replaced by
 * defaults.
 */
#include "data/task_list.h"
#include "support/json_text.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace veyra;
using veyra::test::parse;
using veyra::test::text;
using namespace Qt::Literals::StringLiterals;

// Elements that are not objects (3 and "x") are skipped, while an object without a title is kept,
// so i2 moves up to index 1. The default colour is filled in on reading and therefore written out
// by the next save.
TEST(TaskListReading, DefaultsAndSkippedElements)
{
    const std::optional<TaskList> list = TaskList::fromJson(
        parse(R"({"id":"l1","name":"买菜","items":[{"id":"i1","title":"葱"},3,"x",{"id":"i2"}]})"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->color, u"3E6B4F"_s);
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(list->items.size(), 2);
    EXPECT_EQ(list->items[0].title, u"葱"_s);
    EXPECT_EQ(list->items[1].id, u"i2"_s);
    EXPECT_EQ(list->toJson().value("color"_L1).toString(), u"3E6B4F"_s);
}

// One attached value of the wrong type inside an item refuses the entire list, not just that item.
// Null counts as absent and is accepted.
TEST(TaskListReading, CollectionsThatAreNotArraysFail)
{
    EXPECT_FALSE(TaskList::fromJson(parse(R"({"items":{"i1":{}}})")));
    EXPECT_FALSE(TaskList::fromJson(parse(R"({"items":[{"attached":"a.png"}]})")));
    EXPECT_FALSE(ListItem::fromJson(parse(R"({"attached":7})")));
    EXPECT_TRUE(ListItem::fromJson(parse(R"({"attached":null})")));
}

// A missing or empty listId becomes "unfiled". An item that is not an object turns into a default
// one, but an item object with a malformed attached refuses the entry.
TEST(TrashEntryReading, FillsTheListAndTolerantItem)
{
    struct Case {
        const char* json;
        QString listId;
        QString itemId;
    };
    const Case cases[] = {
        {R"({"listId":"","item":{"id":"i1"},"at":5})", u"unfiled"_s, u"i1"_s},
        {R"({"item":"oops"})", u"unfiled"_s, QString()},
        {R"({"listId":"l1"})", u"l1"_s, QString()},
    };
    for (const Case& c : cases) {
        const std::optional<TrashEntry> entry = TrashEntry::fromJson(parse(c.json));
        ASSERT_TRUE(entry) << c.json;
        EXPECT_EQ(entry->listId, c.listId) << c.json;
        EXPECT_EQ(entry->item.id, c.itemId) << c.json;
    }
    EXPECT_EQ(TrashEntry::fromJson(parse(R"({"listId":"l1"})"))->at, 0);
    EXPECT_FALSE(TrashEntry::fromJson(parse(R"({"item":{"attached":"a"}})")));
}

TEST(TaskListJson, RoundTripsWriteTheSameText)
{
    const ListItem item{.updatedAt = 17,
                        .id = u"i1"_s,
                        .title = u"葱"_s,
                        .done = true,
                        .sort = 10,
                        .note = u"两根"_s,
                        .attached = {u"/a/b.png"_s},
                        .date = u"2024-03-05"_s};
    const TaskList list{.id = u"l1"_s,
                        .updatedAt = 3,
                        .name = u"买菜"_s,
                        .color = u"B0623C"_s,
                        .items = {item, ListItem{.id = u"i2"_s}},
                        .shared = true,
                        .coEdit = true};
    const TrashEntry entry{.listId = u"l1"_s, .item = item, .at = 1710000000000};

    // Comparing the optional with a plain value also fails when reading was refused, since an
    // empty optional equals no value.
    EXPECT_EQ(ListItem::fromJson(item.toJson()), item);
    EXPECT_EQ(TaskList::fromJson(list.toJson()), list);
    EXPECT_EQ(TrashEntry::fromJson(entry.toJson()), entry);
    EXPECT_EQ(text(TaskList::fromJson(list.toJson())->toJson()), text(list.toJson()));
}

TEST(ListShareModes, MapOntoTheTwoFlags)
{
    struct Case {
        ListShareMode mode;
        bool shared, coEdit;
    };
    const Case cases[] = {
        {ListShareMode::off, false, false},
        {ListShareMode::readOnly, true, false},
        {ListShareMode::coEdit, true, true},
    };
    for (const Case& c : cases) {
        // Both flags start out true, so off and readOnly pass only if setShareMode clears flags as
        // well as setting them.
        TaskList list{.shared = true, .coEdit = true};
        list.setShareMode(c.mode);
        EXPECT_EQ(list.shared, c.shared);
        EXPECT_EQ(list.coEdit, c.coEdit);
        EXPECT_EQ(list.shareMode(), c.mode);
    }
    EXPECT_EQ(toString(ListShareMode::readOnly), u"ListShareMode.readOnly"_s);
}

TEST(TaskListCounts, DoneItems)
{
    // The middle item keeps the default done value of false, so two of three are counted.
    const TaskList list{.items = {ListItem{.done = true}, ListItem{}, ListItem{.done = true}}};
    EXPECT_EQ(list.doneCount(), 2);
}
