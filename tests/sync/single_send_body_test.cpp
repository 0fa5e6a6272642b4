#include "sync/single_send_body.h"
#include "util/spare_byte_arrays.h"

#include <gtest/gtest.h>

using namespace veyra;

// Read in steps that end inside pieces and across them, empty pieces among them, the body is
// its pieces one after the other; once reading has begun it never rewinds.
TEST(SingleSendBody, ReadsItsPiecesInOrderAndNeverRewinds)
{
    const QByteArrayList pieces{"{\"appKey\":\"k\",\"snapshotGz\":\"", "", QByteArray(1000, 'x') + "end", "\"}"};
    for (const qint64 step : {1, 7, 29, 4096}) {
        SingleSendBody body(pieces);
        EXPECT_EQ(body.size(), pieces.join().size()) << step;
        QByteArray read;
        while (!body.atEnd())
            read += body.read(step);
        EXPECT_EQ(read, pieces.join()) << step;
        EXPECT_FALSE(body.seek(0)) << step;
        EXPECT_FALSE(body.reset()) << step;
    }
}

// A large piece serves the next large text once the body is gone; one still held elsewhere does not.
TEST(SingleSendBody, GivesItsLargePiecesBackWhenGone)
{
    constexpr qsizetype large = qsizetype(16) << 20; // larger than the texts other tests leave there
    QByteArray held(large, 'h');
    QByteArray sent(large, 's');
    const char* const sentBytes = sent.constData();
    QByteArrayList pieces{"{", held, std::move(sent), "}"};
    delete new SingleSendBody(std::move(pieces));
    const QByteArray next = spareTexts().take(large);
    EXPECT_EQ(next.constData(), sentBytes);
    EXPECT_TRUE(next.isEmpty());
    EXPECT_NE(spareTexts().take(large).constData(), held.constData());
}
