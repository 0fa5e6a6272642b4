/*
 * Adds, replaces, deletes and looks up milestones in `_data`. Reminders are normalized on both
 * adding and replacing, and each edit touches the milestone's id before calling `_changed`.
 */
#include "data/app_store.h"

#include "util/dates.h"

namespace veyra {

Milestone AppStore::addMilestone(QDate date, const QString& title, const MilestoneFields& fields)
{
    Milestone milestone{.id = _genId(),
                        .title = title.trimmed(),
                        .date = dateKey(date),
                        .pinned = fields.pinned,
                        .color = fields.color,
                        .icon = fields.icon,
                        .reminds = normalizedReminds(fields.reminds),
                        .lunar = fields.lunar,
                        .lunarMonth = fields.lunarMonth,
                        .lunarDay = fields.lunarDay,
                        .lunarLeap = fields.lunarLeap,
                        .featured = fields.featured,
                        .plusOne = fields.plusOne,
                        .highlight = fields.highlight};
    // An explicit repeat wins over the yearly flag; `fields.yearly` counts only when
    // `fields.repeat` is empty.
    if (fields.repeat.isEmpty())
        milestone.setYearly(fields.yearly);
    else
        milestone.repeat = fields.repeat;
    // Touched before the append, because the move takes the id out of the local `milestone`.
    _touchMilestone(milestone.id);
    _data.milestones.append(std::move(milestone));
    _changed();
    return _data.milestones.last();
}

// Overwrites the whole record with the one passed in, apart from its stamp, so callers should
// start from a full copy. An unknown id is ignored rather than added.
void AppStore::replaceMilestone(Milestone milestone)
{
    Milestone* stored = _findMilestone(milestone.id);
    if (!stored)
        return;
    // The id must be read before `milestone` is moved into the store.
    _touchMilestone(milestone.id);
    // Only the change step stamps: a copy read earlier must not carry its old stamp back.
    milestone.updatedAt = stored->updatedAt;
    // Kept as a reload reads them, so the milestone does not change by being saved.
    milestone.reminds = normalizedReminds(std::move(milestone.reminds));
    *stored = std::move(milestone);
    _changed();
}

void AppStore::deleteMilestone(const QString& id)
{
    _data.milestones.removeIf([&id](const Milestone& milestone) { return milestone.id == id; });
    _touchMilestone(id);
    _changed();
}

std::optional<Milestone> AppStore::milestoneById(const QString& id) const
{
    return _milestoneAt.copy(_data.milestones, id);
}

} // namespace veyra
