#pragma once

#include "habit_days.h"
#include "components/keyed_row_model.h"

#include <QtQml/qqmlregistration.h>

namespace veyra {

struct HabitCardRow {
    QString id;
    Habit habit;
    QString weekLabel;
    QStringList marks;
    bool todayDone = false;

    friend bool operator==(const HabitCardRow&, const HabitCardRow&) = default;
};

// The habits of a page section as cards with the check-in strip of one week: own habits in
// display order, or the partner's in their stored order. Past days without a record are
// missed on own cards and neutral on the partner's.
class HabitCardModel : public VEYRA_KEYED_ROW_MODEL(HabitCardRow) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The habits page's controller owns its card models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1, // "habitId": QML reserves "id"
        NameRole,
        ColorRole,      // the stored colour text
        ColorValueRole, // that colour, or the fallback grey
        TimeRole,
        RemindRole,
        WeekLabelRole, // "本周 3/7"
        MarksRole,     // seven of "done", "missed", "neutral", Monday first
        TodayDoneRole, // today's record is "done"
    };
    Q_ENUM(Role)

    explicit HabitCardModel(HabitOwner owner, QObject* parent = nullptr);

    void setHabits(const QList<Habit>& habits, const QList<QDate>& weekDays, QDate today);

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    HabitOwner _owner;
};

} // namespace veyra
