/*
 * Checks how a store handles lists, their items and the trash, calling its operations and then
 * reading back the document, the tombstones, the change signal and the files on disk. Most tests
 * begin with `seedLists()`, which writes straight into the document, commits that with
 * `_changed()` and moves the clock on, so that stamps made afterwards differ from seeded ones. The
 * clock stands still unless a test advances it, which is why stamps can be compared with `now()`
 * exactly. Where attachment files matter, pending events are processed before the disk is looked
 * at.
 */
#include "support/store_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The id doubles as the title. A sort of 0 stands for an item that nobody has placed by hand.
ListItem item(const QString& id, qint64 sort = 0, const QString& date = {})
{
    return ListItem{.id = id, .title = id, .sort = sort, .date = date};
}

// Keeps the order of the items, so comparing the result checks order as well as membership.
QStringList idsOf(const QList<ListItem>& items)
{
    QStringList ids;
    for (const ListItem& i : items)
        ids.append(i.id);
    return ids;
}

// Follows the order of the trash itself, where a newly deleted item stands first.
QStringList trashIds(const AppData& data)
{
    QStringList ids;
    for (const TrashEntry& entry : data.trash)
        ids.append(entry.item.id);
    return ids;
}

class ListOps : public StoreFixture {
protected:
    // Two lists as one earlier change: "l1" with items a, b, c and "l2" with item x.
    void seedLists()
    {
        // Assigning replaces whatever lists were there, so a test can seed again in a loop and
        // start from the same two lists. Trash entries are not reset by this.
        store->mutableData().lists = {
            TaskList{.id = u"l1"_s,
                     .name = u"买菜"_s,
                     .color = u"3E6B4F"_s,
                     .items = {item(u"a"_s), item(u"b"_s), item(u"c"_s)}},
            TaskList{.id = u"l2"_s, .name = u"书单"_s, .color = u"112233"_s, .items = {item(u"x"_s)}},
        };
        // Direct edits of the document go through no operation, so the change step has to be run
        // by hand. It stamps the seeded items with the current time.
        store->_changed();
        // Without this step a change made by the test would carry the same stamp as the seeding,
        // and the "less than now" checks could not tell them apart.
        clock.clock().advanceMs(1000);
    }

    // An unknown id gives an empty list instead of stopping the test, so check that the list
    // exists before indexing its items.
    [[nodiscard]] TaskList list(const QString& id) const { return store->listById(id).value_or(TaskList{}); }

    // Returns a reference to the member, so the caller sees later notifications and can set the
    // count back to 0. A second call would connect a second listener and count each change twice.
    int& countChanges()
    {
        QObject::connect(store.get(), &AppStore::changed, [this] { ++changes; });
        return changes;
    }

    // An empty file in the item attachment folder.
    QString attachment(const QString& name)
    {
        // Asks the store for the folder, so the file lies where the store looks for item
        // attachments.
        const QString folder = store->files().folderPath(itemAttachmentsFolder());
        // Opening a file for writing creates the file but not a missing folder.
        QDir().mkpath(folder);
        const QString path = folder + u'/' + name;
        QFile file(path);
        // A fatal ASSERT needs a function returning void, so a failure here is recorded and the
        // path is still returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    int changes = 0;
};

} // namespace

// Names are compared after trimming, and an accepted name is stored trimmed.
TEST_F(ListOps, AddListRefusesEmptyAndTakenNames)
{
    seedLists();
    struct Case {
        QString name;
        bool added;
    };
    // The cases share one store and depend on their order: the fourth is refused because the third
    // has just added that name.
    const Case cases[] = {
        {u"  买菜 "_s, false},
        {u"   "_s, false},
        {u"  旅行 "_s, true},
        {u"旅行"_s, false},
    };
    for (const Case& c : cases) {
        const std::optional<TaskList> added = store->addList(c.name, u"3E6B4F"_s);
        ASSERT_EQ(added.has_value(), c.added) << c.name.toStdString();
        if (added) {
            // The third case alone gets this far, so the expected name can be fixed.
            EXPECT_EQ(added->name, u"旅行"_s);
            EXPECT_EQ(store->data().lists.last().id, added->id);
            EXPECT_EQ(added->updatedAt, now());
        }
    }
    // Two seeded lists and one accepted addition; the three refusals added nothing.
    EXPECT_EQ(store->data().lists.size(), 3);
}

