/*
 * Fixed choice lists for colours, icons and repeats, each built on its first call and then
 * returned by reference, plus the clamping and wording of reminder offsets. The stored keys and
 * the labels shown for them are paired here.
 */
#include "milestones/milestone_choices.h"

#include "data/milestone.h"
#include "data/milestone_icons.h"

#include <algorithm>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

const QList<MilestoneColorChoice>& milestoneColorChoices()
{
    static const QList<MilestoneColorChoice> colors = {
        {u"9D2933"_s, u"胭脂"_s}, {u"F47983"_s, u"桃红"_s}, {u"E4C6D0"_s, u"藕荷"_s},   {u"6C4A8C"_s, u"紫棠"_s},
        {u"2B4A6F"_s, u"黛蓝"_s}, {u"1685A9"_s, u"石青"_s}, {u"4A8B8B"_s, u"天水碧"_s}, {u"789262"_s, u"竹青"_s},
        {u"3E6B4F"_s, u"苔绿"_s}, {u"D9B611"_s, u"秋香"_s}, {u"FFA631"_s, u"杏黄"_s},   {u"B8814C"_s, u"琥珀"_s},
    };
    return colors;
}

const QList<MilestoneIconChoice>& milestoneIconChoices()
{
    // Labels are matched to milestoneIconKeys() by position, so both lists must keep the same
    // order. The loop ends with the shorter list: a key added without a label gets no entry.
    static const QList<MilestoneIconChoice> icons = [] {
        const QStringList labels = {u"恋爱"_s, u"生日"_s, u"旅行"_s, u"学业"_s, u"闪耀"_s, u"目标"_s, u"纪念"_s,
                                    u"家"_s,   u"婚礼"_s, u"度假"_s, u"工作"_s, u"健身"_s, u"医疗"_s, u"购物"_s,
                                    u"礼物"_s, u"庆祝"_s, u"宝宝"_s, u"出行"_s, u"宠物"_s, u"咖啡"_s};
        QList<MilestoneIconChoice> choices;
        const QStringList& keys = milestoneIconKeys();
        for (qsizetype i = 0; i < keys.size() && i < labels.size(); ++i)
            choices.append({keys[i], labels[i], milestoneIcon(keys[i])});
        return choices;
    }();
    return icons;
}

const QList<RepeatChoice>& repeatChoices()
{
    static const QList<RepeatChoice> choices = {
        {milestone_repeat::none, u"不重复"_s, u"radio_button_unchecked"_s},
        {milestone_repeat::week, u"每周重复"_s, u"date_range"_s},
        {milestone_repeat::month, u"每月重复"_s, u"calendar_view_month"_s},
        {milestone_repeat::year, u"每年重复"_s, u"emoji_events"_s},
    };
    return choices;
}

QString repeatLabel(const QString& key)
{
    for (const RepeatChoice& choice : repeatChoices()) {
        if (choice.key == key)
            return choice.label;
    }
    // The fallback is the first entry, so the "none" choice must stay at the front.
    return repeatChoices().front().label;
}

// Both ends are inclusive: -3 becomes 0, 14 stays 14 and 20 becomes 14.
int clampRemindDays(int days) { return std::clamp(days, 0, maxRemindDays); }

QString remindWheelLabel(int days) { return days == 0 ? u"当天提醒"_s : u"提前 %1 天"_s.arg(days); }

} // namespace veyra
