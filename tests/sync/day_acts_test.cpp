// Ticks and clears of one day on two devices of an account, A and A2, with B, the partner,
// watching through the test peer: whichever device acted later on a day decides it on both
// devices and in B's view, for repeating tasks and for habits, also when both devices acted
// offline before they synced.

#include "sync/sync_service.h"

#include "bound_couple_fixture.h"
#include "support/qt_printers.h"
#include "support/scoped_clock.h"
#include "util/dates.h"

#include <gtest/gtest.h>

#include <functional>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The stamps of the acts come from a clock the test moves, so that two acts never share one.
struct ManualTime {
    ScopedClock clock{QDateTime::currentDateTime()};
};

// A record with days of its own: how to make one, set or clear a day, and read a day back.
struct DayKind {
    const char* name; // also the test's name
    std::function<QString(AppStore&)> create;
    std::function<void(AppStore&, const QString& id, QDate day, bool set)> act;
    std::function<bool(const AppData&, const QString& id, QDate day)> isSet;
};

const DayKind kinds[] = {
    {"DailyTask",
     [](AppStore& store) { return store.addTask(dateKey(today()), u"每天读书"_s, TaskRepeatMode::daily).id; },
     [](AppStore& store, const QString& id, QDate day, bool set) { store.setTaskDoneOn(id, day, set); },
     [](const AppData& data, const QString& id, QDate day) {
         for (const PlanTask& task : data.tasks) {
             if (task.id == id)
                 return task.doneDates.contains(dateKey(day));
         }
         ADD_FAILURE() << "no task " << id.toStdString();
         return false;
     }},
    {"Habit",
     [](AppStore& store) {
         store.addHabit(u"跑步"_s, u"3E6B4F"_s);
         return store.data().habits.last().id;
     },
     [](AppStore& store, const QString& id, QDate day, bool set) {
         store.setHabitRecord(id, day, set ? std::optional(HabitStatus::done) : std::nullopt);
     },
     [](const AppData& data, const QString& id, QDate day) {
         for (const Habit& habit : data.habits) {
             if (habit.id == id)
                 return habit.records.contains(dateKey(day));
         }
         ADD_FAILURE() << "no habit " << id.toStdString();
         return false;
     }},
};

// A and A2 of one account with B, the partner, all synced once; acts a second apart.
class AccountDevices : protected ManualTime, public BoundCoupleFixture {
protected:
    AccountDevices()
    {
        a2.device = std::make_unique<SyncDevice>();
        a2.device->signIn(a.token, a.account, a.sync().journalKey, false);
        enterRoom(a2.sync(), b);
        settle();
        cycle(a2);
    }

    // Every device pushes what it holds and takes in what the others pushed.
    void syncAll()
    {
        for (int round = 0; round < 3; ++round) {
            for (Side* side : {&a2, &a, &b})
                cycle(*side);
        }
    }

    Side a2{a.token, a.account, a.name, nullptr, {}};
};

class DayActsTest : public ::testing::TestWithParam<DayKind>, public AccountDevices {
protected:
    // One act on one device, a second after the one before.
    void act(Side& side, const QString& id, QDate day, bool set)
    {
        clock.clock().advanceMs(1000);
        GetParam().act(side.store(), id, day, set);
    }

    // The day as A, A2 and B's view of A show it, in that order.
    [[nodiscard]] std::array<bool, 3> seen(const QString& id, QDate day) const
    {
        const DayKind& kind = GetParam();
        const bool partnerSees = b.sync().partner && kind.isSet(b.sync().partner->data, id, day);
        return {kind.isSet(a.store().data(), id, day), kind.isSet(a2.store().data(), id, day), partnerSees};
    }
};

class DayOrderTest : public ::testing::Test, public AccountDevices {
protected:
    [[nodiscard]] static QStringList titlesOfToday(const AppStore& store)
    {
        QStringList titles;
        for (const PlanTask& task : store.tasksOn(dateKey(today())))
            titles.append(task.title);
        return titles;
    }
};

void PrintTo(const DayKind& kind, std::ostream* out) { *out << kind.name; }

const std::array<bool, 3> setEverywhere{true, true, true};
const std::array<bool, 3> clearEverywhere{false, false, false};

} // namespace

TEST_P(DayActsTest, TheLaterActOnADayHoldsOnBothDevicesAndForThePartner)
{
    const QDate day = today();
    const QString id = GetParam().create(a.store());
    act(a, id, day, true);
    syncAll();
    ASSERT_EQ(seen(id, day), setEverywhere) << "ticked on A";

    act(a2, id, day, false);
    syncAll();
    EXPECT_EQ(seen(id, day), clearEverywhere) << "cleared on A2 after A ticked it";

    act(a, id, day, true);
    syncAll();
    EXPECT_EQ(seen(id, day), setEverywhere) << "ticked again on A after A2 cleared it";
}

TEST_P(DayActsTest, ActsMadeOfflineOnBothDevicesMeetDayByDay)
{
    const QDate day = today();
    const QDate before = day.addDays(-1);
    const QString id = GetParam().create(a.store());
    act(a, id, day, true);
    syncAll();

    // A acts last, so its copy is the newer one, yet A2's clear of the day is the later act there.
    act(a2, id, day, false);
    act(a, id, before, true);
    syncAll();
    EXPECT_EQ(seen(id, day), clearEverywhere) << "cleared on A2";
    EXPECT_EQ(seen(id, before), setEverywhere) << "ticked on A";

    // And the other way round: A2's copy is the newer one.
    act(a, id, day, true);
    act(a2, id, before, false);
    syncAll();
    EXPECT_EQ(seen(id, day), setEverywhere) << "ticked again on A";
    EXPECT_EQ(seen(id, before), clearEverywhere) << "cleared on A2";

    // Both devices act on the same day: the later act holds.
    act(a2, id, day, false);
    act(a, id, day, false);
    act(a, id, day, true);
    syncAll();
    EXPECT_EQ(seen(id, day), setEverywhere) << "A's tick came last";
    act(a, id, before, true);
    act(a2, id, before, true);
    act(a2, id, before, false);
    syncAll();
    EXPECT_EQ(seen(id, before), clearEverywhere) << "A2's clear came last";
}

INSTANTIATE_TEST_SUITE_P(Records, DayActsTest, ::testing::ValuesIn(kinds),
                         [](const ::testing::TestParamInfo<DayKind>& info) { return std::string(info.param.name); });

TEST_F(DayOrderTest, TasksAddedOfflineOnBothDevicesShowInOneOrderOnBoth)
{
    for (const auto& [side, title] : {std::pair{&a, u"A 先加的"_s}, std::pair{&a2, u"A2 先加的"_s},
                                      std::pair{&a, u"A 后加的"_s}, std::pair{&a2, u"A2 后加的"_s}}) {
        clock.clock().advanceMs(1000);
        side->store().addTask(dateKey(today()), title);
    }
    // Each merge takes the other device's document order, so the two documents may well hold the
    // tasks in different orders at any moment: what each device shows does not follow it.
    for (int round = 0; round < 4; ++round) {
        for (Side* side : {&a2, &a}) {
            cycle(*side);
            if (titlesOfToday(a.store()).size() == 4 && titlesOfToday(a2.store()).size() == 4)
                EXPECT_EQ(titlesOfToday(a2.store()), titlesOfToday(a.store())) << round;
        }
    }
    EXPECT_EQ(titlesOfToday(a.store()).size(), 4);
}
