#include "lists/item_row_actions.h"
#include "lists/item_row_registry.h"
#include "lists_fixture.h"
#include "util/dates.h"

#include <memory>

using namespace veyra;
using namespace veyra::test;

namespace {

class ItemRowTest : public ListsFixture {
protected:
    std::unique_ptr<ItemRowActions> rowFor(const QString& listId, const QString& itemId)
    {
        auto row = std::make_unique<ItemRowActions>();
        row->setStore(store.get());
        row->setListId(listId);
        row->setItemId(itemId);
        return row;
    }
};

} // namespace

TEST_F(ItemRowTest, TickShowsTheToastWhoseActionUnticksTheItemWhereverItStands)
{
    const auto row = rowFor(u"shop"_s, u"milk"_s);
    EXPECT_TRUE(row->setDone(true));
    EXPECT_TRUE(item(u"shop"_s, u"milk"_s)->done);
    ASSERT_TRUE(toast.shown());
    EXPECT_EQ(toast.text(), u"「牛奶」已完成"_s);
    EXPECT_EQ(toast.actionLabel(), u"取消打勾"_s);

    // The undo names the item, never a copy: later edits survive it.
    store->setListItemNote(u"shop"_s, u"milk"_s, u"全脂"_s);
    toast.tapAction();
    const ListItem milk = *item(u"shop"_s, u"milk"_s);
    EXPECT_FALSE(milk.done);
    EXPECT_EQ(milk.note, u"全脂"_s);
    EXPECT_TRUE(haptics.taps.empty());
}

TEST_F(ItemRowTest, UntickGivesOnlyALightTap)
{
    const auto row = rowFor(u"shop"_s, u"salt"_s);
    EXPECT_FALSE(row->toggleDone());
    EXPECT_FALSE(item(u"shop"_s, u"salt"_s)->done);
    EXPECT_FALSE(toast.shown());
    EXPECT_EQ(haptics.taps, (std::vector<std::string>{"light"}));
}

TEST_F(ItemRowTest, ToggleFollowsTheStoredTick)
{
    const auto row = rowFor(u"shop"_s, u"milk"_s);
    EXPECT_TRUE(row->toggleDone());
    EXPECT_TRUE(item(u"shop"_s, u"milk"_s)->done);
    EXPECT_FALSE(row->toggleDone());
    EXPECT_FALSE(item(u"shop"_s, u"milk"_s)->done);
    // A row whose item is gone does nothing.
    const auto stale = rowFor(u"shop"_s, u"none"_s);
    EXPECT_FALSE(stale->toggleDone());
    EXPECT_FALSE(stale->beginDelete());
}

TEST_F(ItemRowTest, DeleteMovesTheItemIntoTheTrashOnceAfterTheBurn)
{
    const auto row = rowFor(u"shop"_s, u"eggs"_s);
    int changes = 0;
    QObject::connect(store.get(), &AppStore::changed, [&changes] { ++changes; });

    EXPECT_TRUE(row->beginDelete());
    EXPECT_TRUE(row->busy());
    // The toast comes with the confirmation, not after the burn.
    EXPECT_EQ(toast.text(), u"已移入回收站"_s);
    EXPECT_EQ(toast.actionLabel(), u"撤销"_s);
    // While the burn plays every further act is ignored.
    EXPECT_FALSE(row->beginDelete());
    EXPECT_FALSE(row->setDone(true));
    EXPECT_FALSE(row->toggleDone());
    row->setDateKey(u"2024-04-01"_s);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(haptics.taps, (std::vector<std::string>{"light"}));

    row->finishDelete();
    row->finishDelete();
    settle();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(item(u"shop"_s, u"eggs"_s));
    ASSERT_EQ(store->data().trash.size(), 1);
    EXPECT_EQ(store->data().trash.first().item.id, u"eggs"_s);
}

// The undo tapped while the burn still plays, or after the burn but before the move: the item
// keeps its place and the row takes acts again.
TEST_F(ItemRowTest, UndoBeforeTheMoveKeepsTheItemWhereItStands)
{
    for (const bool burnt : {false, true}) {
        SCOPED_TRACE(burnt);
        const auto row = rowFor(u"shop"_s, u"eggs"_s);
        const QList<ListItem> before = store->listById(u"shop"_s)->items;
        ASSERT_TRUE(row->beginDelete());
        if (burnt)
            row->finishDelete();
        toast.tapAction();
        EXPECT_FALSE(row->busy());
        row->finishDelete();
        settle();
        EXPECT_EQ(store->listById(u"shop"_s)->items, before);
        EXPECT_TRUE(store->data().trash.isEmpty());
    }
}

