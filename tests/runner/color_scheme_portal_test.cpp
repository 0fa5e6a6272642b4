/*
 * Runs a reader of the desktop's dark or light preference against a settings portal faked on the
 * session bus. The fixture publishes the fake on a named connection of its own, so its answers and
 * change signals travel over the bus. One test takes the starting value and then follows changes;
 * the other needs the portal's name to have no owner, so the fixture gives the name back when it
 * ends. Waiting runs the event loop, which delivers the replies and signals.
 */
#include "runner/color_scheme_portal.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace veyra;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kGenerousMs = 30000;

// The desktop's settings portal with one setting, on a connection of its own.
class FakeSettingsPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit FakeSettingsPortal(uint scheme) : scheme(scheme) {}

    uint scheme;

    void change(uint value)
    {
        // Stored before the signal goes out, so a Read prompted by the signal already answers with
        // the new value.
        scheme = value;
        QDBusMessage changed = QDBusMessage::createSignal(u"/org/freedesktop/portal/desktop"_s,
                                                          u"org.freedesktop.portal.Settings"_s, u"SettingChanged"_s);
        changed << u"org.freedesktop.appearance"_s << u"color-scheme"_s
                << QVariant::fromValue(QDBusVariant(QVariant::fromValue(value)));
        // Connecting under a name already in use returns that open connection, so the signal
        // leaves from the one the fixture registered the service on.
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"portal"_s).send(changed);
    }

public slots:
    Q_SCRIPTABLE QDBusVariant Read(const QString& group, const QString& key)
    {
        if (group != u"org.freedesktop.appearance"_s || key != u"color-scheme"_s)
            return QDBusVariant(QVariant());
        // Wrapped twice, as the portal's first versions answer.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme))));
    }
};

class ColorSchemePortalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isConnected()) << "run under dbus-run-session";
        // The object is in place before the name is claimed, so whoever sees the name can already
        // call Read.
        ASSERT_TRUE(
            bus.registerObject(u"/org/freedesktop/portal/desktop"_s, &portal, QDBusConnection::ExportScriptableSlots));
        ASSERT_TRUE(bus.registerService(u"org.freedesktop.portal.Desktop"_s));
    }
    void TearDown() override
    {
        bus.unregisterService(u"org.freedesktop.portal.Desktop"_s);
        bus.unregisterObject(u"/org/freedesktop/portal/desktop"_s);
    }

    FakeSettingsPortal portal{1};
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"portal"_s);
};

TEST_F(ColorSchemePortalTest, FollowsTheDesktopsPreferenceAsItChanges)
{
    ColorSchemePortal scheme;
    QSignalSpy changed(&scheme, &ColorSchemePortal::changed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scheme.prefersDark() == true; }, kGenerousMs)) << "read at start";

    struct Step {
        uint value;
        std::optional<bool> expected;
    } const steps[] = {{2, false}, {0, std::nullopt}, {1, true}};
    for (const Step& step : steps) {
        portal.change(step.value);
        ASSERT_TRUE(QTest::qWaitFor([&] { return scheme.prefersDark() == step.expected; }, kGenerousMs)) << step.value;
    }
    // One change from the first read (no value to true), then one per step: false, no value, true.
    EXPECT_EQ(changed.size(), 4);
}

TEST(ColorSchemePortalAbsent, NoPortalMeansNoPreference)
{
    ColorSchemePortal scheme;
    QSignalSpy changed(&scheme, &ColorSchemePortal::changed);
    // The bus's answer that nobody owns the portal's name; the one for a name that exists follows it.
    QDBusMessage ping = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                       u"org.freedesktop.DBus"_s, u"GetId"_s);
    QDBusConnection::sessionBus().call(ping);
    // The blocking call leaves earlier answers queued for their receivers; this hands them over
    // before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(scheme.prefersDark(), std::nullopt);
    EXPECT_TRUE(changed.isEmpty());
}

} // namespace

#include "color_scheme_portal_test.moc"
