// The lists page's rules: chips and the all-lists groups, a list's progress, the choice of list,
// creating, renaming, sharing and deleting lists.
#include "lists/list_items_model.h"
#include "lists/list_summary_model.h"
#include "lists/lists_page_controller.h"
#include "lists_fixture.h"
#include "support/memory_secret_store.h"
#include "sync/sync_service.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace veyra;
using namespace veyra::test;

namespace {

// Drives a ListsPageController and the list models over the store of ListsFixture, which starts
// with two lists and a toast layer. A test changes the store, through its own methods or through
// the page, then reads the result back from the store, the page's properties or a model's roles.
// The page, the sync service and the models a test makes share that one store, so a single change
// has to show in whichever of them is read next. Writes that go round the store's methods, into
// mutableData() or the public sync status, are followed by _changed() or notifyListeners() before
// anything is read.
class ListsPageTest : public ListsFixture {
protected:
    ListsPageTest()
    {
        page.setStore(store.get());
        page.setSync(&sync);
    }

    // Replaces every list, the fixture's two included. The write goes past the store's own
    // methods, so _changed() has to follow it or models already attached would keep their old
    // rows.
    void setLists(QList<TaskList> lists)
    {
        store->mutableData().lists = std::move(lists);
        store->_changed();
    }

    // Reads one role of each top-level row, in row order, as text. QVariant::toString() gives an
    // empty string for a value with no text form, so a role without data shows up as a mismatch in
    // the comparison.
    [[nodiscard]] static QStringList column(const QAbstractItemModel& model, int role)
    {
        QStringList values;
        for (int row = 0; row < model.rowCount(); ++row)
            values.append(model.index(row, 0).data(role).toString());
        return values;
    }

    // The id doubles as the title, which keeps expected titles and the ids passed to the store the
    // same.
    [[nodiscard]] static ListItem undone(const QString& id) { return ListItem{.id = id, .title = id}; }
    [[nodiscard]] static ListItem done(const QString& id) { return ListItem{.id = id, .title = id, .done = true}; }

    // Members are built in declaration order: sync takes secrets in its constructor, so secrets
    // stands before it.
    MemorySecretStore secrets;
    SyncService sync{*store, *prefs, secrets, root.filePath(u"support"_s)};
    // Stands after sync, whose address it is given, so it is destroyed first and does not outlive
    // the service.
    ListsPageController page;
};

} // namespace

TEST_F(ListsPageTest, ChipsNameEveryListButUnfiledWithItsUndoneCount)
{
    setLists({TaskList{.id = u"unfiled"_s, .name = u"未分类"_s, .items = {undone(u"a"_s)}},
              TaskList{.id = u"books"_s,
                       .name = u"想读的书"_s,
                       .items = {undone(u"b1"_s), undone(u"b2"_s), undone(u"b3"_s), done(u"b4"_s), done(u"b5"_s)}},
              TaskList{.id = u"films"_s, .name = u"观影记录"_s, .items = {done(u"f1"_s)}}});
    ListSummaryModel chips;
    // Attached before the store is set, so the first fill is checked too; in Fatal mode a broken
    // model contract ends the run.
    QAbstractItemModelTester tester{&chips, QAbstractItemModelTester::FailureReportingMode::Fatal};
    chips.setStore(store.get());
    // Three of the five books are undone, so the label ends in 3; films has nothing undone and its
    // label carries no number at all.
    EXPECT_EQ(column(chips, ListSummaryModel::ChipLabelRole), (QStringList{u"想读的书 3"_s, u"观影记录"_s}));

    // The chips follow a change made after they were attached: films goes from no undone items to
    // one.
    store->setListItemDone(u"films"_s, u"f1"_s, false);
    EXPECT_EQ(column(chips, ListSummaryModel::ChipLabelRole), (QStringList{u"想读的书 3"_s, u"观影记录 1"_s}));
}

