/*
 * Tests the throttled sending of progress to a launcher entry, first without a bus and then over
 * it. The fixture replaces both the sender and the clock, so a burst can be placed at exact times
 * and what was sent is read from a list. The last test uses the real sender and listens for the
 * signal on a second connection, and so needs a session bus.
 */
#include "runner/launcher_entry_progress.h"

#include "support/qt_printers.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kGenerousMs = 30000;

class LauncherEntryProgressTest : public ::testing::Test {
protected:
    QList<QVariantMap> sent;
    LauncherEntryProgress::Clock::time_point now = LauncherEntryProgress::Clock::time_point{} + 10s;
    // Both callbacks use the members above, so those must be declared first: they are then built
    // before this one and destroyed after it.
    LauncherEntryProgress progress{[this](const QVariantMap& properties) { sent.append(properties); },
                                   [this] { return now; }};

    static QVariantMap shown(double value) { return {{u"progress"_s, value}, {u"progress-visible"_s, true}}; }
};

TEST_F(LauncherEntryProgressTest, ABurstSendsPerPercentAndItsLastValueAfterTheQuarterSecond)
{
    progress.show(0.10);
    progress.show(0.102);
    progress.show(0.104);
    now += 5ms;
    // Two points above the 0.10 last sent, so it goes out after only 5 ms; 0.121 is a tenth of a
    // point further and is held back.
    progress.show(0.12);
    progress.show(0.121);
    EXPECT_EQ(sent, (QList<QVariantMap>{shown(0.10), shown(0.12)}));

    // Once the quarter second is over the last value of the burst follows on its own.
    now += 300ms;
    ASSERT_TRUE(QTest::qWaitFor([this] { return sent.size() == 3; }, kGenerousMs));
    EXPECT_EQ(sent.last(), shown(0.121));

    // The clock has not moved since the last value went out, so clearing does not wait for the
    // quarter second.
    progress.show(std::nullopt);
    EXPECT_EQ(sent.last(), (QVariantMap{{u"progress"_s, 0.0}, {u"progress-visible"_s, false}})) << "cleared at once";
    progress.show(1.7);
    EXPECT_EQ(sent.last(), shown(1.0)) << "clamped";
}

// Listens to launcher entry updates as a dock does, on a connection of its own.
class Dock : public QObject {
    Q_OBJECT

public:
    QList<QDBusMessage> updates;

public slots:
    void update(const QDBusMessage& message) { updates.append(message); }
};

TEST(LauncherEntryProgressBus, TheUpdateSignalNamesTheDesktopFileAndCarriesTheProgress)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run under dbus-run-session";
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"dock"_s);
    Dock dock;
    // The empty service name accepts the signal from whichever connection sends it.
    ASSERT_TRUE(bus.connect(QString(), QString::fromLatin1(LauncherEntryProgress::kPath),
                            QString::fromLatin1(LauncherEntryProgress::kInterface),
                            QString::fromLatin1(LauncherEntryProgress::kMember), &dock, SLOT(update(QDBusMessage))));

    LauncherEntryProgress progress(u"com.orvik.veyra"_s);
    progress.show(0.5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dock.updates.isEmpty(); }, kGenerousMs));
    const QList<QVariant> arguments = dock.updates[0].arguments();
    ASSERT_EQ(arguments.size(), 2);
    EXPECT_EQ(arguments[0].toString(), u"application://com.orvik.veyra.desktop"_s);
    // A map inside a message arrives still marshalled as a QDBusArgument, so it needs this cast
    // and not a plain variant conversion.
    const auto properties = qdbus_cast<QVariantMap>(arguments[1]);
    EXPECT_EQ(properties.value(u"progress"_s).toDouble(), 0.5);
    EXPECT_EQ(properties.value(u"progress-visible"_s).toBool(), true);
    QDBusConnection::disconnectFromBus(u"dock"_s);
}

} // namespace

#include "launcher_entry_progress_test.moc"
