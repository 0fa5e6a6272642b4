#pragma once

#include "data/habit.h"
#include "components/keyed_row_model.h"

#include <QDate>
#include <QtQml/qqmlregistration.h>

namespace veyra {

struct HabitRecordRow {
    QString id; // the date key
    bool done = false;

    friend bool operator==(const HabitRecordRow&, const HabitRecordRow&) = default;
};

// Every record of a habit, newest day first, as the detail page lists them.
class HabitRecordModel : public VEYRA_KEYED_ROW_MODEL(HabitRecordRow) {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A habit detail controller owns its record list")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        DayKeyRole = Qt::UserRole + 1,
        LabelRole, // "今天", "昨天" or "2024/3/1"
        DoneRole,
        StateTextRole, // "已打卡" or "错过"
    };
    Q_ENUM(Role)

    using KeyedRowModel::KeyedRowModel;

    // The rows become the habit's records; their day labels name days relative to `today`.
    void setHabit(const Habit& habit, QDate today);
    // The date keys of the rows in their order.
    [[nodiscard]] QStringList keys() const;

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QDate _today;
};

} // namespace veyra