TEST_F(ListsPageTest, GroupsShowUnfiledWhileItHoldsItemsAndOtherListsWhileAnythingIsUndone)
{
    const struct {
        const char* name;
        QList<TaskList> lists;
        // Names expected from Kind::Groups, from the top down.
        QStringList groups;
        // Count texts, row for row with the groups. Unfiled shows undone over total, so one undone
        // and one done give 1/2 and four done give 0/4; another list shows how many are undone.
        QStringList counts;
        QStringList column; // the wide layout's all-lists column
    } cases[] = {
        {"unfiled first, a list with only done items has no group",
         {TaskList{.id = u"books"_s, .name = u"想读的书"_s, .items = {undone(u"b1"_s)}},
          TaskList{.id = u"unfiled"_s, .name = u"收件箱"_s, .items = {undone(u"a"_s), done(u"c"_s)}},
          TaskList{.id = u"films"_s, .name = u"观影记录"_s, .items = {done(u"f1"_s)}}},
         {u"未分类"_s, u"想读的书"_s},
         {u"1/2"_s, u"共 1 项"_s},
         {u"未分类"_s, u"想读的书"_s, u"观影记录"_s}},
        {"unfiled with only done items keeps its card",
         {TaskList{.id = u"unfiled"_s,
                   .name = u"未分类"_s,
                   .items = {done(u"a"_s), done(u"b"_s), done(u"c"_s), done(u"d"_s)}}},
         {u"未分类"_s},
         {u"0/4"_s},
         {u"未分类"_s}},
        {"an empty unfiled and nothing undone: no groups",
         {TaskList{.id = u"unfiled"_s, .name = u"未分类"_s},
          TaskList{.id = u"x"_s, .name = u"x"_s, .items = {done(u"x1"_s)}}},
         {},
         {},
         {u"x"_s}},
        {"a new list without items has a place in the column only",
         {TaskList{.id = u"new"_s, .name = u"想读的书"_s}},
         {},
         {},
         {u"想读的书"_s}},
    };
    // In the first case unfiled is stored second and under another name, yet it is expected first
    // and as 未分类: its place and label follow from its id, not from what is stored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setLists(c.lists);
        ListSummaryModel groups;
        groups.setKind(ListSummaryModel::Kind::Groups);
        groups.setStore(store.get());
        EXPECT_EQ(column(groups, ListSummaryModel::NameRole), c.groups);
        EXPECT_EQ(column(groups, ListSummaryModel::CountTextRole), c.counts);
        // Switches the kind on a model that already has its rows, so the rows must be rebuilt
        // without setting the store again.
        groups.setKind(ListSummaryModel::Kind::EveryList);
        EXPECT_EQ(column(groups, ListSummaryModel::NameRole), c.column);
    }
}

