// The partner's shared lists: which are shown, what the user may do in each share mode, and a
// co-edit that travels through both engines and the test peer to the owner's list.
#include "lists/partner_lists_model.h"
#include "lists_fixture.h"
#include "support/couple_fixture.h"
#include "support/memory_secret_store.h"
#include "support/paired_partner.h"
#include "support/wait_until.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace veyra;
using namespace veyra::test;

namespace {

// Checks how a partner's shared lists become cards and how the user's edits travel back.
// PartnerListsTest puts a made-up partner document into the sync service and reads the cards
// through the model's roles; accepted edits are kept in the store's coedits under the list's id,
// and the model lays them over the partner's lists, which stay as they came. PartnerListRoadTest
// replaces the made-up document with two syncing sides and follows such edits until they stand in
// the owner's own list. Changes written by hand to the sync service need notifyListeners() before
// the model is read.
class PartnerListsTest : public ListsFixture {
protected:
    PartnerListsTest()
    {
        model.setStore(store.get());
        model.setSync(&sync);
    }

    // Bound to 小雨, whose document holds these lists.
    void pair(QList<TaskList> lists) { pairWith(sync, {.lists = std::move(lists)}); }

    [[nodiscard]] QStringList role(int role) const
    {
        QStringList values;
        for (int row = 0; row < model.rowCount(); ++row)
            values.append(model.index(row).data(role).toString());
        return values;
    }
    // The lines of one card, each a map in which the tests read title and done.
    [[nodiscard]] QVariantList lines(int row) const
    {
        return model.index(row).data(PartnerListsModel::ItemsRole).toList();
    }

    // The id serves as the name too, and items get ids such as a-0 and a-1, so tests can name them
    // without looking them up. All items start undone.
    static TaskList partnerList(const QString& id, ListShareMode mode, int items)
    {
        TaskList list{.id = id, .name = id, .color = u"1685A9"_s};
        list.setShareMode(mode);
        for (int i = 0; i < items; ++i)
            list.items.append(ListItem{.id = u"%1-%2"_s.arg(id).arg(i), .title = u"条目 %1"_s.arg(i)});
        return list;
    }

