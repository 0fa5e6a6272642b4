#pragma once

#include "crypto/journal_crypto.h"
#include "sync/couple_pairing.h"

#include "support/couple_fixture.h"

#include <QDate>
#include <QJsonObject>

#include <functional>

namespace veyra::test {

// Two accounts paired by code through a test peer that can turn against them: it rewrites what
// it replies to Alice, and posts records of its own making. The helpers stage an attack and wait
// until Alice has taken it in.
class HostileServerFixture : public CoupleFixture {
protected:
    void SetUp() override
    {
        signUpBoth();
        bind();
        ASSERT_FALSE(HasFatalFailure());
        today = QDate::currentDate().toString(Qt::ISODate);
        roomId = *alice.sync->roomId;
    }
    // The server turns honest again before the devices stop.
    void TearDown() override { loopback.peer.setReplyRewriter({}); }

    // The bind-code key, as the server can compute it: it issued the code and knows both ids.
    [[nodiscard]] QString bindCodeKey() const
    {
        const QString salt = CouplePairing::legacySalt(*alice.sync->accountId, *bob.sync->accountId);
        return JournalCrypto::keyToBase64(
            JournalCrypto::deriveKeyFromSecretBlocking(alice.sync->lastBindCode, salt, quickIterations).value());
    }

    // Rewrites every full reply to Alice; the count tells how many went out. A reply is made while
    // Alice's cycle waits for it, so once she is idle again she has taken it in.
    void rewriteForAlice(std::function<void(QJsonObject&)> rewrite)
    {
        rewritten = 0;
        loopback.peer.setReplyRewriter(
            [this, rewrite = std::move(rewrite)](const QString& account, QJsonObject& reply) {
                if (account != *alice.sync->accountId)
                    return;
                rewrite(reply);
                ++rewritten;
            });
    }

    // Alice has taken in a rewritten reply.
    [[nodiscard]] bool aliceTookRewritten()
    {
        return aliceSettlesOn([&] { return rewritten > 0; });
    }

    // Alice's next cycle pushes, so the server answers with a full reply even when nothing of the
    // room changed; then she has taken in a rewritten one.
    [[nodiscard]] bool aliceTakesAnotherRewritten()
    {
        rewritten = 0;
        alice.sync->dirty = true;
        alice.sync->schedulePush();
        return aliceTookRewritten();
    }

    // The condition holds and Alice's cycle that brought it about has ended, events told.
    [[nodiscard]] bool aliceSettlesOn(const std::function<bool()>& condition)
    {
        return waitUntilIdle({alice.sync.get()}, condition);
    }

    [[nodiscard]] std::optional<CoupleComment> aliceComment(const QString& id) const
    {
        for (const CoupleComment& comment : alice.sync->comments) {
            if (comment.id == id)
                return comment;
        }
        return std::nullopt;
    }

    // The next reply to Alice that carries Bob's snapshot dates it in the year 3000; the time
    // stays unproven, as only the sealed time inside counts.
    [[nodiscard]] bool aliceTakesAFarFutureSnapshotTime()
    {
        rewriteForAlice([once = true](QJsonObject& reply) mutable {
            if (once && reply.value(QLatin1StringView("partnerSnapshot")).isObject()) {
                QJsonObject wrapper = reply.value(QLatin1StringView("partnerSnapshot")).toObject();
                wrapper.insert(QStringLiteral("updatedAt"), qint64(32'503'680'000'000));
                reply.insert(QStringLiteral("partnerSnapshot"), wrapper);
                once = false;
            }
        });
        const bool taken = aliceTookRewritten();
        loopback.peer.setReplyRewriter({});
        return taken;
    }

    // What the server relays to Alice of Bob's couple public key, with his signatures.
    [[nodiscard]] QJsonObject relayedPartnerKey()
    {
        QJsonObject key;
        rewriteForAlice([&](QJsonObject& reply) {
            for (const char* member : partnerKeyMembers)
                key.insert(QString::fromLatin1(member), reply.value(QString::fromLatin1(member)));
        });
        EXPECT_TRUE(aliceTookRewritten());
        loopback.peer.setReplyRewriter({});
        return key;
    }

    // Bob's device makes a new couple key pair; true once both sides seal with the new agreed key.
    [[nodiscard]] bool bobRenewsHisCoupleKey()
    {
        const QString oldKey = alice.sync->coupleKey;
        clock.clock().advanceMs(1'000);
        bob.sync->couplePriv.clear();
        bob.sync->couplePub.clear();
        QCoro::waitFor(bob.sync->_ensureCoupleKeyPair());
        bob.sync->dirty = true;
        return waitUntil([&] {
            return alice.sync->couplePeerPub == bob.sync->couplePub && alice.sync->coupleKey == bob.sync->coupleKey
                   && alice.sync->coupleKey != oldKey;
        });
    }

    // The server hands Alice a key of Bob's it relayed before, in every reply from now on.
    [[nodiscard]] bool aliceTakesAReplayedPartnerKey(const QJsonObject& key)
    {
        rewriteForAlice([key](QJsonObject& reply) {
            for (auto member = key.begin(); member != key.end(); ++member)
                reply.insert(member.key(), member.value());
        });
        return aliceTookRewritten();
    }

    // Bob adds a task; true once Alice sees it in his shared part.
    [[nodiscard]] bool bobSharesTask(const QString& title)
    {
        bob.store->addTask(today, title);
        return waitUntil([&] { return partnerTitles().contains(title); });
    }

    [[nodiscard]] QStringList partnerTitles() const
    {
        QStringList found;
        if (alice.sync->partner) {
            for (const PlanTask& task : alice.sync->partner->data.tasks)
                found.append(task.title);
        }
        return found;
    }

    [[nodiscard]] QStringList aliceEventBodies(qsizetype from) const
    {
        QStringList bodies;
        for (const CoupleEvent& event : aliceEvents.mid(from))
            bodies.append(event.title + QStringLiteral("|") + event.body);
        return bodies;
    }

    [[nodiscard]] std::optional<CoupleMessage> aliceMessage(const QString& id) const
    {
        for (const CoupleMessage& message : alice.sync->messages) {
            if (message.id == id)
                return message;
        }
        return std::nullopt;
    }

    static constexpr const char* partnerKeyMembers[]
        = {"partnerPubKey", "partnerPubKeySig", "partnerPubKeyAt", "partnerPubKeyAtSig"};

    QString today;
    QString roomId;
    int rewritten = 0;
};

} // namespace veyra::test
