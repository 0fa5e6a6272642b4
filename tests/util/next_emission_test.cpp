// Awaiting the next emission of a signal from a coroutine that waits again after each one, as the
// screens wait for the sync engine's busy flag: every emission resumes it once, two emissions in
// a row never reach an awaiter that is gone, and the object's end resumes it too.
#include "util/next_emission.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <memory>

using namespace veyra;

namespace {

class Pinger : public QObject {
    Q_OBJECT
signals:
    void pinged();
};

// Counts the emissions it takes until it has seen `wanted` or the pinger is gone.
QCoro::Task<void> countPings(QPointer<Pinger> pinger, int wanted, int* seen, bool* ended)
{
    while (pinger && *seen < wanted) {
        co_await nextEmission(pinger.data(), &Pinger::pinged);
        if (pinger)
            ++*seen;
    }
    *ended = true;
}

} // namespace

TEST(NextEmission, ResumesOnceForEachEmissionAndWhenTheObjectGoes)
{
    struct Case {
        const char* name;
        int emissions;
        bool destroyAfter;
        int expectedSeen;
        bool expectedEnded;
    };
    const Case cases[] = {
        {"one emission of two awaited", 1, false, 1, false},
        {"two emissions in a row, the second awaited anew", 2, false, 2, true},
        {"more emissions than awaited", 3, false, 2, true},
        {"the object goes while awaited", 1, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pinger = std::make_unique<Pinger>();
        int seen = 0;
        bool ended = false;
        QCoro::Task<void> counting = countPings(pinger.get(), 2, &seen, &ended);
        for (int i = 0; i < c.emissions; ++i)
            emit pinger->pinged();
        if (c.destroyAfter)
            pinger.reset();
        EXPECT_EQ(seen, c.expectedSeen);
        EXPECT_EQ(ended, c.expectedEnded);
        if (!ended && pinger) {
            emit pinger->pinged();
            EXPECT_TRUE(ended) << "a later emission still reaches it";
        }
    }
}

#include "next_emission_test.moc"
