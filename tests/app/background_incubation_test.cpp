// What the screens make in the background is made over several events of the UI thread, with the
// other events between them, and is made to its end without a window to drive it.
#include "app/background_incubation.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQuickItem>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace veyra;

namespace {

// Twenty rows that each take at least a millisecond to complete: more than one slice of work
// however fast the machine.
constexpr char kSlowRows[] = R"(
import QtQuick
Column {
    Repeater {
        model: 20
        delegate: Item {
            height: 1
            Component.onCompleted: {
                const end = Date.now() + 1;
                while (Date.now() <= end) {}
            }
        }
    }
}
)";

} // namespace

class BackgroundIncubationTest : public QObject {
    Q_OBJECT

private slots:
    void makesInTheBackgroundToTheEndWithOtherEventsBetween()
    {
        BackgroundIncubation incubation;
        QQmlEngine engine;
        engine.setIncubationController(&incubation);
        QQmlComponent component(&engine);
        component.setData(kSlowRows, QUrl(QStringLiteral("qrc:/SlowRows.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));

        QQmlIncubator incubator(QQmlIncubator::Asynchronous);
        component.create(incubator);
        QVERIFY(incubator.isLoading());
        // An event posted now comes before the rows are all made.
        bool otherEventRan = false;
        bool rowsWereMade = false;
        QTimer::singleShot(0, [&] {
            otherEventRan = true;
            rowsWereMade = incubation.incubatingObjectCount() == 0;
        });

        // The rows are incubations of their own, nested in the column's.
        QTRY_VERIFY_WITH_TIMEOUT(incubator.isReady() && incubation.incubatingObjectCount() == 0, 60'000);
        QVERIFY(otherEventRan);
        QVERIFY(!rowsWereMade);
        const std::unique_ptr<QQuickItem> column(qobject_cast<QQuickItem*>(incubator.object()));
        QVERIFY(column);
        // The rows and their repeater.
        QCOMPARE(column->childItems().size(), 21);
    }
};

QTEST_MAIN(BackgroundIncubationTest)
#include "background_incubation_test.moc"
