/*
 * Checks the trash of deleted list items as a model shows it: the wording of ages, the order and
 * source of the rows, restoring, and deleting for good. Tests delete items through the store and
 * read the rows from the model, which follows it. Restore and permanent delete name an item by its
 * id, not its row, because rows move as the trash changes. The fixture's clock gives deletions
 * their age.
 */
#include "lists/list_trash_model.h"
#include "lists_fixture.h"

using namespace veyra;
using namespace veyra::test;

namespace {

class ListTrashTest : public ListsFixture {
protected:
    ListTrashTest() { trash.setStore(store.get()); }

    [[nodiscard]] QVariant role(int row, ListTrashModel::Role role) const { return trash.data(trash.index(row), role); }

    ListTrashModel trash;
};

} // namespace

TEST(ListTrashAgeTest, AgesAreWholeMinutesHoursAndDays)
{
    const qint64 now = 1'700'000'000'000;
    struct Case {
        qint64 at;
        QString label;
    };
    // A time of zero or less means that none was recorded. Ages are cut off, not rounded: 59
    // minutes and 59.999 seconds is still 59 minutes, 61 minutes is 1 hour, and 25 hours is 1 day.
    const Case cases[] = {
        {0, u"旧数据，无删除时间"_s},
        {-5, u"旧数据，无删除时间"_s},
        {now - 59'000, u"删除于刚刚"_s},
        {now + 3'600'000, u"删除于刚刚"_s}, // the deleting device's clock ran ahead
        {now - 60'000, u"删除于 1 分钟前"_s},
        {now - 59 * 60'000 - 59'999, u"删除于 59 分钟前"_s},
        {now - 61 * 60'000, u"删除于 1 小时前"_s},
        {now - 25 * 3'600'000LL, u"删除于 1 天前"_s},
        {now - 29 * 86'400'000LL, u"删除于 29 天前"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(ListTrashModel::deletedAgo(c.at, now), c.label);
    }
}

TEST_F(ListTrashTest, RowsShowTitleSourceAndColourNewestFirst)
{
    store->addListItem(unfiledListId(), u"x"_s); // no such list yet: nothing
    const QString unfiled = store->ensureUnfiled().id;
    store->addListItem(unfiled, u"  "_s);
    // The item with a blank title is written straight into the data, so _changed() has to be
    // called by hand. The first list is the unfiled one here, as the deletion by its id further
    // down needs.
    store->mutableData().lists.first().items = {ListItem{.id = u"blank"_s, .title = u"  "_s}};
    store->_changed();
    store->deleteListItem(u"trip"_s, u"tent"_s);
    store->deleteList(u"trip"_s);
    clock.clock().advanceMs(61 * 60'000);
    store->deleteListItem(unfiled, u"blank"_s);
    // The two steps add up to 25 hours. The tent's age is therefore 1 day, while the blank item is
    // 25 hours less 61 minutes old, which is 23 hours and 59 minutes and reads as 23 hours.
    clock.clock().advanceMs(25 * 3'600'000LL - 61 * 60'000);
    store->deleteListItem(u"shop"_s, u"milk"_s);

    ASSERT_EQ(trash.count(), 3);
    EXPECT_EQ(trash.countText(), u"3 条 · 最多保留 30 条 / 30 天"_s);
    struct Expected {
        QString itemId;
        QString title;
        QString source;
        QString color;
    };
    // The tent's own list is gone, so its row says so and takes the grey of the unfiled list.
    const Expected rows[] = {
        {u"milk"_s, u"牛奶"_s, u"来源：买菜 · 删除于刚刚"_s, u"#c9a227"_s},
        {u"blank"_s, u"（无标题）"_s, u"来源：未分类 · 删除于 23 小时前"_s, u"#8a8a8a"_s},
        {u"tent"_s, u"帐篷"_s, u"来源：未分类（原清单已删除） · 删除于 1 天前"_s, u"#8a8a8a"_s},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(role(i, ListTrashModel::ItemIdRole).toString(), rows[i].itemId);
        EXPECT_EQ(role(i, ListTrashModel::TitleRole).toString(), rows[i].title);
        EXPECT_EQ(role(i, ListTrashModel::SourceRole).toString(), rows[i].source);
        EXPECT_EQ(role(i, ListTrashModel::DotColorRole).toString(), rows[i].color);
    }
}

TEST_F(ListTrashTest, RestoreReturnsTheItemOrSaysItIsGone)
{
    store->deleteListItem(u"shop"_s, u"salt"_s);
    store->deleteListItem(u"trip"_s, u"tent"_s);
    store->deleteList(u"trip"_s);

    EXPECT_TRUE(trash.restore(u"salt"_s));
    // A restored item goes to the front of its list and comes back unticked.
    EXPECT_EQ(titlesOf(u"shop"_s).first(), u"盐"_s);
    EXPECT_FALSE(item(u"shop"_s, u"salt"_s)->done);
    EXPECT_TRUE(trash.restore(u"tent"_s));
    // With its list deleted, the tent goes to the unfiled list.
    EXPECT_EQ(titlesOf(unfiledListId()), QStringList{u"帐篷"_s});
    EXPECT_FALSE(toast.shown());
    EXPECT_EQ(trash.count(), 0);
    EXPECT_TRUE(trash.countText().isEmpty());

    // Another device restored it first; a second tap acts no more.
    EXPECT_FALSE(trash.restore(u"tent"_s));
    EXPECT_EQ(toast.text(), u"条目已不存在"_s);
    EXPECT_EQ(titlesOf(unfiledListId()), QStringList{u"帐篷"_s});
}

TEST_F(ListTrashTest, DeletingForGoodActsOnTheNamedEntryOnly)
{
    store->deleteListItem(u"shop"_s, u"milk"_s);
    store->deleteListItem(u"shop"_s, u"eggs"_s);
    // The row of "milk" was rebuilt at another place while its dialog was open.
    store->deleteListItem(u"trip"_s, u"tent"_s);
    EXPECT_TRUE(trash.permanentlyDelete(u"milk"_s));
    // The entry is already gone, so the second call answers false and leaves the other two alone.
    EXPECT_FALSE(trash.permanentlyDelete(u"milk"_s));
    ASSERT_EQ(trash.count(), 2);
    EXPECT_EQ(role(0, ListTrashModel::ItemIdRole).toString(), u"tent"_s);
    EXPECT_EQ(role(1, ListTrashModel::ItemIdRole).toString(), u"eggs"_s);

    trash.clear();
    EXPECT_EQ(trash.count(), 0);
    EXPECT_TRUE(store->data().trash.isEmpty());
}
