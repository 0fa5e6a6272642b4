/*
 * Exposes the repeat choices to QML as maps whose keys are the ones
 * MilestoneEditForm::chooseRepeat() accepts.
 */
#include "milestones/repeat_picker.h"

#include "milestones/milestone_choices.h"

#include <QVariantMap>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

QVariantList RepeatPicker::entries()
{
    QVariantList entries;
    for (const RepeatChoice& choice : repeatChoices())
        entries.append(QVariantMap{{u"key"_s, choice.key}, {u"label"_s, choice.label}, {u"icon"_s, choice.icon}});
    return entries;
}

} // namespace veyra
