#pragma once

#include "support/loopback_peer.h"
#include "support/scoped_clock.h"
#include "support/sync_device.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace veyra::test {

// Two accounts, each signed up through the test peer on its own installation, with the steps
// that pair them. The clock is a manual one so that the bind code's quiet period can be passed
// without waiting; every partner event each side raises is collected, and so is every system
// notification it shows directly (the key warnings).
class CoupleFixture : public ::testing::Test {
protected:
    // Bind-code key derivations at the real cost are slow under the sanitizers.
    static constexpr int quickIterations = 1'000;

    CoupleFixture()
    {
        loopback.peer.setPollHold(std::chrono::milliseconds(50));
        const struct {
            SyncDevice* device;
            QList<CoupleEvent>* events;
            QList<CoupleEvent>* notified;
        } sides[] = {{&alice, &aliceEvents, &aliceNotified}, {&bob, &bobEvents, &bobNotified}};
        for (const auto& side : sides) {
            SyncService& sync = *side.device->sync;
            sync.legacyKeyIterations = quickIterations;
            sync.onCoupleEvent = [events = side.events](const CoupleEvent& event) { events->append(event); };
            sync.showCoupleNotification
                = [notified = side.notified](const CoupleEvent& event, const QString&) { notified->append(event); };
        }
    }

    // Signs up through the peer with the code it mailed.
    void signUp(SyncDevice& device, const QString& email, const QString& nickname)
    {
        ASSERT_TRUE(QCoro::waitFor(device.sync->requestCode(email)));
        QCoro::waitFor(device.sync->registerAccount(email, password, loopback.peer.mailedCode(email), nickname));
        ASSERT_TRUE(device.sync->isLoggedIn()) << device.sync->lastError.value_or(QString()).toStdString();
    }

    void signUpBoth()
    {
        signUp(alice, aliceEmail, QStringLiteral("小艾"));
        signUp(bob, bobEmail, QStringLiteral("阿博"));
    }

    // Alice shows a bind code, Bob types it in; both end bound on the key agreed over their
    // couple key pairs.
    void bind()
    {
        QCoro::waitFor(alice.sync->ensureMyCode());
        ASSERT_EQ(alice.sync->status, CoupleStatus::waiting);
        ASSERT_TRUE(alice.sync->myCode);
        QCoro::waitFor(bob.sync->join(QStringLiteral(" %1 ").arg(alice.sync->myCode->toLower())));
        ASSERT_EQ(bob.sync->status, CoupleStatus::bound) << bob.sync->lastError.value_or(QString()).toStdString();
        clock.clock().advanceMs(21'000); // past the quiet period of Alice's new code
        // Once both are seen on the key and idle together, the cycles that bound them have ended and
        // the next test step starts from a quiet pair. Two loops that poll all the time meet idle
        // seldom on a loaded machine: the wait is long.
        ASSERT_TRUE(waitUntilIdle(
            {alice.sync.get(), bob.sync.get()}, [this] { return onAgreedKey(alice) && onAgreedKey(bob); },
            std::chrono::seconds(90)))
            << "alice ver " << alice.sync->coupleKeyVer << ", bob ver " << bob.sync->coupleKeyVer;
        ASSERT_EQ(alice.sync->coupleKey, bob.sync->coupleKey);
    }

    [[nodiscard]] static bool onAgreedKey(const SyncDevice& device)
    {
        return device.sync->status == CoupleStatus::bound && device.sync->coupleKeyVer == 2
               && !device.sync->peerIdentityPub.isEmpty();
    }

    // The titles of the events a side raised, in order.
    [[nodiscard]] static QStringList titles(const QList<CoupleEvent>& events)
    {
        QStringList found;
        for (const CoupleEvent& event : events)
            found.append(event.title);
        return found;
    }

    const QString password = QStringLiteral("pw-123456");
    const QString aliceEmail = QStringLiteral("alice@example.com");
    const QString bobEmail = QStringLiteral("bob@example.com");
    LoopbackPeer loopback;
    ScopedClock clock{QDateTime::currentDateTime()};
    // Declared before the devices: a cycle that ends while a device stops still reports here.
    QList<CoupleEvent> aliceEvents;
    QList<CoupleEvent> bobEvents;
    QList<CoupleEvent> aliceNotified;
    QList<CoupleEvent> bobNotified;
    SyncDevice alice;
    SyncDevice bob;
};

} // namespace veyra::test
