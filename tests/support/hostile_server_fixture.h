#pragma once

#include "crypto/journal_crypto.h"
#include "sync/couple_pairing.h"

#include "support/couple_fixture.h"

#include <QDate>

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
        return waitUntil([&] { return condition() && !alice.sync->isBusy(); });
    }

    [[nodiscard]] std::optional<CoupleComment> aliceComment(const QString& id) const
    {
        for (const CoupleComment& comment : alice.sync->comments) {
            if (comment.id == id)
                return comment;
        }
        return std::nullopt;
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

    QString today;
    QString roomId;
    int rewritten = 0;
};

} // namespace veyra::test
