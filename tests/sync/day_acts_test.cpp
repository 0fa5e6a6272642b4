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

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

using namespace veyra;
using namespace veyra::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The stamps of the acts come from a clock the test moves, so that two acts never share one.
struct ManualTime {
    ScopedClock clock{QDateTime::currentDateTime()};
};

// A day as A, A2 and B's view of A show it, in that order; nothing where the record is not there.
using DayShown = std::array<std::optional<bool>, 3>;

// A record with days of its own: how to make one, set or clear a day, and read a day back.
struct DayKind {
    const char* name; // also the test's name
    std::function<QString(AppStore&)> create;
    std::function<void(AppStore&, const QString& id, QDate day, bool set)> act;
    // Nothing while the record has not reached that document.
    std::function<std::optional<bool>(const AppData&, const QString& id, QDate day)> isSet;
};

const DayKind kinds[] = {
    {"DailyTask",
     [](AppStore& store) { return store.addTask(dateKey(today()), u"每天读书"_s, TaskRepeatMode::daily).id; },
     [](AppStore& store, const QString& id, QDate day, bool set) { store.setTaskDoneOn(id, day, set); },
     [](const AppData& data, const QString& id, QDate day) -> std::optional<bool> {
         for (const PlanTask& task : data.tasks) {
             if (task.id == id)
                 return task.doneDates.contains(dateKey(day));
         }
         return std::nullopt;
     }},
    {"Habit",
     [](AppStore& store) {
         store.addHabit(u"跑步"_s, u"3E6B4F"_s);
         return store.data().habits.last().id;
     },
     [](AppStore& store, const QString& id, QDate day, bool set) {
         store.setHabitRecord(id, day, set ? std::optional(HabitStatus::done) : std::nullopt);
     },
     [](const AppData& data, const QString& id, QDate day) -> std::optional<bool> {
         for (const Habit& habit : data.habits) {
             if (habit.id == id)
                 return habit.records.contains(dateKey(day));
         }
         return std::nullopt;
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

    // The day on every device, and in B's view of A.
    [[nodiscard]] DayShown seen(const QString& id, QDate day) const
    {
        const DayKind& kind = GetParam();
        const std::optional<bool> partnerSees
            = b.sync().partner ? kind.isSet(b.sync().partner->data, id, day) : std::nullopt;
        return {kind.isSet(a.store().data(), id, day), kind.isSet(a2.store().data(), id, day), partnerSees};
    }

    // Every device pushes what it holds and takes in what the others pushed, until the days show
    // what they should everywhere or the wait runs out: a reply may ask for a rerun and a merge
    // goes out with a push of its own, so how many cycles that takes is not fixed.
    void syncAndExpect(const QString& id, std::initializer_list<std::pair<QDate, DayShown>> days, const char* what)
    {
        const auto shown = [&] {
            // Time passes between the rounds, as between real pushes: a part sealed later than the
            // one the partner holds is the newer one.
            clock.clock().advanceMs(10);
            return std::all_of(days.begin(), days.end(),
                               [&](const auto& expected) { return seen(id, expected.first) == expected.second; });
        };
        std::ignore = cycleUntil({&a2, &a, &b}, shown);
        for (const auto& [day, expected] : days)
            EXPECT_EQ(seen(id, day), expected) << what << ", " << day.toString(Qt::ISODate).toStdString();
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

const DayShown setEverywhere{true, true, true};
const DayShown clearEverywhere{false, false, false};

} // namespace

TEST_P(DayActsTest, TheLaterActOnADayHoldsOnBothDevicesAndForThePartner)
{
    const QDate day = today();
    const QString id = GetParam().create(a.store());
    act(a, id, day, true);
    syncAndExpect(id, {{day, setEverywhere}}, "ticked on A");

    act(a2, id, day, false);
    syncAndExpect(id, {{day, clearEverywhere}}, "cleared on A2 after A ticked it");

    act(a, id, day, true);
    syncAndExpect(id, {{day, setEverywhere}}, "ticked again on A after A2 cleared it");
}

TEST_P(DayActsTest, ActsMadeOfflineOnBothDevicesMeetDayByDay)
{
    const QDate day = today();
    const QDate before = day.addDays(-1);
    const QString id = GetParam().create(a.store());
    act(a, id, day, true);
    syncAndExpect(id, {{day, setEverywhere}}, "ticked on A");

    // A acts last, so its copy is the newer one, yet A2's clear of the day is the later act there.
    act(a2, id, day, false);
    act(a, id, before, true);
    syncAndExpect(id, {{day, clearEverywhere}, {before, setEverywhere}}, "cleared on A2; ticked on A");

    // And the other way round: A2's copy is the newer one.
    act(a, id, day, true);
    act(a2, id, before, false);
    syncAndExpect(id, {{day, setEverywhere}, {before, clearEverywhere}}, "ticked again on A; cleared on A2");

    // Both devices act on the same day: the later act holds.
    act(a2, id, day, false);
    act(a, id, day, false);
    act(a, id, day, true);
    syncAndExpect(id, {{day, setEverywhere}}, "A's tick came last");
    act(a, id, before, true);
    act(a2, id, before, true);
    act(a2, id, before, false);
    syncAndExpect(id, {{before, clearEverywhere}}, "A2's clear came last");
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
    ASSERT_TRUE(cycleUntil(
        {&a2, &a}, [&] { return titlesOfToday(a.store()).size() == 4 && titlesOfToday(a2.store()).size() == 4; }));
    // Each merge takes the other device's document order, so the two documents may well hold the
    // tasks in different orders at any moment: what each device shows does not follow it.
    for (int round = 0; round < 4; ++round) {
        EXPECT_EQ(titlesOfToday(a2.store()), titlesOfToday(a.store())) << round;
        for (Side* side : {&a2, &a})
            cycle(*side);
    }
    EXPECT_EQ(titlesOfToday(a2.store()), titlesOfToday(a.store()));
}
