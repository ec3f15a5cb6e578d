// The whole-number conversions that the screens use for their counters.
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

} // namespace
