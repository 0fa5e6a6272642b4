// The engine setup of the shared components' QML tests: every test file gets its own services over
// a preferences store in a temporary folder, as the application's start-up attaches them, and
// delays that the tests move forward by hand through the singleton `TestTimers`.
#include "fake_partner_comments.h"
#include "support/app_test_services.h"
#include "support/manual_timers.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

#include <memory>
#include <vector>

namespace {

// The test's handle on the virtual clock of every delay of the toast, banner and celebration.
class TestTimers : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE void advance(int ms) { timers.advance(std::chrono::milliseconds(ms)); }

    veyra::test::ManualTimers timers;
};

class WidgetsTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
        veyra::DelayTimers::setCurrent(&_timers.timers);
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestTimers", &_timers);
        qmlRegisterSingletonInstance("VeyraTest", 1, 0, "TestComments", &_comments);
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        _services.push_back(std::make_unique<veyra::AppTestServices>());
        _services.back()->services.attach(*engine);
    }

    // The engines, and with them the controllers that use the timers, are gone by now.
    void cleanupTestCase()
    {
        for (auto& services : _services)
            services->store.waitForSaves();
        _services.clear();
        veyra::DelayTimers::setCurrent(nullptr);
    }

private:
    TestTimers _timers;
    veyra::test::FakePartnerComments _comments;
    std::vector<std::unique_ptr<veyra::AppTestServices>> _services;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(widgets, WidgetsTestSetup)

#include "widgets_test_setup.moc"
