// Whether a screen reader finds the program when the desktop's accessibility bus starts after
// it. Runs on a virtual screen with a private session bus, where the test starts the bus itself;
// the bus starts with assistive technology off, as a desktop's does until a reader asks for it.
#include "platform/accessibility_bus.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TEST(AccessibilityBus, TheProgramJoinsABusThatStartsAfterIt)
{
    QWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_FALSE(QAccessible::isActive()) << "no accessibility bus yet";

    QProcess bus;
    bus.start(QStringLiteral(AT_SPI_BUS_LAUNCHER), {QStringLiteral("--launch-immediately")});
    ASSERT_TRUE(bus.waitForStarted());
    // Qt joins the bus once it appears and its registry answers.
    EXPECT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 60'000));
    bus.terminate();
    bus.waitForFinished();
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    veyra::joinAccessibilityBusWhenItAppears();
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
