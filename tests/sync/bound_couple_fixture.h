#pragma once

#include "crypto/journal_crypto.h"
#include "support/loopback_peer.h"
#include "support/sync_device.h"

#include <QDeadlineTimer>
#include <QList>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace veyra::test {

// Two accounts bound in one room of the test peer, one device each, sharing a couple key as
// after pairing. Their loops do not run: a test moves each side with cycle().
class BoundCoupleFixture {
public:
    struct Side {
        QString token;
        QString account;
        QString name;
        std::unique_ptr<SyncDevice> device;
        QList<CoupleEvent> events; // what the engine handed to the start-up wiring

        [[nodiscard]] ExposedSyncService& sync() const { return *device->sync; }
        [[nodiscard]] AppStore& store() const { return *device->store; }
    };

    static QString freshKey() { return JournalCrypto::keyToBase64(JournalCrypto::randomBytes(32).value()); }

    BoundCoupleFixture()
    {
        using namespace std::chrono_literals;
        loopback.peer.setPollHold(100ms);
        for (Side* side : {&a, &b})
            loopback.peer.addAccount(side->token, side->account);
        loopback.peer.bindRoom(a.token, a.name, b.token, b.name, roomId);
        bindSide(a, b);
        bindSide(b, a);
    }

    // One cycle of the side, pushing when its document changed, once any cycle under way ended.
    void cycle(Side& side)
    {
        ExposedSyncService& sync = side.sync();
        waitUntil([&] { return !sync._busy; });
        side.device->runCycle(sync.dirty);
    }

    // Cycles the sides in turn until the condition holds while none of them is under way; false
    // when it did not within the limit. How many cycles a state takes is not fixed: a reply may ask
    // for a rerun, and a change a cycle applied goes out with a push of its own.
    [[nodiscard]] bool cycleUntil(std::initializer_list<Side*> sides, const std::function<bool()>& condition)
    {
        const auto idle = [sides] {
            return std::none_of(sides.begin(), sides.end(), [](const Side* side) { return side->sync()._busy; });
        };
        const QDeadlineTimer deadline(std::chrono::seconds(60));
        while (!(waitUntil(idle) && condition())) {
            if (deadline.hasExpired())
                return false;
            for (Side* side : sides)
                cycle(*side);
        }
        return true;
    }

    // The side has taken in a full reply since the partner pushed what it holds, and with it the
    // partner's part.
    [[nodiscard]] bool caughtUpWith(const Side& side, const Side& partner) const
    {
        const std::optional<PartnerData>& held = side.sync().partner;
        return side.sync()._appliedOnce && !partner.sync().dirty
               && (held ? held->updatedAt : 0) == loopback.peer.cloudUpdatedAt(partner.token);
    }

    // The side's copy of the message; nothing while it does not hold it.
    [[nodiscard]] static std::optional<CoupleMessage> messageOf(const Side& side, const QString& id)
    {
        for (const CoupleMessage& message : side.sync().messages) {
            if (message.id == id)
                return message;
        }
        return std::nullopt;
    }

    // Both sides push what they hold and take in the first full reply, which raises no events, and
    // each holds the part the other pushed last.
    void settle()
    {
        EXPECT_TRUE(cycleUntil({&a, &b}, [&] { return caughtUpWith(a, b) && caughtUpWith(b, a); }));
        a.events.clear();
        b.events.clear();
    }

    // Puts an engine in the room with the partner, on the couple key, as pairing leaves it.
    void enterRoom(ExposedSyncService& sync, const Side& partner) const
    {
        sync.roomId = roomId;
        sync.partnerAccountId = partner.account;
        sync.partnerName = partner.name;
        sync.coupleKey = coupleKey;
        sync.status = CoupleStatus::bound;
    }

    LoopbackPeer loopback;
    const QString roomId = QStringLiteral("room-1");
    const QString coupleKey = freshKey();
    Side a{QStringLiteral("tk-a"), QStringLiteral("acc-a"), QStringLiteral("小安"), nullptr, {}};
    Side b{QStringLiteral("tk-b"), QStringLiteral("acc-b"), QStringLiteral("小博"), nullptr, {}};

private:
    void bindSide(Side& side, const Side& partner)
    {
        side.device = std::make_unique<SyncDevice>();
        side.device->signIn(side.token, side.account, freshKey(), false);
        ExposedSyncService& sync = side.sync();
        enterRoom(sync, partner);
        sync.onCoupleEvent = [&side](const CoupleEvent& event) { side.events.append(event); };
    }
};

} // namespace veyra::test