// A clash with another list rejects the whole update, colour included, whereas a blank name drops
// just the name and still applies the colour.
TEST_F(ListOps, RenameRefusesAnotherListsName)
{
    struct Case {
        const char* change;
        QString name;
        QString expectedName;
        QString expectedColor;
    };
    const Case cases[] = {
        {"another list's name changes nothing", u" 书单 "_s, u"买菜"_s, u"3E6B4F"_s},
        {"empty name changes only the colour", u"  "_s, u"买菜"_s, u"FF0000"_s},
        {"own name again", u"买菜"_s, u"买菜"_s, u"FF0000"_s},
        {"new name trimmed", u" 超市 "_s, u"超市"_s, u"FF0000"_s},
    };
    for (const Case& c : cases) {
        // Seeding again gives l1 its first name and colour back, so no case builds on the one
        // before.
        seedLists();
        store->updateList(u"l1"_s, c.name, u"FF0000"_s);
        EXPECT_EQ(list(u"l1"_s).name, c.expectedName) << c.change;
        EXPECT_EQ(list(u"l1"_s).color, c.expectedColor) << c.change;
    }
}

TEST_F(ListOps, TemplatesAddAListWithTheirItemsInOrder)
{
    seedLists();
    const ListTemplate trip{.title = u"出行清单"_s, .description = u"出门前"_s, .itemTitles = {u"证件"_s, u"充电器"_s}};
    ASSERT_TRUE(store->addListWithItems(trip, u"3E6B4F"_s));
    // A new list goes to the end of the document, unlike a new item, which goes to the front of
    // its list.
    const TaskList added = store->data().lists.last();
    EXPECT_EQ(added.name, u"出行清单"_s);
    ASSERT_EQ(added.items.size(), 2);
    EXPECT_EQ(added.items[0].title, u"证件"_s);
    EXPECT_EQ(added.items[1].title, u"充电器"_s);
    EXPECT_NE(added.items[0].id, added.items[1].id);
    for (const ListItem& i : added.items) {
        // The items count as unplaced, so their order comes from their position in the list and
        // not from sort numbers.
        EXPECT_EQ(i.sort, 0);
        EXPECT_EQ(i.updatedAt, now());
    }
    // The first call took the title as a list name, so the same template is refused the second
    // time, and the count below stays at 3.
    EXPECT_FALSE(store->addListWithItems(trip, u"3E6B4F"_s));
    EXPECT_FALSE(store->addListWithItems(ListTemplate{.title = u"买菜"_s}, u"3E6B4F"_s));
    EXPECT_EQ(store->data().lists.size(), 3);
}

// Co-editing needs sharing: turning it on shares the list, and ending the sharing turns it off.
TEST_F(ListOps, SharingAndCoEditingGoTogether)
{
    seedLists();
    store->setListCoEdit(u"l1"_s, true);
    EXPECT_TRUE(list(u"l1"_s).shared);
    EXPECT_TRUE(list(u"l1"_s).coEdit);
    store->setListShared(u"l1"_s, false);
    EXPECT_FALSE(list(u"l1"_s).shared);
    EXPECT_FALSE(list(u"l1"_s).coEdit);
    // Sharing again does not bring back the co-editing that was on before.
    store->setListShared(u"l1"_s, true);
    EXPECT_FALSE(list(u"l1"_s).coEdit);
}

TEST_F(ListOps, UnfiledIsCreatedOnceAndNeverDeleted)
{
    seedLists();
    EXPECT_FALSE(store->unfiled());
    const TaskList unfiled = store->ensureUnfiled();
    // The unfiled list is put in front of the existing lists, not behind them.
    EXPECT_EQ(store->data().lists.first().id, u"unfiled"_s);
    EXPECT_EQ(unfiled.name, u"未分类"_s);
    EXPECT_EQ(unfiled.color, u"8A8A8A"_s);
    store->ensureUnfiled();
    // Two seeded lists plus one: the second call found the list that was already there.
    EXPECT_EQ(store->data().lists.size(), 3);

    // Counting starts here, after the calls that created the list, so their notifications are left
    // out.
    int& counted = countChanges();
    store->deleteList(u"unfiled"_s);
    EXPECT_TRUE(store->unfiled());
    // Refusing to delete this list skips the change step, while deleting an id that does not exist
    // still runs it.
    EXPECT_EQ(counted, 0);
}

