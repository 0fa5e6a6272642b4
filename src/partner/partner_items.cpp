/*
 * Builds the texts and icons that partner items are shown with, from tasks and comments, keeping
 * nothing but one fixed table of reactions. The table serves both ways: its rows are what can be
 * offered, and reactionLookOf picks one of them for a stored comment, which sentLine turns into a
 * line.
 */
#include "partner/partner_items.h"

#include "util/dates.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace veyra::partner_items {

const QList<ReactionLook>& reactions()
{
    // reactionLookOf picks rows by position, so a new order here must be matched there.
    static const QList<ReactionLook> table{
        {Reaction::like, u"like"_s, u"thumb_up"_s, u"赞"_s},
        {Reaction::love, u"love"_s, u"favorite"_s, u"喜欢"_s},
        {Reaction::cheer, u"cheer"_s, u"celebration"_s, u"祝贺"_s},
    };
    return table;
}

const ReactionLook& reactionLookOf(const QString& stored)
{
    const QList<ReactionLook>& table = reactions();
    if (stored == u"like"_s || stored == u"👍"_s)
        return table[0];
    if (stored == u"cheer"_s || stored == u"🎉"_s)
        return table[2];
    return table[1];
}

QString repeatLabel(const PlanTask& task)
{
    switch (task.repeatMode) {
    case TaskRepeatMode::none: return {};
    case TaskRepeatMode::daily: return u"每天"_s;
    case TaskRepeatMode::weekly: break;
    }
    static const QStringList names{u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s, u"日"_s};
    QStringList days;
    // The check keeps the index within names: weekdays 1, 5 and 9 give "每周一、五", with 9 skipped.
    for (const int weekday : task.repeatWeekdays) {
        if (weekday >= 1 && weekday <= 7)
            days << names[weekday - 1];
    }
    return u"每周"_s + days.join(u"、"_s);
}

QString taskDetailLine(const PlanTask& task, QDate day)
{
    // A part that does not apply is an empty text, such as the reminder at 0, and is dropped below
    // so that no separator stands alone.
    const QStringList parts{
        repeatLabel(task),
        task.date,
        task.timeLabel(),
        task.remindBefore > 0 ? remindBeforeHuman(task.remindBefore) : QString(),
        task.isDoneOn(day) ? u"已完成"_s : u"还没完成"_s,
    };
    QStringList shown;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            shown << part;
    }
    return shown.join(u" · "_s);
}

QVariantMap sentLine(const CoupleComment& comment)
{
    if (comment.kind == u"emoji"_s) {
        // A reaction stored without its emoji is looked up as an empty text and so gets the love
        // row.
        const ReactionLook& look = reactionLookOf(comment.emoji.value_or(QString()));
        return {{u"icon"_s, look.icon}, {u"text"_s, look.label + u"了 TA"_s}};
    }
    return {{u"icon"_s, u"chat_bubble_outline"_s}, {u"text"_s, comment.text}};
}

QString evaluateHeading(const QString& kindLabel) { return u"给 TA 的"_s + kindLabel + u"评价"_s; }

} // namespace veyra::partner_items
