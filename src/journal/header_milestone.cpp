/*
 * Works out the featured milestone nearest to the open day and keeps its text, icon and colour
 * ready for the chip. The setters, the day source and the change signals of the store and the sync
 * service all end in refresh(), which starts from nothing each time. It gathers candidates, picks
 * one, and emits changed() only when the result differs from the kept one.
 */
#include "journal/header_milestone.h"

#include "data/app_store.h"
#include "data/colors.h"
#include "data/milestone_icons.h"
#include "sync/sync_service.h"
#include "util/dates.h"
#include "util/rewire.h"
#include "util/today_source.h"

#include <limits>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

// Only today has a chip, and its countdown counts from today.
HeaderMilestone::HeaderMilestone(QObject* parent) : QObject(parent)
{
    TodaySource::follow(this, &HeaderMilestone::refresh);
}

AppStore* HeaderMilestone::store() const { return _store; }

SyncService* HeaderMilestone::sync() const { return _sync; }

void HeaderMilestone::setStore(AppStore* store)
{
    if (rewire(this, _store, store, &AppStore::changed,
               AppStore::onChangeOf(AppStore::Kind::milestones, this, &HeaderMilestone::refresh))) {
        emit wiringChanged();
        refresh();
    }
}

void HeaderMilestone::setSync(SyncService* sync)
{
    if (rewire(this, _sync, sync, &SyncService::changed, &HeaderMilestone::refresh)) {
        emit wiringChanged();
        refresh();
    }
}

void HeaderMilestone::setDay(QDate day)
{
    if (_day == day)
        return;
    _day = day;
    emit wiringChanged();
    refresh();
}

void HeaderMilestone::refresh()
{
    // Only today has a chip: other days gather no milestones at all.
    QList<Milestone> candidates;
    if (_day.isValid() && _day == today()) {
        if (_sync) {
            // The merged list takes the place of the store's own, so the store is read only
            // without a sync service.
            for (const auto& [milestone, fromPartner] : _sync->mergedMilestones(_day))
                candidates.append(milestone);
        } else if (_store) {
            candidates = _store->data().milestones;
        }
    }

    // Points into candidates, which must stay unchanged until the text, icon and colour are taken.
    const Milestone* nearest = nullptr;
    qint64 nearestDays = std::numeric_limits<qint64>::max();
    for (const Milestone& milestone : candidates) {
        if (!milestone.featured || milestone.isPast(_day))
            continue;
        // The first of equals wins: the merged list is in book order.
        const std::optional<qint64> days = milestone.daysUntil(_day);
        // Counts of 12, 3 and 3 days pick the second milestone; one without a count is passed
        // over.
        if (days && *days < nearestDays) {
            nearest = &milestone;
            nearestDays = *days;
        }
    }

    // With no milestone all three become empty, which clears the chip when the day is no longer
    // today.
    const QString text = nearest ? nearest->title + u" · "_s + nearest->daysLabel(_day) : QString();
    const QString icon = nearest ? milestoneIcon(nearest->icon) : QString();
    const QColor color = nearest ? colorFromHex(nearest->color) : QColor();
    if (text == _text && icon == _icon && color == _color)
        return;
    _text = text;
    _icon = icon;
    _color = color;
    emit changed();
}

} // namespace veyra