TEST_F(ListOps, DeletingAListTombstonesItsItemsAndDeletesTheirFiles)
{
    seedLists();
    const QString lonely = attachment(u"1_lonely.png"_s);
    const QString shared = attachment(u"2_shared.png"_s);
    store->setListItemAttached(u"l1"_s, u"a"_s, {lonely, shared});
    // Item x in the other list refers to the second file too, and that reference must keep the
    // file alive when l1 goes.
    store->setListItemAttached(u"l2"_s, u"x"_s, {shared});

    store->deleteList(u"l1"_s);
    // Lets queued work run before the files are looked at.
    QCoreApplication::processEvents();
    EXPECT_FALSE(store->listById(u"l1"_s));
    // The list and its three items get tombstones of their own, all with the time of the deletion.
    for (const QString& key : {u"l1"_s, u"a"_s, u"b"_s, u"c"_s})
        EXPECT_EQ(store->tombs().value(key), now()) << key.toStdString();
    // Items deleted along with their list do not pass through the trash, so they cannot be
    // restored from there.
    EXPECT_TRUE(store->data().trash.isEmpty());
    EXPECT_FALSE(QFile::exists(lonely));
    EXPECT_TRUE(QFile::exists(shared));
}

TEST_F(ListOps, AFileReferredToUnderAnotherSpellingIsNeverDeleted)
{
    // Cuts the path at its last slash and puts the form in its place: "dir/3_same.png" with "/./"
    // becomes "dir/./3_same.png", another text for the same file.
    const auto spelled = [](const QString& path, const QString& form) {
        const qsizetype slash = path.lastIndexOf(u'/');
        return path.left(slash) + form + path.mid(slash + 1);
    };
    // The third form climbs out of the folder and back in, so it has to carry the folder's real
    // name.
    const QString forms[] = {u"/./"_s, u"//"_s, u"/../item_attachments/"_s};
    for (const QString& form : forms) {
        SCOPED_TRACE(form.toStdString());
        seedLists();
        const QString file = attachment(u"3_same.png"_s);
        store->setListItemAttached(u"l1"_s, u"a"_s, {file});
        store->setListItemAttached(u"l2"_s, u"x"_s, {spelled(file, form)});

        store->deleteList(u"l1"_s);
        QCoreApplication::processEvents();
        EXPECT_TRUE(QFile::exists(file));
        // The sweep for unused files has to see through the spelling as well, since it decides
        // separately from the list deletion.
        store->purgeUnusedAttachments();
        EXPECT_TRUE(QFile::exists(file));

        // With the last reference gone the file must go, even though that reference used the other
        // spelling. This also shows that deletion works at all in this setup.
        store->deleteList(u"l2"_s);
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFile::exists(file));
    }
}

TEST_F(ListOps, SomeItemOperationsRunTheChangeStepWithoutAMatch)
{
    struct Case {
        const char* name;
        std::function<void(AppStore&)> act;
        bool notifies;
    };
    // The last value says whether the call emits the changed signal though it finds nothing to
    // change. The answer differs between similar calls: for a missing list, setting the note
    // notifies but setting done does not.
    const Case cases[] = {
        {"delete missing list", [](AppStore& s) { s.deleteList(u"nope"_s); }, true},
        {"done, missing item", [](AppStore& s) { s.setListItemDone(u"l1"_s, u"nope"_s, true); }, true},
        {"done, missing list", [](AppStore& s) { s.setListItemDone(u"nope"_s, u"a"_s, true); }, false},
        {"note, missing list", [](AppStore& s) { s.setListItemNote(u"nope"_s, u"a"_s, u"n"_s); }, true},
        {"attached, missing list", [](AppStore& s) { s.setListItemAttached(u"nope"_s, u"a"_s, {}); }, true},
        {"date, missing item", [](AppStore& s) { s.setListItemDate(u"l1"_s, u"nope"_s, u"2024-03-05"_s); }, false},
        {"trash missing item", [](AppStore& s) { s.deleteListItem(u"l1"_s, u"nope"_s); }, false},
        {"add empty title", [](AppStore& s) { s.addListItem(u"l1"_s, u"  "_s); }, false},
        {"share missing list", [](AppStore& s) { s.setListShared(u"nope"_s, true); }, false},
        {"clear empty trash", [](AppStore& s) { s.clearTrash(); }, false},
        {"delete missing trash entry", [](AppStore& s) { EXPECT_FALSE(s.permanentlyDeleteTrash(u"a"_s)); }, false},
        {"restore missing trash entry", [](AppStore& s) { EXPECT_FALSE(s.restoreTrashEntry(u"a"_s)); }, false},
    };
    seedLists();
    // A copy, because the comparison at the end needs the state from before the calls.
    const AppData before = store->data();
    int& counted = countChanges();
    for (const Case& c : cases) {
        counted = 0;
        c.act(*store);
        // A case that notifies must do so exactly once.
        EXPECT_EQ(counted == 1, c.notifies) << c.name;
    }
    EXPECT_EQ(store->data(), before);
    // Deleting an id that was never there must not leave a tombstone for it.
    EXPECT_TRUE(store->tombs().isEmpty());
}

