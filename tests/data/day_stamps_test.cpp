// The store stamps each day a tick or clear changes, and the stamps travel in the stored form
// beside the days, which a reader that knows no stamps still reads as before.

#include "data/app_data.h"
#include "data/app_merge.h"
#include "support/store_fixture.h"
#include "util/dates.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString day = u"2024-03-05"_s;
const QString dayBefore = u"2024-03-04"_s;
const QString longAgo = u"2024-02-01"_s;

// A document from a version that keeps no day stamps: a daily task and a habit done long ago.
AppData olderDocument()
{
    AppData data = seedData();
    data.tasks.append(PlanTask{.id = u"t"_s,
                               .updatedAt = 500,
                               .title = u"每天读书"_s,
                               .date = longAgo,
                               .repeatMode = TaskRepeatMode::daily,
                               .doneDates = {longAgo}});
    Habit habit{.updatedAt = 600, .id = u"h"_s, .name = u"跑步"_s, .color = u"3E6B4F"_s};
    habit.records.insert(longAgo, HabitStatus::done);
    data.habits.append(habit);
    return data;
}

// A record with days: how to act on a day and read back what the store holds.
struct DayKind {
    const char* name;
    void (*act)(AppStore&, QDate, bool);
    QStringList (*held)(const AppStore&);
    DayStamps (*stamps)(const AppStore&);
    qint64 olderStamp; // the record's change stamp in the older document
};

const DayKind kinds[] = {
    {"task", [](AppStore& store, QDate on, bool set) { store.setTaskDoneOn(u"t"_s, on, set); },
     [](const AppStore& store) { return store.data().tasks.first().doneDates; },
     [](const AppStore& store) { return store.data().tasks.first().dayStamps; }, 500},
    {"habit",
     [](AppStore& store, QDate on, bool set) {
         store.setHabitRecord(u"h"_s, on, set ? std::optional(HabitStatus::done) : std::nullopt);
     },
     [](const AppStore& store) { return store.data().habits.first().records.keys(); },
     [](const AppStore& store) { return store.data().habits.first().dayStamps; }, 600},
};

class DayStampsStore : public StoreFixture {
protected:
    DayStampsStore() { store->replaceData(olderDocument()); }
};

// The members of every task and habit of the document text but those an older reader knew.
QByteArray withoutDayStamps(const QByteArray& text)
{
    QJsonObject document = QJsonDocument::fromJson(text).object();
    for (const QLatin1StringView kind : {"tasks"_L1, "habits"_L1}) {
        QJsonArray records = document.value(kind).toArray();
        for (auto record = records.begin(); record != records.end(); ++record) {
            QJsonObject object = record->toObject();
            object.remove("dayStamps"_L1);
            *record = object;
        }
        document.insert(kind, records);
    }
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

} // namespace

TEST_F(DayStampsStore, EachTickAndClearStampsItsDayAndTheOlderDaysTheirRecordsChange)
{
    const QDate on = QDate::fromString(day, Qt::ISODate);
    for (const DayKind& kind : kinds) {
        const qint64 ticked = now();
        kind.act(*store, on, true);
        EXPECT_EQ(kind.held(*store), (QStringList{longAgo, day})) << kind.name;
        // A day held without a stamp was set no later than the change before this one.
        EXPECT_EQ(kind.stamps(*store), (DayStamps{{longAgo, kind.olderStamp}, {day, ticked}})) << kind.name;

        clock.clock().advanceMs(1000);
        kind.act(*store, on, false);
        EXPECT_EQ(kind.held(*store), QStringList{longAgo}) << kind.name;
        EXPECT_EQ(kind.stamps(*store), (DayStamps{{longAgo, kind.olderStamp}, {day, ticked + 1000}}))
            << kind.name << ": the clear is stamped";

        clock.clock().advanceMs(1000);
        kind.act(*store, on, false);
        EXPECT_EQ(kind.stamps(*store).value(day), ticked + 1000) << kind.name << ": clearing a clear day is no act";
    }
    // Other changes of the record leave its days' stamps as they are.
    const DayStamps before = store->data().tasks.first().dayStamps;
    clock.clock().advanceMs(1000);
    store->updateTask(u"t"_s, u"备注"_s, {.title = u"每天读书两页"_s});
    EXPECT_EQ(store->data().tasks.first().dayStamps, before);
}

TEST_F(DayStampsStore, ATasksStampsAreKeptAsLongAsItsDoneDates)
{
    const QDate on = QDate::fromString(day, Qt::ISODate);
    store->setTaskDoneOn(u"t"_s, on, true);
    days.wakeAt(shanghaiTime(2025, 4, 10, 12)); // over 400 days later
    store->setTaskDoneOn(u"t"_s, today(), true);
    const PlanTask& task = store->data().tasks.first();
    EXPECT_EQ(task.doneDates, QStringList{dateKey(today())});
    EXPECT_EQ(task.dayStamps.keys(), QStringList{dateKey(today())});
}

TEST_F(DayStampsStore, TheStoredFormKeepsTheDaysAsAnOlderReaderReadsThem)
{
    const QDate on = QDate::fromString(day, Qt::ISODate);
    for (const DayKind& kind : kinds) {
        kind.act(*store, on.addDays(-1), true);
        clock.clock().advanceMs(1000);
        kind.act(*store, on, true);
        clock.clock().advanceMs(1000);
        kind.act(*store, on, false);
    }
    const AppData stamped = store->data();
    const QByteArray text = stamped.encode();
    const std::optional<AppData> read = AppData::decode(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->tasks, stamped.tasks);
    EXPECT_EQ(read->habits, stamped.habits);

    // An older reader keeps the members it knows: the days held are the days set.
    const std::optional<AppData> older = AppData::decode(withoutDayStamps(text));
    ASSERT_TRUE(older);
    EXPECT_EQ(older->tasks.first().doneDates, (QStringList{longAgo, dayBefore}));
    EXPECT_EQ(older->habits.first().records.keys(), (QStringList{longAgo, dayBefore}));
    EXPECT_EQ(older->tasks.first().updatedAt, stamped.tasks.first().updatedAt);

    // Its copy, merged back either way, brings back no day cleared here.
    for (const bool olderIsLocal : {false, true}) {
        const AppData& local = olderIsLocal ? *older : stamped;
        const AppData& remote = olderIsLocal ? stamped : *older;
        const AppData merged = mergeDocuments(local, {}, {}, remote).first;
        EXPECT_EQ(merged.tasks.first().doneDates, (QStringList{longAgo, dayBefore})) << olderIsLocal;
        EXPECT_EQ(merged.habits.first().records.keys(), (QStringList{longAgo, dayBefore})) << olderIsLocal;
    }

    // A document without stamps is written as it was read.
    const QByteArray olderText = olderDocument().encode();
    EXPECT_FALSE(olderText.contains("dayStamps"));
    EXPECT_EQ(AppData::decode(olderText)->encode(), olderText);
}