// 1/8 is 12.5 percent and must give 13, while 1/3 falls to 33 and 2/3 rises to 67. A total of zero
// gives 0 instead of a division by zero.
TEST_F(ListsPageTest, ProgressRoundsHalvesUp)
{
    const struct {
        int done;
        int total;
        int percent;
    } cases[] = {{0, 0, 0}, {1, 3, 33}, {1, 8, 13}, {2, 3, 67}, {1, 2, 50}, {3, 3, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(ListItemsModel::percentOf(c.done, c.total), c.percent) << c.done << "/" << c.total;

    ListItemsModel detail;
    detail.setStore(store.get());
    detail.setListId(u"shop"_s);
    // Of the three items in shop only salt is done.
    EXPECT_EQ(detail.progressText(), u"已完成 1/3"_s);
    EXPECT_EQ(detail.percentText(), u"33%"_s);
    store->addList(u"空"_s, u"3E6B4F"_s);
    // Relies on addList() putting the new list at the end.
    detail.setListId(store->data().lists.last().id);
    EXPECT_EQ(detail.progressText(), u"已完成 0/0"_s);
    EXPECT_EQ(detail.percentText(), u"0%"_s);
    EXPECT_DOUBLE_EQ(detail.progress(), 0.0);
}

TEST_F(ListsPageTest, ItemPartsFollowTheStoreRowByRowAndReorderTheUndoneItems)
{
    ListItemsModel undoneRows;
    QAbstractItemModelTester tester{&undoneRows, QAbstractItemModelTester::FailureReportingMode::Fatal};
    undoneRows.setStore(store.get());
    undoneRows.setListId(u"shop"_s);
    undoneRows.setPart(ListItemsModel::Part::Undone);
    // The same list seen through the other part, so one tick in the store has to move an item from
    // one model to the other.
    ListItemsModel doneRows;
    doneRows.setStore(store.get());
    doneRows.setListId(u"shop"_s);
    doneRows.setPart(ListItemsModel::Part::Done);
    // Eggs are stored after milk but have a date, and the dated item leads.
    EXPECT_EQ(column(undoneRows, ListItemsModel::TitleRole), (QStringList{u"鸡蛋"_s, u"牛奶"_s}));
    EXPECT_EQ(column(doneRows, ListItemsModel::TitleRole), (QStringList{u"盐"_s}));

    // The spies start after the setup, so resets caused by choosing the list and part are not
    // counted.
    QSignalSpy resets(&undoneRows, &QAbstractItemModel::modelReset);
    QSignalSpy removals(&undoneRows, &QAbstractItemModel::rowsRemoved);
    store->setListItemDone(u"shop"_s, u"milk"_s, true);
    EXPECT_EQ(column(undoneRows, ListItemsModel::TitleRole), (QStringList{u"鸡蛋"_s}));
    EXPECT_EQ(column(doneRows, ListItemsModel::TitleRole), (QStringList{u"牛奶"_s, u"盐"_s}));
    EXPECT_EQ(resets.count(), 0);
    // Ticking milk must take out just its row. A reset would give the same titles, but a view
    // would lose its row state.
    EXPECT_EQ(removals.count(), 1);

    store->setListItemDone(u"shop"_s, u"milk"_s, false);
    // Unticking brings back eggs, milk; moving row 0 to row 1 gives milk, eggs, so an order set by
    // hand overrides the date.
    undoneRows.reorder(0, 1);
    EXPECT_EQ(column(undoneRows, ListItemsModel::TitleRole), (QStringList{u"牛奶"_s, u"鸡蛋"_s}));
    EXPECT_EQ(resets.count(), 0);
}

// The fixture has no unfiled list, so the reserved name is refused even when no list bears it.
// Blanks around a typed name do not get it past the check.
TEST_F(ListsPageTest, NamesAreRefusedWhenUnfiledOrTaken)
{
    const struct {
        const char* name;
        QString listId; // empty: the create sheet
        QString typed;
        bool taken;
    } cases[] = {
        {"the reserved name", {}, u"未分类"_s, true},
        {"the reserved name with blanks", {}, u" 未分类 "_s, true},
        {"another list's name", {}, u"旅行"_s, true},
        {"a free name", {}, u"想读的书"_s, false},
        {"renaming to its own name", u"shop"_s, u"买菜"_s, false},
        {"renaming to another's name", u"shop"_s, u"旅行"_s, true},
        {"renaming to the reserved name", u"shop"_s, u"未分类"_s, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A rename leaves the list itself out of the comparison, or saving it under an unchanged
        // name would be refused.
        EXPECT_EQ(c.listId.isEmpty() ? page.nameTaken(c.typed) : page.nameTakenByOther(c.listId, c.typed), c.taken);
    }
}

TEST_F(ListsPageTest, ANewListIsSharedAsAskedAndChosen)
{
    // Another list is chosen first, so the check below shows that creating moves the choice.
    page.select(u"trip"_s);
    // The last two arguments are shared and co-edit; both true must give coEdit, and shared alone
    // gives readOnly further down.
    const QString id = page.createList(u"想读的书"_s, u"8A5A2E"_s, true, true);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(page.selectedListId(), id);
    EXPECT_TRUE(page.selectedExists());
    const TaskList made = store->listById(id).value();
    EXPECT_EQ(made.color, u"8A5A2E"_s);
    EXPECT_EQ(made.shareMode(), ListShareMode::coEdit);
    EXPECT_EQ(store->listById(page.createList(u"观影记录"_s, u"3E6B4F"_s, true, false))->shareMode(),
              ListShareMode::readOnly);
    // Read again here because the list created just above may have moved the choice.
    const QString chosen = page.selectedListId();
    // The fixture already has a list of this name, so the call returns an empty id.
    EXPECT_TRUE(page.createList(u"旅行"_s, u"3E6B4F"_s, false, false).isEmpty());
    EXPECT_EQ(page.selectedListId(), chosen) << "a refused list leaves the choice";

    // One save replaces name, color and share mode together; both flags false end the sharing.
    page.saveList(id, u"书单"_s, u"C9A227"_s, false, false);
    const TaskList saved = store->listById(id).value();
    EXPECT_EQ(saved.name, u"书单"_s);
    EXPECT_EQ(saved.color, u"C9A227"_s);
    EXPECT_EQ(saved.shareMode(), ListShareMode::off);
}

TEST_F(ListsPageTest, ChoosingAShareModeSetsBothFlagsOnlyOnAChange)
{
    const struct {
        ListShareMode from;
        ListShareMode to;
        bool changes;
        bool shared;
        bool coEdit;
    } cases[] = {
        {ListShareMode::off, ListShareMode::coEdit, true, true, true},
        {ListShareMode::coEdit, ListShareMode::readOnly, true, true, false},
        {ListShareMode::coEdit, ListShareMode::off, true, false, false},
        {ListShareMode::readOnly, ListShareMode::readOnly, false, true, false},
    };
    for (const auto& c : cases) {
        // Puts both modes into one number, the tens digit being the start and the units digit the
        // target.
        SCOPED_TRACE(int(c.from) * 10 + int(c.to));
        // The start is set on the store, not through the page, and both flags are written each
        // time because the case before left its own.
        store->setListShared(u"trip"_s, c.from != ListShareMode::off);
        store->setListCoEdit(u"trip"_s, c.from == ListShareMode::coEdit);
        // Each case counts its own taps; choosing the mode already set must give none.
        haptics.taps.clear();
        EXPECT_EQ(page.chooseShareMode(u"trip"_s, int(c.to)), c.changes);
        const TaskList trip = store->listById(u"trip"_s).value();
        EXPECT_EQ(trip.shared, c.shared);
        EXPECT_EQ(trip.coEdit, c.coEdit);
        EXPECT_EQ(haptics.taps.size(), c.changes ? 1u : 0u);
    }
}

TEST_F(ListsPageTest, DeletingAsksWithTheItemCountAndNeverTakesUnfiled)
{
    page.select(u"shop"_s);
    EXPECT_TRUE(page.mayDelete(u"shop"_s));
    EXPECT_EQ(page.deleteTitle(u"shop"_s), u"删除清单「买菜」？"_s);
    // The count takes in done items: two undone and one done make 3.
    EXPECT_EQ(page.deleteText(u"shop"_s), u"清单及 3 个条目将一起删除"_s);
    page.deleteList(u"shop"_s);
    EXPECT_FALSE(store->listById(u"shop"_s));
    // Items deleted along with their list do not go to the trash, unlike items deleted singly.
    EXPECT_TRUE(store->data().trash.isEmpty());
    EXPECT_TRUE(page.selectedListId().isEmpty());

    // The fixture has no unfiled list, so one is made before its deletion can be refused.
    store->ensureUnfiled();
    // More than a query: a refusal also shows the toast read on the next line.
    EXPECT_FALSE(page.mayDelete(u"unfiled"_s));
    EXPECT_EQ(toast.text(), u"未分类集合不能删除"_s);
    // deleteList() refuses unfiled by itself, whatever the caller did with the answer of
    // mayDelete().
    page.deleteList(u"unfiled"_s);
    EXPECT_TRUE(store->listById(u"unfiled"_s));
}

TEST_F(ListsPageTest, TheChoiceOfListAndTheBackAction)
{
    EXPECT_EQ(page.contentKey(), u"lists-all"_s);
    // With no list chosen there is nothing to go back from, and false says the action was not
    // used.
    EXPECT_FALSE(page.back());
    page.select(u"trip"_s);
    EXPECT_EQ(page.contentKey(), u"lists-trip"_s);
    EXPECT_TRUE(page.back());
    EXPECT_EQ(page.contentKey(), u"lists-all"_s);
    // One tap for the selection and one for the back that worked; the unused back gave none.
    EXPECT_EQ(haptics.taps, (std::vector<std::string>{"selection", "selection"}));

    // A list removed elsewhere shows all lists, and the stale choice stays.
    page.select(u"trip"_s);
    // Trip is the last of the fixture's lists.
    store->mutableData().lists.removeLast();
    store->_changed();
    EXPECT_EQ(page.contentKey(), u"lists-all"_s);
    EXPECT_EQ(page.selectedListId(), u"trip"_s);

    // Unfiled alone and without items still counts as an empty document, and that goes before the
    // stale choice of trip.
    setLists({TaskList{.id = u"unfiled"_s, .name = u"未分类"_s}});
    EXPECT_TRUE(page.documentEmpty());
    EXPECT_EQ(page.contentKey(), u"lists-empty"_s);
    store->addListItem(u"unfiled"_s, u"x"_s);
    EXPECT_FALSE(page.documentEmpty());
}

TEST_F(ListsPageTest, TheTrashButtonCountsEntries)
{
    EXPECT_EQ(page.trashTooltip(), u"回收站"_s);
    EXPECT_EQ(page.trashCount(), 0);
    QList<ListItem> items;
    for (int i = 0; i < 12; ++i)
        items.append(undone(u"i%1"_s.arg(i)));
    setLists({TaskList{.id = u"many"_s, .name = u"多"_s, .items = items}});
    // Walks the local copy, so the deletions do not change the list being iterated.
    for (const ListItem& item : items)
        store->deleteListItem(u"many"_s, item.id);
    EXPECT_EQ(page.trashCount(), 12);
    EXPECT_EQ(page.trashTooltip(), u"回收站（12）"_s);
}

TEST_F(ListsPageTest, TheShareButtonNeedsABoundCouple)
{
    EXPECT_FALSE(page.coupleBound());
    // Written straight into the service without any pairing, so the listeners have to be told by
    // hand.
    sync.status = CoupleStatus::bound;
    sync.notifyListeners();
    EXPECT_TRUE(page.coupleBound());
}