TEST_F(ListOps, ItemFieldsChangeOnTheirItemOnly)
{
    seedLists();
    store->setListItemDone(u"l1"_s, u"b"_s, true);
    store->setListItemNote(u"l1"_s, u"c"_s, u"  两斤 "_s);
    store->setListItemDate(u"l1"_s, u"a"_s, u"2024-03-09"_s);
    const TaskList changed = list(u"l1"_s);
    EXPECT_TRUE(changed.items[1].done);
    EXPECT_EQ(changed.items[2].note, u"两斤"_s);
    EXPECT_EQ(changed.items[0].date, u"2024-03-09"_s);
    EXPECT_EQ(changed.items[0].updatedAt, now());
    EXPECT_LT(changed.updatedAt, now()); // the list itself is not stamped
    // Item x was not touched, so it keeps its seeding stamp, one second behind the clock.
    EXPECT_LT(list(u"l2"_s).items[0].updatedAt, now());
}

TEST_F(ListOps, UndoneOrderPlacesManualThenDatedThenListOrder)
{
    // Stored in mixed order on purpose: the placed item comes first although it has no date, the
    // dated ones follow by date, and the undated ones keep their stored order. The done item is
    // left out despite its small sort number.
    const TaskList mixed{.id = u"m"_s,
                         .items = {item(u"undated1"_s), item(u"late"_s, 0, u"2024-03-09"_s), item(u"undated2"_s),
                                   item(u"early"_s, 0, u"2024-03-06"_s), item(u"placed"_s, 30),
                                   ListItem{.id = u"done"_s, .done = true, .sort = 1}}};
    EXPECT_EQ(idsOf(AppStore::undoneOf(mixed)),
              (QStringList{u"placed"_s, u"early"_s, u"late"_s, u"undated1"_s, u"undated2"_s}));
}

TEST_F(ListOps, NewItemsGoToTheFrontAndReorderRenumbers)
{
    seedLists();
    store->addListItem(u"l1"_s, u"  牛奶 "_s);
    TaskList l1 = list(u"l1"_s);
    EXPECT_EQ(l1.items.first().title, u"牛奶"_s);
    EXPECT_EQ(l1.items.first().sort, 0); // nothing placed yet

    // The undone order is now the new item, a, b, c, so index 3 is c.
    store->reorderListItem(u"l1"_s, 3, 0); // c to the front
    EXPECT_EQ(idsOf(AppStore::undoneOf(list(u"l1"_s))).mid(0, 2), (QStringList{u"c"_s, l1.items.first().id}));
    // Four items have the indexes 0 to 3, so 4 is ignored and the numbers from the last move stay.
    store->reorderListItem(u"l1"_s, 0, 4); // out of range
    store->addListItem(u"l1"_s, u"鸡蛋"_s);
    l1 = list(u"l1"_s);
    // The reorder left c in front at 10, and a new item takes one less than the smallest place.
    EXPECT_EQ(l1.items.first().sort, 9);
    EXPECT_EQ(AppStore::undoneOf(l1).first().title, u"鸡蛋"_s);
}

