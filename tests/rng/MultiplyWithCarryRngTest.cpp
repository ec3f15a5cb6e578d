/*
 * Pins the generator's number sequences, its seeding and the shared RNG() instance. Expected
 * values are exact, so a change to the stepping, the scaling or the number of steps per call shows
 * up here.
 */
#include "rng/MultiplyWithCarryRng.h"
#include "rng/RNG.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<std::uint32_t> draws(std::uint32_t seed, std::uint32_t n, int count) {
    // A fresh generator per call lets the same seed replay the same steps under different bounds.
    MultiplyWithCarryRng rng;
    rng.init(seed);
    std::vector<std::uint32_t> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(rng.getRandom(n));
    }
    return values;
}

TEST(MultiplyWithCarryRng, SeedOneGivesTheKnownSequences) {
    EXPECT_EQ(draws(1, 100, 5), (std::vector<std::uint32_t>{12, 66, 57, 7, 53}));
    // The same five steps as above on a smaller scale: the second draw is 66 of 100 and 15 of 24.
    EXPECT_EQ(draws(1, 24, 5), (std::vector<std::uint32_t>{3, 15, 13, 1, 12}));
}

TEST(MultiplyWithCarryRng, BothHalvesStartAtOneAndSeedTakesWAndTwiceW) {
    MultiplyWithCarryRng rng;
    EXPECT_EQ(rng.mW(), 1u);
    EXPECT_EQ(rng.mZ(), 1u);
    rng.init(3000000000u);
    EXPECT_EQ(rng.mW(), 3000000000u);
    EXPECT_EQ(rng.mZ(), 1705032704u);       // 6e9 mod 2^32
    rng.init(MultiplyWithCarryRng::MW_MAX); // a given seed is never replaced
    EXPECT_EQ(rng.mW(), MultiplyWithCarryRng::MW_MAX);
}

TEST(MultiplyWithCarryRng, ClockSeedingAvoidsTheFixedPoints) {
    struct Case {
        std::uint64_t clockMs;
        std::uint32_t w, z;
    };
    // w is the clock's low 32 bits and z those of half the clock, halved before the cut:
    // 1700000000000 gives z 3891442688, above 2^31. A half that would be 0 or its MAX becomes 100
    // for w or 9071 for z.
    const Case cases[] = {
        {0, 100, 9071},
        {1179647999, 100, 589823999},  // low bits are MW_MAX
        {4845600766, 550633470, 9071}, // half of it is MZ_MAX
        {1700000000000, 3487918080, 3891442688},
    };
    for (const Case& c : cases) {
        MultiplyWithCarryRng rng;
        rng.initFromClock(c.clockMs);
        EXPECT_EQ(rng.mW(), c.w) << c.clockMs;
        EXPECT_EQ(rng.mZ(), c.z) << c.clockMs;
    }
}

TEST(MultiplyWithCarryRng, EveryDrawStepsOnceWhateverTheBound) {
    MultiplyWithCarryRng rng;
    rng.init(1);
    // Bounds 0 and 1 can only give 0, yet each uses up a step, so the next draw is 57 and not 12.
    EXPECT_EQ(rng.getRandom(0), 0u);
    EXPECT_EQ(rng.getRandom(1), 0u);
    EXPECT_EQ(rng.getRandom(100), 57u); // the third draw of seed 1
}

// Seed 3461292415 makes the raw 32-bit output 2^32 - 1 on its first step, where the scaling
// alone would give n itself.
TEST(MultiplyWithCarryRng, TheLargestRawValueGivesTheTopDrawNotTheBound) {
    for (const std::uint32_t n : {2u, 24u, 100u, 4294967295u}) {
        MultiplyWithCarryRng rng;
        rng.init(3461292415u);
        EXPECT_EQ(rng.getRandom(n), n - 1) << n;
    }
}

TEST(MultiplyWithCarryRng, RangeAndBooleanAreOneDrawEach) {
    MultiplyWithCarryRng ranged, plain;
    ranged.init(99);
    plain.init(99);
    for (int i = 0; i < 200; ++i) {
        // The upper end is excluded: 5 to 8 gives 5, 6 or 7. Both generators must make the same
        // number of draws in the same order to stay in step.
        const std::uint32_t value = ranged.getRandomInRange(5, 8);
        EXPECT_EQ(value, plain.getRandom(3) + 5);
        EXPECT_EQ(ranged.getRandomBoolean(), plain.getRandom(2) == 0);
    }
}

TEST(MultiplyWithCarryRng, ClockSeedDiffersFromTheUnseededState) {
    MultiplyWithCarryRng rng;
    // Seed 0 must leave neither half at zero nor both at their starting 1.
    rng.init(0);
    EXPECT_NE(rng.mW(), 0u);
    EXPECT_NE(rng.mZ(), 0u);
    EXPECT_FALSE(rng.mW() == 1u && rng.mZ() == 1u);
}

TEST(RNG, IsOneSharedInstance) {
    EXPECT_EQ(&RNG(), &RNG());
}

} // namespace
