/*
 * Serves seven fixed rows, one per weekday, each joining a stored day value to two task models
 * that are created once and refilled in place. Both setters end in setDay(), which compares the
 * new value with the stored one, refills the models and only then announces the row. Done counts,
 * totals and dots are computed on demand from the stored day, while the undone count is kept from
 * the last refill.
 */
#include "plan/week_day_model.h"

#include "util/dates.h"

#include <algorithm>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

WeekDayModel::WeekDayModel(QObject* parent) : QAbstractListModel(parent)
{
    for (Row& row : _rows) {
        row.own = std::make_unique<DayViewTaskModel>();
        row.partner = std::make_unique<DayViewTaskModel>();
    }
}

WeekDayModel::~WeekDayModel() = default;

void WeekDayModel::setDays(const QList<Day>& days)
{
    Q_ASSERT(days.size() == qsizetype(_rows.size()));
    // The assertion is absent from release builds, so the loop checks both sizes: a list of five
    // days would update Monday to Friday and leave the weekend as it was.
    for (int weekday = 0; weekday < days.size() && weekday < int(_rows.size()); ++weekday)
        setDay(weekday, days.at(weekday));
}

void WeekDayModel::setOwnTasks(const std::array<QList<PlanTask>, 7>& own)
{
    for (int weekday = 0; weekday < int(_rows.size()); ++weekday) {
        // Works on a copy, because setDay() compares against the stored day: changed in place, the
        // two would be equal and the models would never be refilled.
        Day day = _rows.at(weekday).day;
        day.own = own.at(weekday);
        setDay(weekday, day);
    }
}

void WeekDayModel::setDay(int weekday, const Day& day)
{
    Row& row = _rows.at(weekday);
    if (row.day == day)
        return;
    row.day = day;
    // Both models are filled before dataChanged goes out, so a view that answers the signal by
    // reading the undone count finds it in step with the list.
    row.undoneCount = row.own->setUndoneThenDone(row.day.own, row.day.day);
    row.partner->setTasks(row.day.partner, row.day.day);
    // The task models stay the same objects: their delegates are told nothing.
    emit dataChanged(index(weekday), index(weekday),
                     {DayKeyRole, DayNumberRole, TitleRole, TodayRole, HasTasksRole, DoneCountRole, TotalCountRole,
                      DotsRole, UndoneCountRole});
}

int WeekDayModel::doneCount(int weekday) const
{
    const Day& day = _rows.at(weekday).day;
    const auto doneOnDay = [&day](const PlanTask& task) { return task.isDoneOn(day.day); };
    return int(std::ranges::count_if(day.own, doneOnDay) + std::ranges::count_if(day.partner, doneOnDay));
}

int WeekDayModel::totalCount(int weekday) const
{
    const Day& day = _rows.at(weekday).day;
    return int(day.own.size() + day.partner.size());
}

QVariantList WeekDayModel::dots(int weekday) const
{
    const Day& day = _rows.at(weekday).day;
    QVariantList dots;
    // Eight tasks still give eight dots, nine give none. A day without tasks also gives an empty
    // list, so the total count is what tells the two apart.
    if (totalCount(weekday) > maxDots)
        return dots;
    for (const QList<PlanTask>* tasks : {&day.own, &day.partner}) {
        for (const PlanTask& task : *tasks)
            dots.append(task.isDoneOn(day.day));
    }
    return dots;
}

bool WeekDayModel::holdsOwn(const QString& taskId) const
{
    return std::ranges::any_of(_rows, [&taskId](const Row& row) { return row.own->holds(taskId); });
}

void WeekDayModel::addOwnIdsTo(QSet<QString>& ids) const
{
    for (const Row& row : _rows)
        row.own->addIdsTo(ids);
}

int WeekDayModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant WeekDayModel::data(const QModelIndex& index, int role) const
{
    // Turns away a row out of range before _rows.at(), which would throw on it.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int weekday = index.row();
    const Row& row = _rows.at(weekday);
    switch (Role(role)) {
    case WeekdayRole: return weekday;
    case DayKeyRole: return dateKey(row.day.day);
    case DayNumberRole: return row.day.day.day();
    case TitleRole: return monthDay(row.day.day) + (row.day.today ? u" · 今天"_s : QString());
    case TodayRole: return row.day.today;
    case HasTasksRole: return hasTasks(weekday);
    case DoneCountRole: return doneCount(weekday);
    case TotalCountRole: return totalCount(weekday);
    case DotsRole: return dots(weekday);
    // The row keeps owning the model and hands out the same pointer for as long as it lives, which
    // is why setDay() leaves this role out of its dataChanged list.
    case OwnTasksRole: return QVariant::fromValue(static_cast<QObject*>(row.own.get()));
    case UndoneCountRole: return row.undoneCount;
    case PartnerTasksRole: return QVariant::fromValue(static_cast<QObject*>(row.partner.get()));
    }
    // Reached for a role outside the enum, such as Qt::DisplayRole.
    return {};
}

QHash<int, QByteArray> WeekDayModel::roleNames() const
{
    return {
        {WeekdayRole, "weekday"},     {DayKeyRole, "dayKey"},           {DayNumberRole, "dayNumber"},
        {TitleRole, "title"},         {TodayRole, "isToday"},           {HasTasksRole, "hasTasks"},
        {DoneCountRole, "doneCount"}, {TotalCountRole, "totalCount"},   {DotsRole, "dots"},
        {OwnTasksRole, "ownTasks"},   {UndoneCountRole, "undoneCount"}, {PartnerTasksRole, "partnerTasks"},
    };
}

} // namespace veyra
