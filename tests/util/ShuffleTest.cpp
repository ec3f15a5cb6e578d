/*
 * Checks that the shuffle turns a list into one single cycle and that it asks the generator for
 * exactly the expected draws. The lists start as 0, 1, 2 and so on, so the shuffled list can be
 * read as a map from place to place. ScriptedRng logs the bound of each draw once startLog is
 * called.
 */
#include "util/Shuffle.h"

#include "resultsGenerator/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <vector>

namespace {

using enginetest::ScriptedRng;

std::vector<std::uint32_t> iota(std::uint32_t length) {
    std::vector<std::uint32_t> v(length);
    std::iota(v.begin(), v.end(), 0u);
    return v;
}

// Following v from place 0 visits every place before coming back.
bool isOneCycle(const std::vector<std::uint32_t>& v) {
    // The limit on steps ends a walk caught in a loop without place 0. {1, 2, 0} returns after
    // three steps and passes; {1, 0, 2} returns after two and fails. The list must not be empty,
    // as v[0] is read first.
    std::size_t steps = 0;
    std::uint32_t place = 0;
    do {
        place = v[place];
        ++steps;
    } while (place != 0 && steps <= v.size());
    return steps == v.size();
}

TEST(Shuffle, TwoEntriesAlwaysSwap) {
    ScriptedRng rng;
    rng.init(5);
    std::vector<std::uint32_t> v{0, 1};
    Shuffle::sattoloShuffle(v, rng);
    EXPECT_EQ(v, (std::vector<std::uint32_t>{1, 0}));
}

TEST(Shuffle, ThreeEntriesGiveOnlyTheTwoRotations) {
    std::set<std::vector<std::uint32_t>> seen;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        ScriptedRng rng;
        rng.init(seed);
        std::vector<std::uint32_t> v{0, 1, 2};
        Shuffle::sattoloShuffle(v, rng);
        seen.insert(v);
    }
    // Of the six orders of three entries just these two are single cycles; equality also demands
    // that both turn up within the 200 seeds.
    EXPECT_EQ(seen, (std::set<std::vector<std::uint32_t>>{{1, 2, 0}, {2, 0, 1}}));
}

TEST(Shuffle, LongListsBecomeOneCycleWithOneDrawPerPlace) {
    for (const std::uint32_t length : {4u, 75u, 2900u}) {
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            ScriptedRng rng;
            rng.init(seed);
            rng.startLog();
            std::vector<std::uint32_t> v = iota(length);
            Shuffle::sattoloShuffle(v, rng);
            EXPECT_TRUE(isOneCycle(v)) << length << " seed " << seed;
            // Length 4 expects the bounds 3, 2, 1.
            std::vector<std::uint32_t> bounds(length - 1);
            std::iota(bounds.rbegin(), bounds.rend(), 1u); // L - 1 down to 1
            EXPECT_EQ(rng.bounds(), bounds);
        }
    }
}

TEST(Shuffle, EmptyAndSingleListsDrawNothing) {
    for (const std::uint32_t length : {0u, 1u}) {
        ScriptedRng rng;
        rng.startLog();
        std::vector<std::uint32_t> v = iota(length);
        Shuffle::sattoloShuffle(v, rng);
        EXPECT_EQ(v, iota(length));
        EXPECT_TRUE(rng.bounds().empty());
    }
}

} // namespace