TEST_F(ItemRowTest, UndoOfADeleteBringsTheItemBackUndoneAtTheFront)
{
    struct Case {
        const char* name;
        QString itemId;
        bool deleteListMeanwhile;
        QString expectedList;
    };
    const Case cases[] = {
        {"its list still exists", u"salt"_s, false, u"shop"_s},
        {"its list was deleted", u"tent"_s, true, unfiledListId()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString listId = c.itemId == u"tent"_s ? u"trip"_s : u"shop"_s;
        const auto row = rowFor(listId, c.itemId);
        ASSERT_TRUE(row->beginDelete());
        row->finishDelete();
        settle();
        if (c.deleteListMeanwhile)
            store->deleteList(listId);
        toast.tapAction();

        const std::optional<ListItem> restored = item(c.expectedList, c.itemId);
        ASSERT_TRUE(restored);
        EXPECT_FALSE(restored->done);
        EXPECT_EQ(store->listById(c.expectedList)->items.first().id, c.itemId);
    }
}

// Its toast has said so already: a row dropped, or given another item, during its burn still
// deletes the item it burnt for.
TEST_F(ItemRowTest, ARowDroppedDuringItsBurnStillDeletesAndAnotherItemEndsTheBusyState)
{
    rowFor(u"shop"_s, u"milk"_s)->beginDelete();
    const auto reused = rowFor(u"trip"_s, u"tent"_s);
    reused->beginDelete();
    reused->setListId(u"shop"_s);
    reused->setItemId(u"eggs"_s);
    EXPECT_FALSE(reused->busy());
    settle();
    EXPECT_FALSE(item(u"shop"_s, u"milk"_s));
    EXPECT_FALSE(item(u"trip"_s, u"tent"_s));
    EXPECT_TRUE(item(u"shop"_s, u"eggs"_s));
}

TEST_F(ItemRowTest, DateAnswersOfThePickerSetOrClearTheDate)
{
    struct Case {
        QString answer;
        QString stored;
    };
    const Case cases[] = {
        {u"2024-05-01"_s, u"2024-05-01"_s},
        {QString(), QString()},       // cancelled: the date goes
        {u"2024-02-30"_s, QString()}, // no such day
    };
    const auto row = rowFor(u"shop"_s, u"eggs"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        row->setDateKey(c.answer);
        EXPECT_EQ(item(u"shop"_s, u"eggs"_s)->date, c.stored);
    }
}

TEST_F(ItemRowTest, DateTextsAndThePickersRange)
{
    struct Case {
        QString key;
        QString label;
        QString entry;
        QString opening;
    };
    // The fixture's today is 2024-03-05: the picker offers 2019-01-01 to 2034-01-01.
    const Case cases[] = {
        {u"2025-11-05"_s, u"11/5"_s, u"改日期"_s, u"2025-11-05"_s},
        {u"2025-03-07"_s, u"3/7"_s, u"改日期"_s, u"2025-03-07"_s},
        {QString(), QString(), u"日期"_s, u"2024-03-05"_s},
        {u"3月7日"_s, QString(), u"改日期"_s, u"2024-03-05"_s},
        {u"2001-06-01"_s, u"6/1"_s, u"改日期"_s, u"2019-01-01"_s},
        {u"2040-06-01"_s, u"6/1"_s, u"改日期"_s, u"2034-01-01"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(ItemRowActions::dateLabel(c.key), c.label);
        EXPECT_EQ(ItemRowActions::dateEntryLabel(c.key), c.entry);
        EXPECT_EQ(ItemRowActions::pickerOpeningKey(c.key), c.opening);
    }
    EXPECT_EQ(ItemRowActions::pickerFirstKey(), u"2019-01-01"_s);
    EXPECT_EQ(ItemRowActions::pickerLastKey(), u"2034-01-01"_s);
}

// An item's date is shown as the day it is, whatever today is; the picker opened after the day
// turned (here into a new year) offers the years around the new today and opens an undated
// item there.
TEST_F(ItemRowTest, ThePickerOpenedAfterTheDayTurnedCountsFromTheNewToday)
{
    for (const DayTurn& turn : dayTurnsFrom(QDate(2024, 12, 31))) {
        SCOPED_TRACE(turn.name);
        days.startAt(turn.before);
        ASSERT_EQ(ItemRowActions::pickerFirstKey(), u"2019-01-01"_s);
        turn.turn(days);
        EXPECT_EQ(ItemRowActions::dateLabel(u"2024-12-31"_s), u"12/31"_s);
        EXPECT_EQ(ItemRowActions::pickerOpeningKey(QString()), dateKey(turn.after));
        EXPECT_EQ(ItemRowActions::pickerFirstKey(), u"2020-01-01"_s);
        EXPECT_EQ(ItemRowActions::pickerLastKey(), u"2035-01-01"_s);
    }
}

TEST(ItemRowRegistryTest, KeysNameScopeListAndItem)
{
    EXPECT_EQ(ItemRowRegistry::keyFor(u"all"_s, u"shop"_s, u"milk"_s), u"all-shop-milk"_s);
    EXPECT_NE(ItemRowRegistry::keyFor(u"all"_s, u"shop"_s, u"milk"_s),
              ItemRowRegistry::keyFor(u"detail"_s, u"shop"_s, u"milk"_s));
    EXPECT_EQ(ItemRowRegistry::doneKeyFor(u"milk"_s), u"li-done-milk"_s);
}