TEST_F(ListOps, TrashRestoreTrashLeavesOneEntry)
{
    seedLists();
    // The seeding time, T. Marking b done happens at T + 1000 and the deletion at T + 2000, so the
    // entry's time and the item's own stamp must differ.
    const qint64 stamp = list(u"l1"_s).items[1].updatedAt;
    store->setListItemDone(u"l1"_s, u"b"_s, true);
    clock.clock().advanceMs(1000);
    store->deleteListItem(u"l1"_s, u"b"_s);
    EXPECT_EQ(trashIds(store->data()), (QStringList{u"b"_s}));
    EXPECT_EQ(store->data().trash[0].at, now());
    EXPECT_EQ(store->data().trash[0].item.updatedAt, stamp + 1000); // kept, not stamped again
    // An item in the trash can still come back, so it gets no tombstone yet.
    EXPECT_TRUE(store->tombs().isEmpty());

    clock.clock().advanceMs(1000);
    // Restoring puts the item at the front of its old list, clears its done mark and stamps it
    // anew.
    ASSERT_TRUE(store->restoreTrashEntry(u"b"_s));
    const TaskList l1 = list(u"l1"_s);
    EXPECT_EQ(l1.items.first().id, u"b"_s);
    EXPECT_FALSE(l1.items.first().done);
    EXPECT_EQ(l1.items.first().updatedAt, now());
    EXPECT_TRUE(store->data().trash.isEmpty());

    store->deleteListItem(u"l1"_s, u"b"_s);
    EXPECT_EQ(trashIds(store->data()), (QStringList{u"b"_s}));

    // An older entry of the same item (another device's, say) makes way for the new one.
    store->mutableData().trash.append(TrashEntry{.listId = u"l1"_s, .item = item(u"c"_s), .at = now() - 5});
    store->_changed();
    store->deleteListItem(u"l1"_s, u"c"_s);
    // The new entry for c stands in front and the older one behind b is gone, so an item is never
    // in this trash twice.
    EXPECT_EQ(trashIds(store->data()), (QStringList{u"c"_s, u"b"_s}));
    EXPECT_EQ(store->data().trash[0].at, now());
    EXPECT_TRUE(store->tombs().isEmpty());
}

TEST_F(ListOps, RestoringIntoAMissingListRecreatesUnfiledAtTheFront)
{
    seedLists();
    // Marked done first, so the check further down shows that restoring clears the mark here too.
    store->setListItemDone(u"l1"_s, u"b"_s, true);
    store->deleteListItem(u"l1"_s, u"b"_s);
    // The trash entry for b outlives its list, which leaves it pointing at a list that no longer
    // exists.
    store->deleteList(u"l1"_s);
    ASSERT_TRUE(store->restoreTrashEntry(u"b"_s));
    const AppData& data = store->data();
    ASSERT_EQ(data.lists.first().id, u"unfiled"_s);
    ASSERT_EQ(data.lists.first().items.size(), 1);
    EXPECT_EQ(data.lists.first().items[0].id, u"b"_s);
    EXPECT_FALSE(data.lists.first().items[0].done);
    EXPECT_EQ(data.lists[1].id, u"l2"_s);
}

TEST_F(ListOps, TheThirtyFirstTrashEntryPurgesTheOldest)
{
    // Items i0 to i30, one more than the trash holds.
    TaskList many{.id = u"l"_s};
    for (int i = 0; i < 31; ++i)
        many.items.append(item(u"i%1"_s.arg(i)));
    store->mutableData().lists = {many};
    store->_changed();
    const QString oldFile = attachment(u"old.png"_s);
    store->setListItemAttached(u"l"_s, u"i0"_s, {oldFile});
    for (int i = 0; i < 30; ++i) {
        // One millisecond between deletions gives the entries distinct times, with i0 the oldest.
        clock.clock().advanceMs(1);
        store->deleteListItem(u"l"_s, u"i%1"_s.arg(i));
    }
    // Thirty entries still fit; the next deletion is the one that pushes i0 out.
    ASSERT_EQ(store->data().trash.size(), 30);
    clock.clock().advanceMs(1);
    store->deleteListItem(u"l"_s, u"i30"_s);
    QCoreApplication::processEvents();
    const QStringList ids = trashIds(store->data());
    EXPECT_EQ(ids.size(), 30);
    EXPECT_EQ(ids.first(), u"i30"_s);
    EXPECT_FALSE(ids.contains(u"i0"_s));
    // An entry pushed out by the limit leaves no tombstone, unlike one the user deletes for good,
    // but its file is deleted all the same.
    EXPECT_FALSE(store->tombs().contains(u"i0"_s));
    EXPECT_FALSE(QFile::exists(oldFile));
}

TEST_F(ListOps, DeletingFromTheTrashForGoodLeavesATombstone)
{
    seedLists();
    const QString file = attachment(u"a.png"_s);
    store->setListItemAttached(u"l1"_s, u"a"_s, {file});
    store->deleteListItem(u"l1"_s, u"a"_s);
    store->deleteListItem(u"l1"_s, u"b"_s);
    ASSERT_TRUE(store->permanentlyDeleteTrash(u"a"_s));
    QCoreApplication::processEvents();
    EXPECT_EQ(store->tombs().value(u"a"_s), now());
    EXPECT_FALSE(QFile::exists(file));
    // Clearing the trash counts as deleting for good too, so b, the entry still left, gets a
    // tombstone like a did.
    store->clearTrash();
    EXPECT_TRUE(store->data().trash.isEmpty());
    EXPECT_EQ(store->tombs().value(u"b"_s), now());
}
