// The engine setup of the QML tests: every test file gets its own services over a preferences
// store in a temporary folder, attached to its engine as the application's start-up does.
#include "support/app_test_services.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

#include <memory>
#include <vector>

namespace {

class ShellTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        _services.push_back(std::make_unique<veyra::AppTestServices>());
        _services.back()->services.attach(*engine);
    }

    // The engines are gone by now; the services they observed can go too.
    void cleanupTestCase()
    {
        for (auto& services : _services)
            services->store.waitForSaves();
        _services.clear();
    }

private:
    std::vector<std::unique_ptr<veyra::AppTestServices>> _services;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(shell, ShellTestSetup)

#include "shell_test_setup.moc"
