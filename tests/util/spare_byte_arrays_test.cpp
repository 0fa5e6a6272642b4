#include "util/spare_byte_arrays.h"

#include <gtest/gtest.h>

using namespace veyra;

// A kept array is handed out empty, and only for a text that takes at least half of it; one that
// someone else still holds is not kept.
TEST(SpareByteArrays, HandOutKeptArraysEmptyAndOnlyForTextsTheySuit)
{
    SpareByteArrays spare(1000, 2);
    QByteArray used(4000, 'u');
    const char* const usedBytes = used.constData();
    spare.give(std::move(used));
    // Holds the array it was given back while shared, so that no fresh one can take its address.
    QByteArray stillHeld;

    struct Ask {
        const char* name;
        qsizetype bytes;
        bool kept;
    };
    const Ask asks[] = {
        {"below the smallest kept", 999, false},
        {"less than half of it", 1999, false},
        {"half of it", 2000, true},
    };
    for (const Ask& ask : asks) {
        QByteArray taken = spare.take(ask.bytes);
        EXPECT_TRUE(taken.isEmpty()) << ask.name;
        EXPECT_GE(taken.capacity(), ask.bytes) << ask.name;
        EXPECT_EQ(taken.constData() == usedBytes, ask.kept) << ask.name;
        if (ask.kept) {
            stillHeld = taken;
            spare.give(std::move(taken));
        }
    }
    EXPECT_NE(spare.take(2000).constData(), usedBytes);
}
