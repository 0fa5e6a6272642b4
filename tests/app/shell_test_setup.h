#pragma once

// The engine setup of the shell's QML tests: every test file gets its own services over a
// preferences store in a temporary folder, attached to its engine as the application's start-up
// does, and the window channel ends in a recording window host that the tests read as
// `windowHost`. What the screens make in the background is made as the application makes it.
#include "app/background_incubation.h"
#include "desktop/recording_window_host.h"
#include "desktop/window_bridge.h"
#include "support/qml_test_setup.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QStringList>

#include <utility>

namespace veyra::test {

// The calls that reached the window host, in order.
class RecordedWindowCalls : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList methods READ methods)

public:
    explicit RecordedWindowCalls(RecordingWindowHost& host) : _host(host) {}

    [[nodiscard]] QStringList methods() const { return _host.methods(); }
    Q_INVOKABLE void clear() { _host.calls.clear(); }

private:
    RecordingWindowHost& _host;
};

// How many objects the engine still makes in the background, for a test to wait until what its
// shell started is in.
class IncubationProbe : public QObject {
    Q_OBJECT

public:
    explicit IncubationProbe(const QQmlIncubationController& incubation) : _incubation(incubation) {}

    Q_INVOKABLE [[nodiscard]] int count() const { return _incubation.incubatingObjectCount(); }

private:
    const QQmlIncubationController& _incubation;
};

// Lists for the tabs to show, in the store of the test file's services.
class ShellLists : public QObject {
    Q_OBJECT

public:
    void use(veyra::AppStore& store) { _store = &store; }

    // A new list that holds `items` undone items.
    Q_INVOKABLE void addList(const QString& name, int items)
    {
        const QString listId = _store->addList(name, QStringLiteral("5B8C6E")).value_or(veyra::TaskList{}).id;
        for (int i = 0; i < items; ++i)
            _store->addListItem(listId, QStringLiteral("条目 %1").arg(i + 1));
        _added.append(listId);
    }
    // Takes the lists added away again, so that the file's later tests start without them.
    Q_INVOKABLE void removeAll()
    {
        for (const QString& listId : std::exchange(_added, {}))
            _store->deleteList(listId);
    }

private:
    veyra::AppStore* _store = nullptr;
    QStringList _added;
};

class ShellTestSetup : public QmlTestSetup {
    Q_OBJECT

protected:
    void registerTypes() override { veyra::WindowBridge::setChannel(&_channel); }

    void prepareEngine(QQmlEngine& engine, veyra::AppTestServices& services) override
    {
        _lists.use(services.store);
        engine.rootContext()->setContextProperty(QStringLiteral("shellLists"), &_lists);
        engine.setIncubationController(&_incubation);
        engine.rootContext()->setContextProperty(QStringLiteral("windowHost"), &_windowCalls);
        engine.rootContext()->setContextProperty(QStringLiteral("incubation"), &_incubationProbe);
    }

    void releaseAfterServices() override { veyra::WindowBridge::setChannel(nullptr); }

private:
    veyra::MethodChannel _channel{QStringLiteral("tessary/window")};
    RecordingWindowHost _host{_channel};
    RecordedWindowCalls _windowCalls{_host};
    veyra::BackgroundIncubation _incubation;
    IncubationProbe _incubationProbe{_incubation};
    ShellLists _lists;
};

} // namespace veyra::test
