// The whole-number conversions that the screens use for their counters, and the save of their
// settled counters.
#include "screen/ScreenSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ScreenSupport, CountersConvertToWholeNumbersWithinTheirRange) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr auto i32max = std::numeric_limits<std::int32_t>::max();
    constexpr auto i32min = std::numeric_limits<std::int32_t>::min();
    struct Case {
        double value;
        std::int32_t as32;
        std::int64_t as64;
        const char* text;
    };
    for (const auto& c : {
             Case{10000, 10000, 10000, "10000"},
             Case{-50, -50, -50, "-50"},
             Case{12.9, 12, 12, "12"},
             Case{-12.9, -12, -12, "-12"},
             Case{5e9, i32max, 5'000'000'000, "5000000000"},
             Case{-5e9, i32min, -5'000'000'000, "-5000000000"},
             Case{1e300, i32max, 9'200'000'000'000'000'000, ""},
             Case{nan, 0, 0, "0"},
             Case{inf, i32max, 9'200'000'000'000'000'000, "0"},
         }) {
        EXPECT_EQ(screen::wholeInt32(c.value), c.as32) << c.value;
        EXPECT_EQ(screen::wholeInt64(c.value), c.as64) << c.value;
        if (*c.text) {
            EXPECT_EQ(screen::wholeText(c.value), c.text) << c.value;
        }
    }
    EXPECT_EQ(screen::addCounters(i32max - 5, 100), i32max);
}

// Each step after which the counters settle saves them, but a step run inside another (a payment
// inside the end of a spin) leaves the one write to the outermost, and a flush before a hand-over
// writes at once without a second write at the step's end.
TEST(ScreenSupport, SettleStepsWriteOncePerOutermostStep) {
    int writes = 0;
    screen::SettleSteps steps([&] { ++writes; });
    steps.flush();
    EXPECT_EQ(writes, 0) << "nothing to flush outside a step";
    {
        const auto spinEnd = steps.step();
        { const auto payment = steps.step(); }
        { const auto transfer = steps.step(); }
        EXPECT_EQ(writes, 0) << "inner steps leave the write to the outermost";
    }
    EXPECT_EQ(writes, 1);
    {
        const auto spinEnd = steps.step();
        steps.flush(); // the hand-over
        EXPECT_EQ(writes, 2);
    }
    EXPECT_EQ(writes, 2) << "flushed already";
    {
        const auto spinEnd = steps.step();
        steps.flush();
        const auto later = steps.step(); // settles something after the hand-over
    }
    EXPECT_EQ(writes, 4);
}

} // namespace
