/*
 * Drives the quick-add sheet and the inline add field against the fixture's store and checks list
 * contents, wording and haptics. The sheet takes a store, then a target list, then text, and
 * submit() puts the trimmed text into the target. The inline field does the same on Enter or on
 * losing the focus. Both follow later store changes, so a deleted or renamed list shows without
 * setting the target again.
 */
#include "lists/inline_item_adder.h"
#include "lists/quick_add_form.h"
#include "lists_fixture.h"

using namespace veyra;
using namespace veyra::test;

namespace {

class QuickAddTest : public ListsFixture {
protected:
    // A star marks the current choice, so one string list checks order, names and selection
    // together.
    [[nodiscard]] static QStringList choiceNames(const QuickAddForm& sheet)
    {
        QStringList names;
        for (const QVariant& choice : sheet.choices())
            names.append(choice.toMap()[u"name"_s].toString()
                         + (choice.toMap()[u"current"_s].toBool() ? u"*"_s : QString()));
        return names;
    }
};

} // namespace

TEST_F(QuickAddTest, TheSheetOpensOnTheShownListOrOnUnfiledCreatedFirst)
{
    EXPECT_EQ(QuickAddForm::openingTargetId(store.get(), u"trip"_s), u"trip"_s);
    EXPECT_FALSE(store->unfiled());
    // Neither an empty id nor a deleted list can be a target, so both give the unfiled list. The
    // first pass creates it ahead of the two fixture lists; the second finds it there, so the
    // count stays at 3.
    for (const QString& shown : {QString(), u"deleted-list"_s}) {
        EXPECT_EQ(QuickAddForm::openingTargetId(store.get(), shown), unfiledListId());
        EXPECT_EQ(store->data().lists.first().id, unfiledListId());
        EXPECT_EQ(store->data().lists.size(), 3);
    }
}

TEST_F(QuickAddTest, ChoicesListUnfiledFirstAndAGoneTargetFallsBackToTheFirst)
{
    // "未分类" stands last in the document; the menu lists it first.
    store->mutableData().lists.append(TaskList{.id = unfiledListId(), .name = u"未分类"_s, .color = u"8A8A8A"_s});
    store->_changed();
    QuickAddForm sheet;
    sheet.setStore(store.get());
    sheet.setTargetId(u"trip"_s);
    EXPECT_EQ(choiceNames(sheet), (QStringList{u"未分类"_s, u"买菜"_s, u"旅行*"_s}));
    EXPECT_EQ(sheet.heading(), u"快速添加到「旅行」"_s);
    EXPECT_EQ(sheet.footnote(), u"点左侧 + 可切换清单"_s);

    sheet.choose(u"shop"_s);
    EXPECT_EQ(sheet.heading(), u"快速添加到「买菜」"_s);
    // One tap in total: choose() gives it, while setTargetId() gives none.
    EXPECT_EQ(haptics.taps, (std::vector<std::string>{"selection"}));

    int rebuilt = 0;
    QObject::connect(&sheet, &QuickAddForm::choicesChanged, [&rebuilt] { ++rebuilt; });
    // shop is the current target here, so its removal must both rebuild the choices and move the
    // star to the first one left.
    store->deleteList(u"shop"_s); // as a merge would
    EXPECT_GT(rebuilt, 0);
    EXPECT_EQ(choiceNames(sheet), (QStringList{u"未分类*"_s, u"旅行"_s}));
}

TEST_F(QuickAddTest, SubmitAddsTheTrimmedTextOnlyWithATarget)
{
    QuickAddForm sheet;
    sheet.setStore(store.get());
    sheet.setTargetId(u"trip"_s);
    struct Case {
        QString typed;
        bool added;
    };
    const Case cases[] = {{u"   "_s, false}, {QString(), false}, {u"  睡袋 "_s, true}};
    for (const Case& c : cases) {
        sheet.setText(c.typed);
        EXPECT_EQ(sheet.canSubmit(), c.added);
        EXPECT_EQ(sheet.submit(), c.added);
    }
    EXPECT_EQ(titlesOf(u"trip"_s), (QStringList{u"睡袋"_s, u"帐篷"_s}));
    // Only the accepted submit taps; the two blank ones are silent.
    EXPECT_EQ(haptics.taps, (std::vector<std::string>{"selection"}));

    store->mutableData().lists.clear();
    store->_changed();
    EXPECT_FALSE(sheet.hasTarget());
    EXPECT_EQ(sheet.heading(), u"快速添加到「选择清单」"_s);
    EXPECT_EQ(sheet.footnote(), u"没有可用清单，请先新建清单"_s);
    EXPECT_FALSE(sheet.canSubmit());
    EXPECT_FALSE(sheet.submit());
}

TEST_F(QuickAddTest, ANewItemShowsAboveTheUndoneItemsOrFirstAmongUndated)
{
    QuickAddForm sheet;
    sheet.setStore(store.get());
    sheet.setTargetId(u"shop"_s);
    sheet.setText(u"面包"_s);
    sheet.submit();
    // No undone item is placed: the dated one stays above.
    QStringList shown;
    for (const ListItem& undone : AppStore::undoneOf(*store->listById(u"shop"_s)))
        shown.append(undone.title);
    EXPECT_EQ(shown, (QStringList{u"鸡蛋"_s, u"面包"_s, u"牛奶"_s}));

    // Moving an item by hand gives the list a placed order. From then on a new item goes above all
    // undone ones, the dated one included.
    store->reorderListItem(u"shop"_s, 2, 0);
    sheet.setText(u"黄油"_s);
    sheet.submit();
    EXPECT_EQ(AppStore::undoneOf(*store->listById(u"shop"_s)).first().title, u"黄油"_s);
}

TEST_F(QuickAddTest, InlineFieldAddsEachTypedTextOnce)
{
    InlineItemAdder field;
    field.setStore(store.get());
    field.setListId(u"trip"_s);
    EXPECT_EQ(field.hint(), u"添加到「旅行」，回车确认"_s);

    field.focusChanged(true);
    field.setText(u"地图 "_s);
    EXPECT_TRUE(field.saveShown());
    field.submit(); // Enter
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_FALSE(field.saveShown());
    field.focusChanged(false); // the cleared field loses the focus: nothing more

    field.focusChanged(true);
    field.setText(u"水壶"_s);
    field.focusChanged(false); // a click elsewhere
    field.focusChanged(false);
    // Blank text survives the focus coming and going: it adds no item, gives no tap and is left in
    // the field.
    field.setText(u"   "_s);
    field.focusChanged(true);
    field.focusChanged(false);

    EXPECT_EQ(titlesOf(u"trip"_s), (QStringList{u"水壶"_s, u"地图"_s, u"帐篷"_s}));
    EXPECT_EQ(haptics.taps, (std::vector<std::string>{"selection", "selection"}));
    EXPECT_EQ(field.text(), u"   "_s);

    store->updateList(u"trip"_s, u"远行"_s, u"4F6E78"_s);
    EXPECT_EQ(field.hint(), u"添加到「远行」，回车确认"_s);
}
