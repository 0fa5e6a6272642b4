/*
 * Checks the built-in list templates: the cards shown for them, and what applying one puts into
 * the store. A template is applied by its index, and the name of the list it makes decides whether
 * it may be applied again.
 */
#include "lists/list_template_library.h"
#include "lists_fixture.h"

using namespace veyra;
using namespace veyra::test;

namespace {

using ListTemplatesTest = ListsFixture;

} // namespace

TEST(BuiltInListTemplatesTest, SixTemplatesInTheirOrderWithTheirCounts)
{
    struct Expected {
        QString title;
        QString subtitle;
    };
    // A subtitle ends with the number of items: 10 for the first template, 6 for the others.
    const Expected expected[] = {
        {u"豆瓣电影 Top100"_s, u"经典片单打卡，一部部看完打勾 · 10 项"_s},
        {u"每周一次断舍离"_s, u"每周整理一处空间，保持清爽 · 6 项"_s},
        {u"每天一件幸福小事"_s, u"记录并完成日常小确幸 · 6 项"_s},
        {u"2026 年愿望清单"_s, u"年度愿望逐条打卡 · 6 项"_s},
        {u"100 件解压治愈小手工"_s, u"手作小项目清单，逐件完成 · 6 项"_s},
        {u"出行行李清单"_s, u"出行打包前逐项核对 · 6 项"_s},
    };
    const QVariantList cards = ListTemplateLibrary::templates();
    ASSERT_EQ(cards.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cards.at(i).toMap()[u"title"_s].toString(), expected[i].title);
        EXPECT_EQ(cards.at(i).toMap()[u"subtitle"_s].toString(), expected[i].subtitle);
    }
}

TEST_F(ListTemplatesTest, ApplyingCreatesTheListOnceUntilItsNameIsFreeAgain)
{
    // Another list is shared beforehand, so the check below shows that a new list starts unshared
    // all the same.
    store->setListShared(u"shop"_s, true);
    ListTemplateLibrary library;
    library.setStore(store.get());
    ASSERT_TRUE(library.apply(5));

    const TaskList& made = store->data().lists.last();
    EXPECT_EQ(made.name, u"出行行李清单"_s);
    EXPECT_EQ(made.color, u"3E6B4F"_s);
    EXPECT_FALSE(made.shared);
    EXPECT_FALSE(made.coEdit);
    EXPECT_EQ(titlesOf(made.id), (QStringList{u"身份证 / 证件"_s, u"充电器与充电宝"_s, u"换洗衣物"_s, u"洗漱包"_s,
                                              u"常用药品"_s, u"雨伞"_s}));
    for (const ListItem& entry : made.items) {
        EXPECT_FALSE(entry.done);
        EXPECT_TRUE(entry.date.isEmpty());
        EXPECT_EQ(entry.sort, 0);
    }

    EXPECT_FALSE(library.apply(5));
    // Two lists of the fixture and the new one make three; the refused call added none. Renaming
    // the list frees the template's name, and the next call brings the fourth.
    EXPECT_EQ(store->data().lists.size(), 3);
    store->updateList(made.id, u"上次的行李"_s, made.color);
    EXPECT_TRUE(library.apply(5));
    EXPECT_EQ(store->data().lists.size(), 4);

    // Valid indexes run from 0 to 5.
    EXPECT_FALSE(library.apply(6));
    EXPECT_FALSE(library.apply(-1));
}
