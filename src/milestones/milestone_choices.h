#pragma once

#include <QList>
#include <QString>

namespace veyra {

// The choices the milestone editor and its pickers offer.

struct MilestoneColorChoice {
    QString hex;  // what is stored
    QString name; // shown beneath the dot
};
// The twelve colours, in grid order; the first is the default of a new milestone.
[[nodiscard]] const QList<MilestoneColorChoice>& milestoneColorChoices();

struct MilestoneIconChoice {
    QString key;   // what is stored
    QString label; // shown beneath the dot
    QString icon;  // icon font name
};
// The twenty icons, in grid order (the order of milestoneIconKeys()).
[[nodiscard]] const QList<MilestoneIconChoice>& milestoneIconChoices();

struct RepeatChoice {
    QString key;   // "none", "week", "month" or "year"
    QString label; // "不重复", …
    QString icon;
};
// The repeat picker's entries, in its order.
[[nodiscard]] const QList<RepeatChoice>& repeatChoices();
// The label of a repeat key; any key that is not a repeat reads "不重复".
[[nodiscard]] QString repeatLabel(const QString& key);

// The reminder wheel offers whole days before the milestone, 0 (the day itself) to 14.
inline constexpr int maxRemindDays = 14;
[[nodiscard]] int clampRemindDays(int days);
// "当天提醒" for 0, "提前 3 天" otherwise.
[[nodiscard]] QString remindWheelLabel(int days);

} // namespace veyra
