/*
 * Decides when a day or week view is rebuilt and holds the state both read. Changes of store,
 * couple, filter, day or local time end in the subclass's rebuild(), or in rebuildFor() when the
 * touched tasks are known. Calling readCouple() and emitting rebuilt() is left to the subclass.
 */
#include "plan/plan_view_controller.h"

#include "platform/haptics.h"
#include "util/rewire.h"
#include "util/today_source.h"

namespace veyra {

using namespace Qt::Literals::StringLiterals;

// The views mark today, and the week view holds a done undated task in the week of its last
// change in the zone of now.
PlanViewController::PlanViewController(QObject* parent) : QObject(parent)
{
    TodaySource::followLocalTimes(this, &PlanViewController::refresh);
}

void PlanViewController::setStore(AppStore* store)
{
    if (!rewire(this, _store, store, &AppStore::changed, &PlanViewController::onStoreChanged))
        return;
    rebuild();
    emit storeChanged();
}

void PlanViewController::onStoreChanged(AppStore::Kinds kinds)
{
    if (!(kinds & AppStore::Kind::tasks))
        return;
    const std::optional<QSet<QString>>& touched = _store->stepTasks();
    // Without a set of touched tasks the extent of the change is unknown, so everything is
    // rebuilt.
    if (!touched)
        rebuild();
    else if (showsAnyOf(*touched))
        rebuildFor(*touched);
}

void PlanViewController::setSync(SyncService* sync)
{
    if (!rewire(this, _sync, sync, &SyncService::changed, &PlanViewController::refresh))
        return;
    rebuild();
    emit syncChanged();
}

void PlanViewController::setFilter(PlanFilter::Value filter)
{
    if (_filter == filter)
        return;
    _filter = filter;
    // Before the signal, so its listeners find the view already filtered.
    rebuild();
    emit filterChanged();
}

QString PlanViewController::filterLabel() const
{
    switch (_filter) {
    case PlanFilter::All: return u"全部"_s;
    case PlanFilter::Mine: return u"我的"_s;
    case PlanFilter::Ta: return _partnerName;
    }
    return {};
}

void PlanViewController::toggleReorderMode()
{
    // setReorderMode() has neither this check nor the haptic, so a subclass can end the mode
    // directly.
    if (!reorderEnabled())
        return;
    Haptics::current().selectionClick();
    setReorderMode(!_reorderMode);
}

void PlanViewController::readCouple()
{
    _paired = _sync && _sync->status == CoupleStatus::bound;
    _partnerName = _sync && !_sync->partnerName.isEmpty() ? _sync->partnerName : u"TA"_s;
}

const AppData* PlanViewController::shownPartnerData() const
{
    // Relies on _paired as readCouple() last left it. The result points into the sync service's
    // own data, so use it at once and do not keep it.
    if (!_sync || !_paired || !_sync->partner.has_value() || _filter == PlanFilter::Mine)
        return nullptr;
    return &_sync->partner->data;
}

void PlanViewController::setReorderMode(bool on)
{
    if (_reorderMode == on)
        return;
    _reorderMode = on;
    emit reorderModeChanged();
}

} // namespace veyra
