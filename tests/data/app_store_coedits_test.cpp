/*
 * Checks how edits to a co-edited list wait on the partner's side and are merged on the owner's
 * side. One store plays either role: toggles and additions fill a pending map keyed by list id and
 * then item id, the effective view lays that map over the received list, and pruning drops what
 * the owner's document has answered. Applying takes a map of the same shape and merges it into the
 * store's own lists. The two sides meet through time stamps, since an owner stamp at least as new
 * as the edit's settles it. The tests therefore move the clock by hand, and the order of stamping
 * and advancing decides the results.
 */
#include "support/store_fixture.h"

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 hourMs = 3'600'000;

QStringList idsOf(const QList<ListItem>& items)
{
    QStringList ids;
    for (const ListItem& i : items)
        ids.append(i.id);
    return ids;
}

// The partner's co-edited list as this user receives it.
TaskList partnerList(QList<ListItem> items, bool coEdit = true)
{
    return TaskList{.id = u"pl"_s, .name = u"周末"_s, .items = std::move(items), .shared = true, .coEdit = coEdit};
}

AppData partnerDocument(const TaskList& list)
{
    AppData data = seedData();
    // Replaces whatever lists the seed data holds, so pruning is judged against this one list
    // alone.
    data.lists = {list};
    return data;
}

class PartnerCoEdits : public StoreFixture {
protected:
    [[nodiscard]] QMap<QString, ListItem> pending(const QString& listId = u"pl"_s) const
    {
        // value() yields an empty map for an unknown list and inserts nothing, so looking here
        // cannot disturb a later contains() check on coedits.
        return store->data().coedits.value(listId);
    }

    // The owner's co-edited list "own" with one undone, placed item "o1" that has a file, last
    // changed a second before now.
    void seedOwnList(bool coEdit = true)
    {
        // Assigning the whole list collection lets looping tests call this once per case: o1 is
        // undone again and items added by an earlier case are gone.
        store->mutableData().lists = {TaskList{.id = u"own"_s,
                                               .name = u"共享"_s,
                                               .items = {ListItem{.updatedAt = now(),
                                                                  .id = u"o1"_s,
                                                                  .title = u"牛奶"_s,
                                                                  .sort = 10,
                                                                  .attached = {u"/docs/item_attachments/1_a.png"_s}}},
                                               .shared = true,
                                               .coEdit = coEdit}};
        store->_changed();
        // Leaves o1 stamped 1000 ms in the past, so an edit at now() - 500 is newer than the item
        // and one at now() - 5000 is older.
        clock.clock().advanceMs(1000);
    }

    [[nodiscard]] ListItem ownItem(const QString& id) const
    {
        // A missing list or item ends in a default ListItem, so a failed lookup shows up as a
        // mismatch in the caller's expectations.
        const TaskList own = store->listById(u"own"_s).value_or(TaskList{});
        for (const ListItem& i : own.items) {
            if (i.id == id)
                return i;
        }
        return {};
    }
};

} // namespace

TEST_F(PartnerCoEdits, TogglingTwiceLeavesOnePendingEditOfTheSecondToggle)
{
    const TaskList list = partnerList({ListItem{.updatedAt = 5,
                                                .id = u"p1"_s,
                                                .title = u"面包"_s,
                                                .sort = 20,
                                                .note = u"全麦"_s,
                                                .attached = {u"C:\\x.png"_s}}});
    // The pending edit carries the whole item, not just the done flag, which is why title, note
    // and sort are compared further down.
    store->coEditToggleItem(u"pl"_s, list.items[0]);
    ASSERT_TRUE(store->coEditEffectiveItems(list)[0].done);

    clock.clock().advanceMs(1000);
    // The second toggle starts from the merged view, where p1 is done; list.items[0] is const and
    // still reads undone.
    store->coEditToggleItem(u"pl"_s, store->coEditEffectiveItems(list)[0]);
    const QMap<QString, ListItem> edits = pending();
    ASSERT_EQ(edits.size(), 1);
    const ListItem edit = edits.value(u"p1"_s);
    EXPECT_FALSE(edit.done);
    EXPECT_EQ(edit.updatedAt, now());
    EXPECT_EQ(edit.title, u"面包"_s);
    EXPECT_EQ(edit.note, u"全麦"_s);
    EXPECT_EQ(edit.sort, 20);
}

