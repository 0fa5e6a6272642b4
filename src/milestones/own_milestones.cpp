/*
 * Turns the store's milestones into sorted, display-ready rows that are rebuilt on each read.
 */
#include "milestones/own_milestones.h"

#include "data/app_store.h"
#include "data/colors.h"
#include "data/milestone_icons.h"
#include "util/dates.h"
#include "util/rewire.h"

#include <QVariantMap>

#include <algorithm>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

AppStore* OwnMilestones::store() const { return _store; }

void OwnMilestones::setStore(AppStore* store)
{
    // The same changed signal announces a new store and new rows, so bindings to either are read
    // again.
    if (rewire(this, _store, store, &AppStore::changed, &OwnMilestones::changed))
        emit changed();
}

QVariantList OwnMilestones::rows() const
{
    if (!_store)
        return {};
    // Taken once, so sorting and day labels agree even if midnight passes meanwhile.
    const QDate day = today();
    // A copy is sorted, which leaves the store's own order untouched.
    QList<Milestone> milestones = _store->data().milestones;
    // Milestones that compare equal keep their store order.
    std::stable_sort(milestones.begin(), milestones.end(),
                     [day](const Milestone& a, const Milestone& b) { return Milestone::compare(a, b, day) < 0; });
    QVariantList rows;
    for (const Milestone& milestone : milestones)
        rows.append(QVariantMap{{u"id"_s, milestone.id}, {u"title"_s, milestone.title},
                                {u"line"_s, milestone.occurrenceLabel()}, {u"days"_s, milestone.daysLabel(day)},
                                {u"icon"_s, milestoneIcon(milestone.icon)}, {u"color"_s, colorFromHex(milestone.color)}});
    return rows;
}

} // namespace veyra
