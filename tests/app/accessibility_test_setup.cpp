// The shell's screens as a screen reader finds them: the shell's engine setup (shell_test_setup.h)
// on a virtual screen whose accessibility bus the setup starts before any screen is made, so that
// the program joins it as it joins a desktop's; the tests read the tree that Qt hands to the bus
// through `accessibility`.
#include "app/shell_test_setup.h"
#include "platform/accessibility_bus.h"
#include "support/accessibility_audit.h"

#include <QAccessible>
#include <QProcess>
#include <QTest>
#include <QtQuickTest>

namespace {

class AccessibilityTestSetup : public veyra::test::ShellTestSetup {
    Q_OBJECT

public:
    AccessibilityTestSetup() { veyra::joinAccessibilityBusWhenItAppears(); }

protected:
    void registerTypes() override
    {
        ShellTestSetup::registerTypes();
        _bus.start(QStringLiteral(AT_SPI_BUS_LAUNCHER), {QStringLiteral("--launch-immediately")});
        if (!_bus.waitForStarted() || !QTest::qWaitFor([] { return QAccessible::isActive(); }, 60'000))
            qFatal("the program did not join the accessibility bus");
    }

    void prepareEngine(QQmlEngine& engine, veyra::AppTestServices& services) override
    {
        ShellTestSetup::prepareEngine(engine, services);
        engine.rootContext()->setContextProperty(QStringLiteral("accessibility"), &_audit);
    }

    void releaseAfterServices() override
    {
        ShellTestSetup::releaseAfterServices();
        _bus.terminate();
        _bus.waitForFinished();
    }

private:
    QProcess _bus;
    veyra::test::AccessibilityAudit _audit;
};

} // namespace

QUICK_TEST_MAIN_WITH_SETUP(accessibility, AccessibilityTestSetup)

#include "accessibility_test_setup.moc"
