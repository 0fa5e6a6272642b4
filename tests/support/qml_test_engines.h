#pragma once

#include "components/application_look.h"
#include "support/app_test_services.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QString>

#include <memory>
#include <vector>

namespace veyra::test {

// What every QML test program sets up as the application's start-up does: its style and font,
// and for each test file's engine services of its own over a store in a temporary folder. The
// warnings QML reports (binding loops, TypeErrors, ReferenceErrors) fail the program at its end.
class QmlTestEngines {
public:
    static void useApplicationLook() { veyra::useApplicationLook(); }

    // New services for the engine, to attach once the program has set them up. `screensFolder` is
    // where scripts/screens wants the pictures of tests/<feature>/screens; empty in the test run.
    AppTestServices& add(QQmlEngine& engine)
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        engine.rootContext()->setContextProperty(QStringLiteral("screensFolder"),
                                                 qEnvironmentVariable("VEYRA_SCREENS_DIR"));
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& warnings) {
            for (const QQmlError& warning : warnings)
                _warnings.append(warning.toString());
        });
        return *_services.emplace_back(std::make_unique<AppTestServices>());
    }

    // For the end of the program, once the engines are gone: the last saves end first.
    void clear()
    {
        for (auto& services : _services)
            services->store.waitForSaves();
        _services.clear();
        if (!_warnings.isEmpty())
            qFatal("QML reported warnings:\n%s", qPrintable(_warnings.join(u'\n')));
    }

private:
    std::vector<std::unique_ptr<AppTestServices>> _services;
    QStringList _warnings;
};

} // namespace veyra::test
