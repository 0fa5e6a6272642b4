/*
 * Checks that packing an argument list and unpacking it gives the same list, including no
 * arguments, an empty one and non-ASCII text, and that malformed or oversized data yields no list.
 */
#include "runner/win32/activation.h"

#include <gtest/gtest.h>

using namespace veyra::runner;

TEST(Activation, ArgumentsSurviveTheHandOverAndBadOnesAreRefused)
{
    const std::vector<std::vector<std::string>> lists = {
        {},
        {"--open"},
        {"", "\xe8\xae\xa1\xe5\x88\x92", "two words"},
    };
    for (const auto& arguments : lists)
        EXPECT_EQ(unpackArguments(packArguments(arguments)), arguments);

    EXPECT_EQ(unpackArguments(std::string_view("open", 4)), std::nullopt) << "the last text not ended";
    EXPECT_EQ(unpackArguments(std::string(kMaxActivationBytes + 1, '\0')), std::nullopt) << "too large";
}
