#include "util/spare_buffers.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace veyra;

namespace {

// A buffer that is nothing but its capacity, in bytes.
struct Capacity {
    std::size_t operator()(std::size_t buffer) const { return buffer; }
};

} // namespace

// Kept: at most three buffers of 100 bytes or more, the largest ones; taken: the smallest that fits.
TEST(SpareBuffers, HandOutTheSmallestThatFitsAndKeepTheLargest)
{
    struct Step {
        const char* name;
        std::vector<std::size_t> given;
        std::size_t asked;
        std::optional<std::size_t> taken;
    };
    const Step steps[] = {
        {"nothing kept yet", {}, 1, std::nullopt},
        {"too small to keep", {99}, 1, std::nullopt},
        {"the smallest that fits", {400, 200, 300}, 250, 300},
        {"none fits", {}, 401, std::nullopt},
        {"a full set gives up its smallest for a larger one", {500, 600}, 100, 400},
        {"and keeps its own over a smaller one", {700, 150}, 100, 500},
        {"the last ones", {}, 0, 600},
        {"", {}, 0, 700},
        {"empty again", {}, 0, std::nullopt},
    };
    SpareBuffers<std::size_t, Capacity> spare(100, 3);
    for (const Step& step : steps) {
        for (const std::size_t buffer : step.given)
            spare.give(buffer);
        EXPECT_EQ(spare.take(step.asked), step.taken) << step.name;
    }
}
