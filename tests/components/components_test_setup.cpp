// The engine setup of the shared components' QML tests: every test file gets its own services over
// a preferences store in a temporary folder, as the application's start-up attaches them, and
// delays that the tests move forward by hand through the singleton `TestTimers`, AI quick entry
// with prepared answers (`TestAi`), and a look into the engine's store (`TestStore`).
#include "data/app_store.h"
#include "partner/fake_partner_comments.h"
#include "recovery/fake_recovery_codes.h"
#include "support/fake_ai_quick_entry.h"
#include "support/qml_test_setup.h"
#include "support/qml_test_timers.h"
#include "support/timed_clicks.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

namespace {

// Plan tasks of the store the engine's screens see, as QML reads and seeds them.
class TestStore : public QObject {
    Q_OBJECT

public:
    explicit TestStore(veyra::AppStore& store) : _store(store) {}

    Q_INVOKABLE QString addTask(const QString& dayKey, const QString& title, const QString& repeat)
    {
        const auto mode
            = repeat == QStringLiteral("daily") ? veyra::TaskRepeatMode::daily : veyra::TaskRepeatMode::none;
        return _store.addTask(dayKey, title, mode).id;
    }
    Q_INVOKABLE QVariantList tasks() const
    {
        QVariantList tasks;
        for (const veyra::PlanTask& task : _store.data().tasks)
            tasks.append(task.toJson().toVariantMap());
        return tasks;
    }
    Q_INVOKABLE void clear() { _store.replaceData({}); }

private:
    veyra::AppStore& _store;
};

class WidgetsTestSetup : public veyra::test::QmlTestSetup {
    Q_OBJECT

protected:
    void registerTypes() override
    {
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestTimers", &_timers);
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestClicks", &_clicks);
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestAi", &_ai);
        qmlRegisterSingletonType<TestStore>("VeyraTest", 1, 0, "TestStore", [](QQmlEngine* engine, QJSEngine*) {
            return new TestStore(*veyra::AppServices::of(*engine)->store());
        });
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestComments", &_comments);
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestRecoveryCodes", &_recoveryCodes);
    }

    void prepareEngine(QQmlEngine&, veyra::AppTestServices& services) override
    {
        services.services.setAiQuickEntry(&_ai);
    }

private:
    veyra::test::QmlTestTimers _timers;
    veyra::test::TimedClicks _clicks;
    veyra::test::FakeAiQuickEntry _ai;
    veyra::test::FakePartnerComments _comments;
    veyra::test::FakeRecoveryCodes _recoveryCodes;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(widgets, WidgetsTestSetup)

#include "components_test_setup.moc"
