// The engine setup of the QML tests: every test file gets its own services over a preferences
// store in a temporary folder, attached to its engine as the application's start-up does, and the
// window channel ends in a recording window host that the tests read as `windowHost`.
#include "desktop/recording_window_host.h"
#include "desktop/window_bridge.h"
#include "support/app_test_services.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

#include <memory>
#include <vector>

namespace {

// The calls that reached the window host, in order.
class RecordedWindowCalls : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList methods READ methods)

public:
    explicit RecordedWindowCalls(veyra::test::RecordingWindowHost& host) : _host(host) {}

    [[nodiscard]] QStringList methods() const { return _host.methods(); }
    Q_INVOKABLE void clear() { _host.calls.clear(); }

private:
    veyra::test::RecordingWindowHost& _host;
};

class ShellTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QGuiApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
        veyra::WindowBridge::setChannel(&_channel);
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        _services.push_back(std::make_unique<veyra::AppTestServices>());
        _services.back()->services.attach(*engine);
        engine->rootContext()->setContextProperty(QStringLiteral("windowHost"), &_windowCalls);
    }

    // The engines are gone by now; the services they observed can go too.
    void cleanupTestCase()
    {
        for (auto& services : _services)
            services->store.waitForSaves();
        _services.clear();
        veyra::WindowBridge::setChannel(nullptr);
    }

private:
    veyra::MethodChannel _channel{QStringLiteral("tessary/window")};
    veyra::test::RecordingWindowHost _host{_channel};
    RecordedWindowCalls _windowCalls{_host};
    std::vector<std::unique_ptr<veyra::AppTestServices>> _services;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(shell, ShellTestSetup)

#include "shell_test_setup.moc"
