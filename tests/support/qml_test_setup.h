#pragma once

#include "support/app_test_services.h"
#include "support/qml_test_engines.h"
#include "support/running_animations.h"

#include <QObject>
#include <QQmlContext>
#include <QQmlEngine>

namespace veyra::test {

// The set-up of a QML test program (QUICK_TEST_MAIN_WITH_SETUP): the application's look, and for
// each test file's engine services of its own, attached as the application's start-up attaches
// them; what keeps a scene awake is read through `runningAnimations`. A program's set-up derives
// from it and adds its test types and fakes through the hooks.
class QmlTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QmlTestEngines::useApplicationLook();
        registerTypes();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        AppTestServices& services = _engines.add(*engine);
        engine->rootContext()->setContextProperty(QStringLiteral("runningAnimations"), &_runningAnimations);
        prepareEngine(*engine, services);
        services.services.attach(*engine);
    }

    // The engines are gone by now; their services go, and with them what the hooks made.
    void cleanupTestCase()
    {
        releaseBeforeServices();
        _engines.clear();
        releaseAfterServices();
    }

protected:
    // The program's test types and fakes, once the application exists.
    virtual void registerTypes() {}
    // What a test file's engine has besides its services, handed to them before they are attached.
    virtual void prepareEngine(QQmlEngine& engine, AppTestServices& services)
    {
        Q_UNUSED(engine)
        Q_UNUSED(services)
    }
    // Releases what uses the services.
    virtual void releaseBeforeServices() {}
    // Releases what the services use.
    virtual void releaseAfterServices() {}

private:
    RunningAnimations _runningAnimations;
    QmlTestEngines _engines;
};

} // namespace veyra::test
