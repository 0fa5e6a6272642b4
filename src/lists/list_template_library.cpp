/*
 * Holds a fixed table of ready-made lists, offers it to QML as cards and turns a chosen one into a
 * real list in the store. A card carries no id: its position in templates() is the index that
 * apply() takes, so both must go through the same table in the same order. Only apply() needs a
 * store; the cards can be read without one.
 */
#include "lists/list_template_library.h"

namespace veyra {

using namespace Qt::Literals::StringLiterals;

const QList<ListTemplate>& builtInListTemplates()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold it.
    static const QList<ListTemplate> templates{
        {u"豆瓣电影 Top100"_s,
         u"经典片单打卡，一部部看完打勾"_s,
         {u"《肖申克的救赎》"_s, u"《霸王别姬》"_s, u"《千与千寻》"_s, u"《泰坦尼克号》"_s, u"《阿甘正传》"_s,
          u"《这个杀手不太冷》"_s, u"《美丽人生》"_s, u"《盗梦空间》"_s, u"《忠犬八公的故事》"_s, u"《海上钢琴师》"_s}},
        {u"每周一次断舍离"_s,
         u"每周整理一处空间，保持清爽"_s,
         {u"整理衣柜"_s, u"清理书桌"_s, u"手机相册瘦身"_s, u"清空微信收藏"_s, u"收拾电脑桌面"_s, u"厨房橱柜归位"_s}},
        {u"每天一件幸福小事"_s,
         u"记录并完成日常小确幸"_s,
         {u"看一次日落"_s, u"给自己泡一杯好茶"_s, u"散步 20 分钟"_s, u"早睡一小时"_s, u"给朋友发条问候"_s,
          u"读完一本书的一章"_s}},
        {u"2026 年愿望清单"_s,
         u"年度愿望逐条打卡"_s,
         {u"完成一次旅行"_s, u"学会一道拿手菜"_s, u"坚持运动 100 天"_s, u"读 24 本书"_s, u"存下一笔积蓄"_s,
          u"学一项新技能"_s}},
        {u"100 件解压治愈小手工"_s,
         u"手作小项目清单，逐件完成"_s,
         {u"折一只千纸鹤"_s, u"做一张手工贺卡"_s, u"编一条手绳"_s, u"画一幅小画"_s, u"捏一个粘土小摆件"_s,
          u"做一枚干花书签"_s}},
        {u"出行行李清单"_s,
         u"出行打包前逐项核对"_s,
         {u"身份证 / 证件"_s, u"充电器与充电宝"_s, u"换洗衣物"_s, u"洗漱包"_s, u"常用药品"_s, u"雨伞"_s}},
    };
    return templates;
}

ListTemplateLibrary::ListTemplateLibrary(QObject* parent) : QObject(parent) {}

void ListTemplateLibrary::setStore(AppStore* store)
{
    if (_store == store)
        return;
    _store = store;
    emit storeChanged();
}

QVariantList ListTemplateLibrary::templates()
{
    QVariantList cards;
    for (const ListTemplate& listTemplate : builtInListTemplates()) {
        // The count comes from the table itself: the film list with its ten titles ends in "· 10
        // 项".
        cards.append(QVariantMap{
            {u"title"_s, listTemplate.title},
            {u"subtitle"_s, u"%1 · %2 项"_s.arg(listTemplate.description).arg(listTemplate.itemTitles.size())},
        });
    }
    return cards;
}

bool ListTemplateLibrary::apply(int index)
{
    const QList<ListTemplate>& all = builtInListTemplates();
    // The index comes from outside, and QList::at() demands one in range: with six templates, 0 to
    // 5 pass. The QPointer is null again once the store is destroyed.
    if (!_store || index < 0 || index >= all.size())
        return false;
    return _store->addListWithItems(all.at(index), QString::fromLatin1(listColor));
}

} // namespace veyra
