#pragma once

#include "data/app_store.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace veyra {

// The done and total occurrences of one week over the own tasks, kept up to date by the store's
// change steps: a step that names its tasks recounts only those, so a tick costs the same in a
// document of any size. Each task's share is kept by id (a document holds one record per id).
class WeekProgress {
public:
    // Counts every task for the week from `weekStart`.
    void recount(const AppStore& store, QDate weekStart);
    // Follows the change step being told: recounts the tasks it touched; every task when it names
    // none or the week to count is another.
    void follow(const AppStore& store, QDate weekStart);

    [[nodiscard]] AppStore::WeekStat stat() const { return _stat; }

private:
    void count(const QString& id, AppStore::WeekStat share);

    QDate _weekStart;
    AppStore::WeekStat _stat;
    QHash<QString, AppStore::WeekStat> _shares; // the tasks that count in the week
};

} // namespace veyra