TEST_F(PartnerCoEdits, AdditionsShowForFortyEightHoursAndPruneWhenAppliedOrExpired)
{
    struct Case {
        const char* name;
        qint64 ageMs;
        bool ownerHolds; // the owner's list shows the item, stamped when applied
        bool shownFirst;
        bool keptByPrune;
    };
    // The window includes its end: an addition aged 172,800,000 ms is still shown and kept, while
    // one millisecond more removes it from both the view and the pending map.
    const Case cases[] = {
        {"fresh", hourMs, false, true, true},
        {"exactly 48 hours", 48 * hourMs, false, true, true},
        {"just past 48 hours", 48 * hourMs + 1, false, false, false},
        {"applied by the owner", hourMs, true, false, false},
    };
    for (const Case& c : cases) {
        // Empties the map so that pending().first() below can only be this case's addition.
        store->mutableData().coedits.clear();
        store->coEditAddItem(u"pl"_s, u"  鸡蛋 "_s);
        const ListItem added = pending().first();
        EXPECT_EQ(added.title, u"鸡蛋"_s) << c.name;
        clock.clock().advanceMs(c.ageMs);

        // p1 is present in every case, so shown.first() is valid even when the addition has
        // expired.
        QList<ListItem> ownerItems{ListItem{.id = u"p1"_s, .title = u"面包"_s}};
        // Stamped after the clock moved, so the owner's copy is an hour newer than the pending
        // addition with the same id.
        if (c.ownerHolds)
            ownerItems.prepend(ListItem{.updatedAt = now(), .id = added.id, .title = added.title});
        const TaskList list = partnerList(ownerItems);
        const QStringList shown = idsOf(store->coEditEffectiveItems(list));
        // In the applied case the id does come first, but as the owner's own copy; the second
        // condition keeps that from counting as a shown pending addition.
        EXPECT_EQ(shown.first() == added.id && !c.ownerHolds, c.shownFirst) << c.name;
        // The sum is one for an applied item too: the owner's copy and the pending addition must
        // not both appear. The || binds tighter than the ?:, so either flag selects 1.
        EXPECT_EQ(shown.count(added.id), c.shownFirst || c.ownerHolds ? 1 : 0) << c.name;

        store->pruneCoEdits(partnerDocument(list));
        EXPECT_EQ(pending().contains(added.id), c.keptByPrune) << c.name;
    }
    // The last case pruned its addition, so nothing pending is left to show over an empty list.
    EXPECT_TRUE(store->coEditEffectiveItems(partnerList({})).isEmpty());
}

TEST_F(PartnerCoEdits, PruningDropsEditsThatCanNoLongerApply)
{
    struct Case {
        const char* name;
        bool listExists;
        bool coEdit;
        // In milliseconds: -1 puts the owner's item just before the edit, 0 gives equal stamps,
        // and equality is already enough to drop the edit.
        qint64 ownerStampOffset; // the owner's item stamp relative to the edit's
        bool kept;
    };
    const Case cases[] = {
        {"list gone", false, true, -1, false},
        {"co-editing off", true, false, -1, false},
        {"owner's item older, however long ago", true, true, -1, true},
        {"owner's item as new as the edit", true, true, 0, false},
    };
    for (const Case& c : cases) {
        store->mutableData().coedits.clear();
        store->coEditToggleItem(u"pl"_s, ListItem{.updatedAt = 5, .id = u"p1"_s, .title = u"面包"_s});
        // Read before the clock moves, because toggling stamps the edit with the current time and
        // the owner's stamp is built from that value.
        const qint64 editStamp = now();
        // Well past the 48 hours that limit additions, showing that an edit of an item the owner
        // still holds does not expire by age.
        clock.clock().advanceMs(100 * hourMs);
        AppData partner = seedData();
        if (c.listExists)
            partner.lists
                = {partnerList({ListItem{.updatedAt = editStamp + c.ownerStampOffset, .id = u"p1"_s}}, c.coEdit)};
        store->pruneCoEdits(partner);
        EXPECT_EQ(pending().contains(u"p1"_s), c.kept) << c.name;
        // The list's entry itself has to go with its last edit; an empty inner map left behind
        // would fail here.
        EXPECT_EQ(store->data().coedits.contains(u"pl"_s), c.kept) << c.name;
    }
}

TEST_F(PartnerCoEdits, ApplyingSkipsListsThatAreNotCoEdited)
{
    seedOwnList(false);
    int changes = 0;
    // Connected after seeding, so the counter sees just what applyCoEdits emits; a call that
    // applies nothing must not announce a change.
    QObject::connect(store.get(), &AppStore::changed, [&changes] { ++changes; });
    // Two separate reasons to skip: "own" exists with co-editing off, and "missing" matches no
    // list.
    const CoEdits edits{{u"own"_s, {{u"new"_s, ListItem{.updatedAt = now(), .id = u"new"_s, .title = u"x"_s}}}},
                        {u"missing"_s, {{u"n2"_s, ListItem{.updatedAt = now(), .id = u"n2"_s}}}}};
    EXPECT_FALSE(store->applyCoEdits(edits));
    EXPECT_EQ(store->listById(u"own"_s)->items.size(), 1);
    EXPECT_EQ(changes, 0);
}

