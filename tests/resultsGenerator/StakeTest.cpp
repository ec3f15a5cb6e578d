/*
 * Checks the four shared stakes against one table of expected index, value, points flag and text.
 * Each row is compared field by field through the getters and then as the whole string from
 * toString.
 */
#include "resultsGenerator/Stake.h"

#include <gtest/gtest.h>

namespace {

TEST(Stake, SharedConstantsAndTheirText) {
    struct Case {
        const Stake& stake;
        std::uint32_t index, value;
        bool fromPoints;
        const char* text;
    };
    const Case cases[] = {
        {Stake::STAKE_BASE_50, 0, 50, false, "[Stake]:{index:0,value:50,fromPoints:false}"},
        {Stake::STAKE_BASE_100, 1, 100, false, "[Stake]:{index:1,value:100,fromPoints:false}"},
        {Stake::STAKE_TOP_100, 2, 100, true, "[Stake]:{index:2,value:100,fromPoints:true}"},
        {Stake::STAKE_TOP_200, 3, 200, true, "[Stake]:{index:3,value:200,fromPoints:true}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.stake.index(), c.index);
        EXPECT_EQ(c.stake.value(), c.value);
        EXPECT_EQ(c.stake.fromPoints(), c.fromPoints);
        EXPECT_EQ(c.stake.toString(), c.text);
    }
}

} // namespace
