#pragma once

#include "data/plan_task.h"
#include "sync/couple_models.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace veyra::partner_items {

// The three reactions, in the order the evaluate sheet offers them.
enum class Reaction { like, love, cheer };

struct ReactionLook {
    Reaction reaction;
    QString value; // as sent in a comment's emoji
    QString icon;  // icon font name
    QString label;
};

[[nodiscard]] const QList<ReactionLook>& reactions();
// A stored reaction as it is shown: older versions stored "👍" and "🎉"; anything unknown is love.
[[nodiscard]] const ReactionLook& reactionLookOf(const QString& stored);

// "每天", "每周一、五" (weekdays as stored, numbers outside 1 to 7 left out), or empty.
[[nodiscard]] QString repeatLabel(const PlanTask& task);
// The details of a partner's task: repeat, date, time, reminder lead and done state for `day`,
// the non-empty ones joined by " · ".
[[nodiscard]] QString taskDetailLine(const PlanTask& task, QDate day);

// One line of "我送出的": a reaction's icon and "赞了 TA", or a note's text behind a speech bubble.
// Keys: icon, text.
[[nodiscard]] QVariantMap sentLine(const CoupleComment& comment);

// The heading of the evaluate sheet: "给 TA 的计划评价".
[[nodiscard]] QString evaluateHeading(const QString& kindLabel);

} // namespace veyra::partner_items
