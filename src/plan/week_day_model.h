#pragma once

#include "data/plan_task.h"
#include "plan/day_view_task_model.h"

#include <QAbstractListModel>
#include <QDate>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>

namespace veyra {

// The seven days of a shown week, Monday first, as fixed rows: a day without tasks keeps its row
// (with `hasTasks` false) so that its task models, and the delegates on them, live as long as
// the week view does. A day's own tasks are one list, the undone ones first: a tick moves its
// row to the done part, where it keeps its delegate.
class WeekDayModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A week view's controller owns its days")

public:
    // A week holds at most this many task dots per day; more show as a progress bar.
    static constexpr int maxDots = 8;

    enum Role {
        WeekdayRole = Qt::UserRole + 1, // 0 (Monday) to 6 (Sunday)
        DayKeyRole,
        DayNumberRole,
        TitleRole, // "3月7日", with " · 今天" for today
        TodayRole,
        HasTasksRole,
        DoneCountRole, // own and partner tasks done on the day
        TotalCountRole,
        DotsRole,        // one bool (done) per task, own first; empty above maxDots
        OwnTasksRole,    // DayViewTaskModel of the own tasks, the undone ones first
        UndoneCountRole, // how many of them are not done on the day
        PartnerTasksRole,
    };
    Q_ENUM(Role)

    struct Day {
        QDate day;
        bool today = false;
        QList<PlanTask> own;     // in the store's order for the day
        QList<PlanTask> partner; // in the partner's document order
        friend bool operator==(const Day&, const Day&) = default;
    };

    explicit WeekDayModel(QObject* parent = nullptr);
    ~WeekDayModel() override;

    // Exactly seven days, Monday first. Only the days that differ are told as changed.
    void setDays(const QList<Day>& days);
    // The own tasks of each day, Monday first; the days keep their dates and partner tasks.
    void setOwnTasks(const std::array<QList<PlanTask>, 7>& own);

    [[nodiscard]] int doneCount(int weekday) const;
    [[nodiscard]] int totalCount(int weekday) const;
    [[nodiscard]] QVariantList dots(int weekday) const;
    [[nodiscard]] const DayViewTaskModel& ownTasks(int weekday) const { return *_rows.at(weekday).own; }
    [[nodiscard]] int undoneCount(int weekday) const { return _rows.at(weekday).undoneCount; }
    [[nodiscard]] const DayViewTaskModel& partnerTasks(int weekday) const { return *_rows.at(weekday).partner; }
    [[nodiscard]] bool hasTasks(int weekday) const { return totalCount(weekday) > 0; }
    // Some day shows the own task.
    [[nodiscard]] bool holdsOwn(const QString& taskId) const;
    // Adds the ids of the own tasks that some day shows to `ids`.
    void addOwnIdsTo(QSet<QString>& ids) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    struct Row {
        Day day;
        std::unique_ptr<DayViewTaskModel> own;
        int undoneCount = 0;
        std::unique_ptr<DayViewTaskModel> partner;
    };

    void setDay(int weekday, const Day& day);

    std::array<Row, 7> _rows;
};

} // namespace veyra
