/*
 * Checks the rows a list model offers to a view and when it reports a change. Each test binds a
 * model to the fixture's store and one list, alters the store directly and reads the rows back, so
 * the model has to follow the store by itself. Signal spies count the reports, and one test
 * narrows the model to a part of the list with a limit.
 */
#include "lists/list_items_model.h"
#include "lists_fixture.h"

#include <QSignalSpy>

using namespace veyra;
using namespace veyra::test;

namespace {

using ListItemsModelTest = ListsFixture;

// Each row becomes its title, with a tick added if done, so one comparison covers both order and
// state.
QStringList rowsOf(const ListItemsModel& model)
{
    QStringList rows;
    for (int i = 0; i < model.count(); ++i) {
        const QModelIndex index = model.index(i);
        rows.append(index.data(ListItemsModel::TitleRole).toString()
                    + (index.data(ListItemsModel::DoneRole).toBool() ? u"✓"_s : QString()));
    }
    return rows;
}

} // namespace

TEST_F(ListItemsModelTest, UndoneItemsInDisplayOrderThenTheDoneOnesFollowingTheStore)
{
    ListItemsModel model;
    model.setStore(store.get());
    model.setListId(u"shop"_s);
    EXPECT_EQ(model.listName(), u"买菜"_s);
    // The dated item stands before the undated one.
    EXPECT_EQ(rowsOf(model), (QStringList{u"鸡蛋"_s, u"牛奶"_s, u"盐✓"_s}));
    EXPECT_EQ(model.doneCount(), 1);

    store->setListItemAttached(u"shop"_s, u"milk"_s, {u"/a.png"_s, u"/b.pdf"_s});
    store->setListItemDone(u"shop"_s, u"eggs"_s, true);
    // The ticked item leaves the open rows and lands before 盐 among the done ones. The roles below
    // are read by these new positions.
    EXPECT_EQ(rowsOf(model), (QStringList{u"牛奶"_s, u"鸡蛋✓"_s, u"盐✓"_s}));
    EXPECT_EQ(model.index(0).data(ListItemsModel::AttachmentCountRole).toInt(), 2);
    EXPECT_EQ(model.index(1).data(ListItemsModel::DateRole).toString(), u"2024-03-07"_s);

    store->deleteList(u"shop"_s);
    EXPECT_EQ(model.count(), 0);
    EXPECT_TRUE(model.listName().isEmpty());
}

TEST_F(ListItemsModelTest, ChangesOfOtherRecordsLeaveTheRowsUntold)
{
    ListItemsModel model;
    model.setStore(store.get());
    model.setListId(u"shop"_s);
    // Attached after the list is set, so the signals of the set-up are not counted.
    QSignalSpy told(&model, &ListItemsModel::rowsChanged);

    const QString task = store->addTask(u"2024-03-05"_s, u"跑步"_s).id;
    store->setTaskDoneOn(task, QDate(2024, 3, 5), true);
    store->addHabit(u"早起"_s, u"#4caf50"_s);
    (void)store->addMilestone(QDate(2024, 5, 1), u"纪念日"_s);
    EXPECT_EQ(told.count(), 0);

    // The counterpart to the silence above: a change to a row's own list is told exactly once.
    store->setListItemDone(u"shop"_s, u"eggs"_s, true);
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(rowsOf(model), (QStringList{u"牛奶"_s, u"鸡蛋✓"_s, u"盐✓"_s}));
}

// A limit holds the first rows in order; what the part has in all stays known. A tick takes its
// row away at once and brings the next one in after the event, so the tick itself makes no row.
TEST_F(ListItemsModelTest, ALimitHoldsTheFirstRowsOfThePart)
{
    ListItemsModel model;
    model.setStore(store.get());
    model.setListId(u"shop"_s);
    model.setPart(ListItemsModel::Part::Undone);
    // Two items are open, as 盐 is done. Limit 0 gives no rows, 5 is more than there are, and -1
    // sets no limit; available() stays 2 throughout.
    const struct Case {
        int limit;
        QStringList rows;
    } cases[] = {
        {1, {u"鸡蛋"_s}},
        {0, {}},
        {5, {u"鸡蛋"_s, u"牛奶"_s}},
        {-1, {u"鸡蛋"_s, u"牛奶"_s}},
    };
    for (const Case& c : cases) {
        model.setLimit(c.limit);
        EXPECT_EQ(rowsOf(model), c.rows) << c.limit;
        EXPECT_EQ(model.available(), 2) << c.limit;
    }

    model.setLimit(1);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    store->setListItemDone(u"shop"_s, u"eggs"_s, true);
    EXPECT_EQ(rowsOf(model), QStringList{});
    EXPECT_EQ(model.available(), 1);
    // wait() runs the event loop until the row is inserted and fails on a timeout. Before it, the
    // model is empty although one open item is available.
    ASSERT_TRUE(inserted.wait());
    EXPECT_EQ(rowsOf(model), QStringList{u"牛奶"_s});
}
