// The engine setup of the habits screens' QML tests: every test file gets its own services over
// a preferences store in a temporary folder, as the application's start-up attaches them; delays
// of the toast, the celebration and the detail page's selection move forward by hand through
// `TestTimers`, and `TestHabits` puts habits into that file's store and reads them back.
#include "data/habit.h"
#include "support/qml_test_setup.h"
#include "support/qml_test_timers.h"
#include "support/qml_test_days.h"
#include "sync/sync_service.h"
#include "util/dates.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;

// "done", "miss" or "" for no record.
QString statusName(const veyra::Habit& habit, const QString& key)
{
    const veyra::HabitStatus* status = habit.records.find(key);
    return status ? veyra::habitStatusName(*status) : QString();
}

// The habits and the couple state of the test file's engine, as a test sets them up and checks
// them.
class TestHabits : public QObject {
    Q_OBJECT

public:
    TestHabits(veyra::AppStore& store, veyra::SyncService& sync) : _store(store), _sync(sync) {}

    // Today moved by `offset` calendar days, as a date key.
    Q_INVOKABLE [[nodiscard]] QString dayKey(int offset = 0) const
    {
        return veyra::dateKey(veyra::today().addDays(offset));
    }
    // No habits, and not paired.
    Q_INVOKABLE void clear()
    {
        _store.mutableData().habits.clear();
        _store._changed();
        _sync.status = veyra::CoupleStatus::unbound;
        _sync.partner.reset();
        _sync.notifyListeners();
    }
    // A new habit in front of the others; returns its id.
    Q_INVOKABLE QString add(const QString& name, const QString& time = {})
    {
        _store.addHabit(name, u"3E6B4F"_s, time);
        return _store.data().habits.first().id;
    }
    // `count` habits in one change, as a first sync brings a document; returns their ids in
    // display order.
    Q_INVOKABLE QStringList addAtOnce(int count)
    {
        for (int i = 0; i < count; ++i)
            _store.mutableData().habits.append(veyra::Habit{.id = u"batch-%1"_s.arg(i), .name = u"习惯%1"_s.arg(i)});
        _store._changed();
        QStringList ids;
        for (const veyra::Habit& habit : _store.habitsDisplay())
            ids.append(habit.id);
        return ids;
    }
    // `status` "done" or "miss" sets the day's record, anything else removes it.
    Q_INVOKABLE void setRecord(const QString& id, int dayOffset, const QString& status)
    {
        _store.setHabitRecord(id, veyra::today().addDays(dayOffset), veyra::habitStatusFromName(status));
    }
    // Records on the days before today (and today): `pattern` names one day per letter, the
    // last letter today: "d" done, "m" missed, anything else no record.
    Q_INVOKABLE void setHistory(const QString& id, const QString& pattern)
    {
        veyra::AppData& data = _store.mutableData();
        for (veyra::Habit& habit : data.habits) {
            if (habit.id != id)
                continue;
            for (qsizetype i = 0; i < pattern.size(); ++i) {
                const QString key = veyra::dateKey(veyra::today().addDays(i - pattern.size() + 1));
                if (pattern[i] == u'd')
                    habit.records.insert(key, veyra::HabitStatus::done);
                else if (pattern[i] == u'm')
                    habit.records.insert(key, veyra::HabitStatus::miss);
            }
        }
        _store._changed();
    }
    // "done", "miss" or "" for the day `dayOffset` days from today.
    Q_INVOKABLE [[nodiscard]] QString record(const QString& id, int dayOffset) const
    {
        const std::optional<veyra::Habit> habit = _store.habitById(id);
        return habit ? statusName(*habit, dayKey(dayOffset)) : QString();
    }
    // {exists, name, color, time, remind, records}.
    Q_INVOKABLE [[nodiscard]] QVariantMap habit(const QString& id) const
    {
        const std::optional<veyra::Habit> habit = _store.habitById(id);
        if (!habit)
            return {{u"exists"_s, false}};
        return {{u"exists"_s, true},      {u"name"_s, habit->name},     {u"color"_s, habit->color},
                {u"time"_s, habit->time}, {u"remind"_s, habit->remind}, {u"records"_s, int(habit->records.size())}};
    }
    // The names in display order.
    Q_INVOKABLE [[nodiscard]] QStringList names() const
    {
        QStringList names;
        for (const veyra::Habit& habit : _store.habitsDisplay())
            names.append(habit.name);
        return names;
    }
    // Paired with a partner named `name` who shares one habit per name, each done today.
    Q_INVOKABLE void pair(const QString& name, const QStringList& habitNames)
    {
        veyra::PartnerData partner;
        partner.name = name;
        for (const QString& habitName : habitNames) {
            veyra::Habit habit{.id = u"partner-"_s + habitName, .name = habitName, .color = u"1685A9"_s};
            habit.records.insert(dayKey(), veyra::HabitStatus::done);
            partner.data.habits.append(habit);
        }
        _sync.status = veyra::CoupleStatus::bound;
        _sync.partnerName = name;
        _sync.partner = partner;
        _sync.notifyListeners();
    }
    // The partner's shared part is proven (as under the agreed key) or not.
    Q_INVOKABLE void setPartnerVerified(bool verified)
    {
        _sync.partner->verified = verified;
        _sync.notifyListeners();
    }

private:
    veyra::AppStore& _store;
    veyra::SyncService& _sync;
};

class HabitsTestSetup : public veyra::test::QmlTestSetup {
    Q_OBJECT

protected:
    void registerTypes() override
    {
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestTimers", &_timers);
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestDays", &_days);
        qmlRegisterSingletonType<TestHabits>("VeyraTest", 1, 0, "TestHabits", [](QQmlEngine* engine, QJSEngine*) {
            veyra::AppServices* services = veyra::AppServices::of(*engine);
            return new TestHabits(*services->store(), *services->sync());
        });
    }

private:
    veyra::test::QmlTestTimers _timers;
    veyra::test::QmlTestDays _days;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(habits, HabitsTestSetup)

#include "habits_test_setup.moc"