TEST_F(PartnerCoEdits, AppliedAdditionsGoToTheFrontWithoutThePartnersFiles)
{
    seedOwnList();
    const ListItem fromPartner{.updatedAt = now() - 10,
                               .id = u"new"_s,
                               .title = u"鸡蛋"_s,
                               .note = u"十个"_s,
                               .attached = {u"C:\\Users\\partner\\evil.exe"_s, u"/docs/item_attachments/1_a.png"_s},
                               .date = u"2024-03-09"_s};
    ASSERT_TRUE(store->applyCoEdits({{u"own"_s, {{u"new"_s, fromPartner}}}}));
    const TaskList own = *store->listById(u"own"_s);
    ASSERT_EQ(own.items.size(), 2);
    const ListItem added = own.items[0];
    EXPECT_EQ(added.id, u"new"_s);
    EXPECT_EQ(added.title, u"鸡蛋"_s);
    EXPECT_EQ(added.note, u"十个"_s);
    EXPECT_EQ(added.date, u"2024-03-09"_s);
    // Both paths are dropped, even the second, which equals the path o1 holds in the owner's own
    // list.
    EXPECT_TRUE(added.attached.isEmpty());
    // One below o1's sort of 10, which places the addition ahead of it in sort order as well as in
    // the item array.
    EXPECT_EQ(added.sort, 9);
    // The owner's clock replaces the partner's stamp, which was 10 ms older.
    EXPECT_EQ(added.updatedAt, now());
    EXPECT_EQ(AppStore::undoneOf(own).first().id, u"new"_s);
    EXPECT_FALSE(store->applyCoEdits({{u"own"_s, {{u"new"_s, fromPartner}}}})); // already there
}

TEST_F(PartnerCoEdits, ItemsTheOwnerDeletedOrTrashedStayGone)
{
    seedOwnList();
    store->addListItem(u"own"_s, u"trashed"_s);
    // Relies on addListItem putting the new item at the front, so index 0 is the one just added.
    const QString trashedId = store->listById(u"own"_s)->items[0].id;
    store->addListItem(u"own"_s, u"deleted"_s);
    const QString deletedId = store->listById(u"own"_s)->items[0].id;
    store->deleteListItem(u"own"_s, trashedId);
    store->deleteListItem(u"own"_s, deletedId);
    // Takes the item out of the trash as well, leaving its id in tombs() as the one trace that it
    // was deleted.
    store->permanentlyDeleteTrash(deletedId);
    ASSERT_TRUE(store->tombs().contains(deletedId));
    // Makes the edits below newer than both deletions, so their refusal cannot be put down to an
    // old stamp.
    clock.clock().advanceMs(1000);

    const auto toggled
        = [this](const QString& id) { return ListItem{.updatedAt = now(), .id = id, .title = u"t"_s, .done = true}; };
    EXPECT_FALSE(store->applyCoEdits({{u"own"_s, {{deletedId, toggled(deletedId)}, {trashedId, toggled(trashedId)}}}}));
    EXPECT_EQ(idsOf(store->listById(u"own"_s)->items), (QStringList{u"o1"_s}));
    // The trashed item stays where it was: the refused edit neither restores it nor adds a second
    // entry.
    EXPECT_EQ(store->data().trash.size(), 1);
}

