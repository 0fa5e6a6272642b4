// The engine setup of the screens' QML tests: every test file gets its own services over a
// preferences store in a temporary folder, as the application's start-up attaches them; delays
// of the toast and the celebration move forward by hand through `TestTimers`, and `TestTasks`
// puts tasks into that file's store and reads them back.
#include "support/qml_test_days.h"
#include "support/qml_test_setup.h"
#include "support/qml_test_timers.h"
#include "support/timed_clicks.h"
#include "support/sqlite_write_lock.h"
#include "sync/sync_service.h"
#include "util/dates.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <map>
#include <memory>

namespace {

using namespace Qt::Literals::StringLiterals;

// The store and the couple state of the test file's engine, as a test sets them up and checks
// them.
class TestTasks : public QObject {
    Q_OBJECT

public:
    TestTasks(veyra::AppStore& store, veyra::SyncService& sync, veyra::PrefsStore& prefs)
        : _store(store), _sync(sync), _prefs(prefs)
    {
        connect(&_store, &veyra::AppStore::changed, this, [this] { ++_changes; });
    }

    Q_INVOKABLE [[nodiscard]] QString todayKey() const { return veyra::dateKey(veyra::today()); }
    // The date key `days` calendar days after the day of `dayKey`.
    Q_INVOKABLE [[nodiscard]] QString dayAfter(const QString& dayKey, int days) const
    {
        return veyra::dateKey(veyra::dateFromKey(dayKey).addDays(days));
    }
    // No tasks, and not paired.
    Q_INVOKABLE void clear()
    {
        _store.mutableData().tasks.clear();
        _store._changed();
        _sync.status = veyra::CoupleStatus::unbound;
        _sync.partner.reset();
        _sync.notifyListeners();
    }
    // Paired with a partner named `name` who shares one undone task per title on the day.
    Q_INVOKABLE void pair(const QString& name, const QString& dayKey, const QStringList& titles)
    {
        veyra::PartnerData partner;
        partner.name = name;
        for (const QString& title : titles)
            partner.data.tasks.append({.id = u"partner-"_s + title, .title = title, .date = dayKey});
        _sync.status = veyra::CoupleStatus::bound;
        _sync.partnerName = name;
        _sync.partner = partner;
        _sync.notifyListeners();
    }
    // A new task in front of the day's undone tasks; returns its id.
    Q_INVOKABLE QString add(const QString& dayKey, const QString& title) { return _store.addTask(dayKey, title).id; }
    Q_INVOKABLE QString addDaily(const QString& dayKey, const QString& title)
    {
        return _store.addTask(dayKey, title, veyra::TaskRepeatMode::daily).id;
    }
    Q_INVOKABLE void setDone(const QString& id, const QString& dayKey)
    {
        _store.setTaskDoneOn(id, veyra::dateFromKey(dayKey), true);
    }
    // The date key `days` calendar days before today.
    Q_INVOKABLE [[nodiscard]] QString daysAgo(int days) const { return veyra::dateKey(veyra::today().addDays(-days)); }
    Q_INVOKABLE void setNote(const QString& id, const QString& note) { _store.updateTask(id, note); }
    Q_INVOKABLE void archive(const QString& id) { _store.archiveTask(id); }
    Q_INVOKABLE void remove(const QString& id) { _store.deleteTask(id); }
    Q_INVOKABLE [[nodiscard]] QStringList titlesOn(const QString& dayKey) const
    {
        QStringList titles;
        for (const veyra::PlanTask& task : _store.tasksOn(dayKey))
            titles.append(task.title);
        return titles;
    }
    // A partner message in the local archive; `createdAt` in ms.
    Q_INVOKABLE void archiveMessage(const QString& id, const QString& sender, const QString& text, double createdAt)
    {
        QCoro::waitFor(_sync.archiveMessage(
            {.id = id, .byAccountId = u"partner"_s, .text = text, .createdAt = qint64(createdAt)}, sender));
    }
    Q_INVOKABLE void clearMessageArchive()
    {
        // A copy: each unarchiving changes the service's list.
        const QList<QJsonObject> archived = _sync.messageArchive();
        for (const QJsonObject& entry : archived)
            (void)QCoro::waitFor(_sync.unarchiveMessage(entry.value("id"_L1).toString()));
    }
    Q_INVOKABLE [[nodiscard]] QStringList archivedMessageIds() const
    {
        QStringList ids;
        for (const QJsonObject& entry : _sync.messageArchive())
            ids.append(entry.value("id"_L1).toString());
        return ids;
    }
    // While held, another process holds the preferences file's write lock and saves fail.
    Q_INVOKABLE void holdPrefsWrites(bool held)
    {
        if (!held) {
            _lock.reset();
            return;
        }
        _prefs.waitForWrites();
        _lock = std::make_unique<veyra::test::SqliteWriteLock>(_prefs.path());
    }
    // The ids of the day's tasks in the order the store lists them.
    Q_INVOKABLE [[nodiscard]] QStringList idsOn(const QString& dayKey) const
    {
        QStringList ids;
        for (const veyra::PlanTask& task : _store.tasksOn(dayKey))
            ids.append(task.id);
        return ids;
    }
    // How many changes the store has made so far.
    Q_INVOKABLE [[nodiscard]] int changes() const { return _changes; }
    // {exists, title, done (on the day), starred, archived}.
    Q_INVOKABLE [[nodiscard]] QVariantMap task(const QString& id, const QString& dayKey) const
    {
        const std::optional<veyra::PlanTask> task = _store.taskById(id);
        if (!task)
            return {{u"exists"_s, false}};
        return {{u"exists"_s, true},
                {u"title"_s, task->title},
                {u"done"_s, task->isDoneOn(veyra::dateFromKey(dayKey))},
                {u"starred"_s, task->starred},
                {u"archived"_s, task->archived}};
    }

private:
    veyra::AppStore& _store;
    veyra::SyncService& _sync;
    veyra::PrefsStore& _prefs;
    std::unique_ptr<veyra::test::SqliteWriteLock> _lock;
    int _changes = 0;
};

class PagesTestSetup : public veyra::test::QmlTestSetup {
    Q_OBJECT

protected:
    void registerTypes() override
    {
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestClicks", &_clicks);
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestTimers", &_timers);
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestDays", &_days);
        qmlRegisterSingletonType<TestTasks>("VeyraTest", 1, 0, "TestTasks", [this](QQmlEngine* engine, QJSEngine*) {
            veyra::AppTestServices& services = *_services.at(engine);
            return new TestTasks(services.store, services.sync, services.prefs);
        });
    }

    void prepareEngine(QQmlEngine& engine, veyra::AppTestServices& services) override
    {
        _services[&engine] = &services;
    }

private:
    veyra::test::TimedClicks _clicks;
    veyra::test::QmlTestTimers _timers;
    veyra::test::QmlTestDays _days;
    std::map<QQmlEngine*, veyra::AppTestServices*> _services;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(pages, PagesTestSetup)

#include "plan_test_setup.moc"