    MemorySecretStore secrets;
    SyncService sync{*store, *prefs, secrets, root.filePath(u"support"_s)};
    PartnerListsModel model;
    // Declared after the model, so it watches from before the store is set and is gone before the
    // model is destroyed.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

} // namespace

// A limit holds the first cards in the partner's order; how many there are in all stays known.
TEST_F(PartnerListsTest, ALimitHoldsTheFirstCards)
{
    pair({partnerList(u"a"_s, ListShareMode::readOnly, 1), partnerList(u"b"_s, ListShareMode::coEdit, 2),
          partnerList(u"c"_s, ListShareMode::readOnly, 1)});
    const struct Case {
        int limit;
        QStringList ids;
    } cases[] = {
        {0, {}},
        {2, {u"a"_s, u"b"_s}},
        {5, {u"a"_s, u"b"_s, u"c"_s}},
        {-1, {u"a"_s, u"b"_s, u"c"_s}},
    };
    for (const Case& c : cases) {
        // The limit changes on a filled model, so rows must both come and go correctly under the
        // tester.
        model.setLimit(c.limit);
        EXPECT_EQ(role(PartnerListsModel::ListIdRole), c.ids) << c.limit;
        // Counts the lists that could be shown, so the limit leaves it at 3.
        EXPECT_EQ(model.available(), 3) << c.limit;
    }
    model.setLimit(1);
    // List b allows co-editing, so only the limit can be the reason for the refusal.
    EXPECT_FALSE(model.toggleDone(u"b"_s, u"b-0"_s)) << "a list without its card takes no edits";
}

TEST_F(PartnerListsTest, TheSectionIsMarkedWhileThePartnersPartIsNotProven)
{
    // Watches from before the pairing, so the count of 2 covers the mark going on and coming off
    // again.
    QSignalSpy told(&model, &PartnerListsModel::unverifiedChanged);
    pair({partnerList(u"书单"_s, ListShareMode::readOnly, 1)});
    EXPECT_TRUE(model.unverified()) << "a part nothing proves, as an older partner device sends it";
    sync.partner->verified = true;
    sync.notifyListeners();
    EXPECT_FALSE(model.unverified());
    EXPECT_EQ(told.count(), 2);
}

TEST_F(PartnerListsTest, OnlySharedListsWithItemsOfABoundPartnerAreShown)
{
    // One list fails for not being shared and one for having no items; the other two must keep the
    // partner's order.
    const QList<TaskList> lists{
        partnerList(u"私人"_s, ListShareMode::off, 2), partnerList(u"书单"_s, ListShareMode::readOnly, 1),
        partnerList(u"空的"_s, ListShareMode::coEdit, 0), partnerList(u"家务"_s, ListShareMode::coEdit, 3)};
    pair(lists);
    EXPECT_EQ(role(PartnerListsModel::ListIdRole), (QStringList{u"书单"_s, u"家务"_s}));
    EXPECT_EQ(role(PartnerListsModel::HeadingRole), (QStringList{u"小雨 的「书单」"_s, u"小雨 的「家务」"_s}));
    EXPECT_EQ(role(PartnerListsModel::CountTextRole), (QStringList{u"已完成 0/1"_s, u"已完成 0/3"_s}));

    // The partner's document is still there, so the status alone must empty the model.
    sync.status = CoupleStatus::waiting;
    sync.notifyListeners();
    EXPECT_EQ(model.count(), 0);
    sync.status = CoupleStatus::bound;
    // The reverse: bound, but with no document to show.
    sync.partner.reset();
    sync.notifyListeners();
    EXPECT_EQ(model.count(), 0);
}

TEST_F(PartnerListsTest, WhatTheUserMayDoInEachMode)
{
    const struct {
        ListShareMode mode;
        bool mayEdit;
    } cases[] = {{ListShareMode::readOnly, false}, {ListShareMode::coEdit, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(toString(c.mode).toStdString());
        // Edits of the case before would otherwise still be there and spoil the check on an empty
        // coedits below.
        store->mutableData().coedits.clear();
        store->_changed();
        pair({partnerList(u"家务"_s, c.mode, 2)});
        EXPECT_EQ(model.index(0).data(PartnerListsModel::CoEditRole).toBool(), c.mayEdit);
        // The blanks around the title are cut off; the card below shows the bare title.
        EXPECT_EQ(model.addItem(u"家务"_s, u"  买花  "_s), c.mayEdit);
        EXPECT_EQ(model.toggleDone(u"家务"_s, u"家务-1"_s), c.mayEdit);
        // A refused edit must leave no trace in the store, not merely return false.
        EXPECT_EQ(store->data().coedits.isEmpty(), !c.mayEdit);
        if (!c.mayEdit)
            continue;
        // The new item leads the card at once, the tick shows, the owner's list is untouched.
        const QVariantList shown = lines(0);
        ASSERT_EQ(shown.size(), 3);
        EXPECT_EQ(shown[0].toMap().value(u"title"_s), u"买花"_s);
        EXPECT_TRUE(shown[2].toMap().value(u"done"_s).toBool());
        // The count comes from the card with the edits laid over it: one tick among three items.
        EXPECT_EQ(model.index(0).data(PartnerListsModel::CountTextRole).toString(), u"已完成 1/3"_s);
        // The same item in the partner's document, at its old place 1, is still undone.
        EXPECT_FALSE(sync.partner->data.lists[0].items[1].done);
    }
    // The last case left a co-edit list in place, so these refusals come from the blank title and
    // the unknown list id, not from the mode.
    EXPECT_FALSE(model.addItem(u"家务"_s, u"   "_s));
    EXPECT_FALSE(model.addItem(u"别的"_s, u"x"_s));
}

TEST_F(PartnerListsTest, ASecondTickReplacesTheFirst)
{
    pair({partnerList(u"家务"_s, ListShareMode::coEdit, 1)});
    ASSERT_TRUE(model.toggleDone(u"家务"_s, u"家务-0"_s));
    EXPECT_TRUE(lines(0)[0].toMap().value(u"done"_s).toBool());
    // Toggles what the card shows, pending tick included. Going by the partner's document, where
    // the item is still undone, would tick it again.
    ASSERT_TRUE(model.toggleDone(u"家务"_s, u"家务-0"_s));
    EXPECT_FALSE(lines(0)[0].toMap().value(u"done"_s).toBool());
    // Both ticks concern one item, so a single pending edit remains, holding the latest state.
    EXPECT_EQ(store->data().coedits.value(u"家务"_s).size(), 1);
    EXPECT_EQ(haptics.taps, (std::vector<std::string>{"selection", "selection"}));
}

TEST_F(PartnerListsTest, ACardShowsTwentyLinesThenCountsTheRest)
{
    pair({partnerList(u"长"_s, ListShareMode::coEdit, 25), partnerList(u"短"_s, ListShareMode::readOnly, 20)});
    EXPECT_EQ(lines(0).size(), 20);
    // The text gives the whole count of 25, not the five lines left out.
    EXPECT_EQ(model.index(0).data(PartnerListsModel::MoreTextRole).toString(), u"… 共 25 条"_s);
    // Exactly twenty items fit, so no further text appears.
    EXPECT_EQ(lines(1).size(), 20);
    EXPECT_TRUE(model.index(1).data(PartnerListsModel::MoreTextRole).toString().isEmpty());
}

namespace {

// Alice edits a list Bob shares with her for co-editing; both engines run their own loops.
class PartnerListRoadTest : public CoupleFixture {
protected:
    PartnerListRoadTest()
    {
        aliceLists.setStore(alice.store.get());
        aliceLists.setSync(alice.sync.get());
    }

    // Looks the item up by title in Bob's own store, so it finds an added item only once Bob's
    // side has written it.
    [[nodiscard]] std::optional<ListItem> bobsItem(const QString& title) const
    {
        for (const ListItem& item : bob.store->listById(bobList).value_or(TaskList{}).items) {
            if (item.title == title)
                return item;
        }
        return std::nullopt;
    }

    PartnerListsModel aliceLists;
    // bobsItem() searches this list, so the test fills it in before the first lookup.
    QString bobList;
};

} // namespace

TEST_F(PartnerListRoadTest, AnAddedAndATickedItemReachTheOwnersList)
{
    signUpBoth();
    bind();
    bobList = bob.store->addList(u"周末采购"_s, u"C9A227"_s)->id;
    bob.store->setListCoEdit(bobList, true);
    bob.store->addListItem(bobList, u"牛奶"_s);
    // Waits for Bob's sync to end before Alice starts looking for the list.
    QCoro::waitFor(bob.sync->syncNow(true));
    ASSERT_TRUE(waitUntil([&] {
        // Asks for another sync on each round until the card is there, as one pull may come too
        // early.
        if (aliceLists.count() == 0)
            (void)alice.sync->syncNow(false);
        return aliceLists.count() == 1;
    }));
    EXPECT_EQ(aliceLists.index(0).data(PartnerListsModel::HeadingRole).toString(), u"阿博 的「周末采购」"_s);
    // Edits count when they are younger than what they change.
    clock.clock().advanceMs(1'000);

    ASSERT_TRUE(aliceLists.addItem(bobList, u"面包"_s));
    // The item keeps its id on both sides, so the one read from Bob's store also names the line on
    // Alice's card.
    const QString milk = bobsItem(u"牛奶"_s)->id;
    ASSERT_TRUE(aliceLists.toggleDone(bobList, milk));
    // Pushed at once; Bob's engine takes the edits in and writes them into his list.
    ASSERT_TRUE(waitUntil([&] {
        // Waits for both edits together, since they need not arrive in the same round. Bread may
        // still be absent and is checked first; milk has been in the list from the start.
        const std::optional<ListItem> bread = bobsItem(u"面包"_s);
        return bread && bobsItem(u"牛奶"_s)->done;
    }));
}