// The owner's document carries the owner's stamps and files only: an edit keeps the item's own
// attachments, and a partner clock running ahead never leaves a future stamp.
TEST_F(PartnerCoEdits, AppliedEditsKeepTheOwnersFilesAndClock)
{
    struct Case {
        const char* name;
        qint64 editOffsetMs; // edit stamp relative to the owner's clock
        bool done;           // the edit's done state; the owner's item is undone
        bool applies;
    };
    // Offsets count from now(), with o1 at -1000. An edit with the same content is accepted just
    // to renew the owner's stamp, so it has to wait while the edit is ahead: a stamp of now()
    // would still be older than the edit and the partner would keep it.
    const Case cases[] = {
        {"ticked", -500, true, true},
        {"ticked on a clock ahead", hourMs, true, true},
        {"same content, newer: acknowledged", -500, false, true},
        {"same content, clock ahead: waits", hourMs, false, false},
        {"older than the owner's item", -5000, true, false},
    };
    for (const Case& c : cases) {
        seedOwnList();
        const ListItem before = ownItem(u"o1"_s);
        ListItem edit = before;
        edit.done = c.done;
        edit.attached = {u"C:\\partner\\b.png"_s};
        edit.updatedAt = now() + c.editOffsetMs;

        EXPECT_EQ(store->applyCoEdits({{u"own"_s, {{u"o1"_s, edit}}}}), c.applies) << c.name;
        const ListItem after = ownItem(u"o1"_s);
        EXPECT_EQ(after.attached, before.attached) << c.name;
        EXPECT_EQ(after.done, c.applies && c.done) << c.name;
        // An applied edit takes the owner's current time even when its own stamp lies an hour
        // ahead; a refused one leaves the stamp untouched.
        EXPECT_EQ(after.updatedAt, c.applies ? now() : before.updatedAt) << c.name;
        EXPECT_LE(after.updatedAt, now()) << c.name;

        // Applying the same edit again changes nothing, until the own clock has passed it.
        EXPECT_FALSE(store->applyCoEdits({{u"own"_s, {{u"o1"_s, edit}}}})) << c.name;
        if (c.editOffsetMs > 0) {
            // Two hours exceed the one-hour lead, so now() lies past the edit's stamp and the edit
            // can be acknowledged.
            clock.clock().advanceMs(2 * hourMs);
            EXPECT_TRUE(store->applyCoEdits({{u"own"_s, {{u"o1"_s, edit}}}})) << c.name;
            EXPECT_GE(ownItem(u"o1"_s).updatedAt, edit.updatedAt) << c.name; // the partner drops it now
            // The renewed stamp is now newer than the edit, so the acknowledgement happens once
            // and does not repeat on each exchange.
            EXPECT_FALSE(store->applyCoEdits({{u"own"_s, {{u"o1"_s, edit}}}})) << c.name;
        }
    }
}

// A partner clock running ahead keeps an edit pending on the partner's side until the owner's
// clock passes it; meanwhile the owner's own later changes stand, also across a restart.
TEST_F(PartnerCoEdits, AnEditIsAppliedOnceWhateverThePartnersClock)
{
    struct Case {
        const char* name;
        bool restart; // the owner's application restarts before the edit comes again
    };
    const Case cases[] = {{"same run", false}, {"after a restart", true}};
    for (const Case& c : cases) {
        seedOwnList();
        ListItem edit = ownItem(u"o1"_s);
        edit.done = true;
        // An hour ahead of the owner, so the edit stays newer than o1's stamp even after the
        // owner's own change a second later.
        edit.updatedAt = now() + hourMs;
        const CoEdits partnerEdits{{u"own"_s, {{u"o1"_s, edit}}}};
        ASSERT_TRUE(store->applyCoEdits(partnerEdits)) << c.name;
        EXPECT_TRUE(ownItem(u"o1"_s).done) << c.name;

        clock.clock().advanceMs(1000);
        store->setListItemDone(u"own"_s, u"o1"_s, false);
        if (c.restart)
            reopen();
        // By stamps alone the edit would win again and tick the item. Refusing it requires a
        // record that it was already applied, and the second case needs that record to survive
        // reopen().
        EXPECT_FALSE(store->applyCoEdits(partnerEdits)) << c.name;
        EXPECT_FALSE(ownItem(u"o1"_s).done) << c.name;

        // Once the own clock has passed the edit, a stamp tells the partner it was seen.
        clock.clock().advanceMs(2 * hourMs);
        // True here means that o1 got a new stamp, not that the edit's content was taken: the
        // owner's undone state stands.
        EXPECT_TRUE(store->applyCoEdits(partnerEdits)) << c.name;
        EXPECT_FALSE(ownItem(u"o1"_s).done) << c.name;
        EXPECT_GE(ownItem(u"o1"_s).updatedAt, edit.updatedAt) << c.name;

        // A newer edit of the partner applies as always.
        edit.done = true;
        edit.updatedAt = now() + 10;
        // Moves now() 10 ms past the new edit's stamp, which is itself 10 ms newer than the stamp
        // o1 got from the acknowledgement, so this edit applies by the plain newer-wins rule.
        clock.clock().advanceMs(20);
        EXPECT_TRUE(store->applyCoEdits({{u"own"_s, {{u"o1"_s, edit}}}})) << c.name;
        EXPECT_TRUE(ownItem(u"o1"_s).done) << c.name;
    }
}
