/*
 * Checks how a reel is built and what it exposes while at rest: its random start, its size and
 * window, the shortest picture list it accepts and its picture lookup. The start is drawn from the
 * shared generator, so a test that needs a certain start looks for a seed that yields it and seeds
 * again before making the reel.
 */
#include "ReelFixture.h"

#include <set>
#include <stdexcept>

namespace {

using reeltest::ReelTest;
using screen::setimages;
using screen::UniformRandom;

// A seed whose first draw of randomNumber(0, 22) gives `start`.
std::uint64_t seedStartingAt(int start) {
    // Runs without end if `start` is outside 0 to 22. The search leaves the generator one draw
    // past the seed found, so the caller has to seed again with the result.
    for (std::uint64_t seed = 0;; ++seed) {
        UniformRandom::seed(seed);
        if (setimages::randomNumber(0, 22) == start) {
            return seed;
        }
    }
}

TEST_F(ReelTest, RandomNumberStaysWithinItsBoundsAndReachesBoth) {
    std::set<double> seen;
    for (int i = 0; i < 5000; ++i) {
        seen.insert(setimages::randomNumber(0, 22));
    }
    // All 23 whole numbers from 0 to 22 must turn up; the seed fixed in SetUp makes the 5000 draws
    // the same on every run.
    EXPECT_EQ(seen.size(), 23u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 22);
    for (int i = 0; i < 200; ++i) {
        const double v = setimages::randomNumber(20, 32);
        EXPECT_GE(v, 20);
        EXPECT_LE(v, 32);
        EXPECT_EQ(v, std::floor(v));
    }
}

TEST_F(ReelTest, ANewReelShowsThreeConsecutivePicturesFromItsStart) {
    for (int start : {0, 11, 22}) {
        SCOPED_TRACE(start);
        UniformRandom::seed(seedStartingAt(start));
        auto reel = makeReel();
        EXPECT_EQ(values(*reel), (std::vector<int>{start, start + 1, start + 2}));
        EXPECT_EQ(shown(*reel), values(*reel));
        EXPECT_EQ(rowYs(*reel), (std::vector<float>{0, 200, 400}));
        EXPECT_EQ(reel->state, setimages::_STABLE_);
    }
}

TEST_F(ReelTest, TheReelTakesItsStepAndWindowFromItsPictures) {
    auto reel = makeReel();
    EXPECT_EQ(reel->icon_height(), 200);
    EXPECT_EQ(reel->icon_width(), 250);
    EXPECT_EQ(reel->offy(), 0);
    ASSERT_TRUE(reel->mask().has_value());
    // Three rows of 200 make the window 600 high.
    EXPECT_EQ(*reel->mask(), (platform::Rect{0, 0, 250, 600}));
}

TEST_F(ReelTest, TheWindowHidesWhatLiesAboveAndBelowTheRows) {
    auto reel = makeReel();
    const auto before = reel->bounds();
    auto above = std::make_shared<platform::Image>(reeltest::pictures(1)[0]);
    above->setY(-200);
    reel->addChild(above);
    auto below = std::make_shared<platform::Image>(reeltest::pictures(1)[0]);
    below->setY(600);
    reel->addChild(below);
    EXPECT_EQ(reel->bounds(), before);
    // Both points lie inside the added pictures, so it is the window that keeps them from being
    // hit.
    EXPECT_EQ(reel->hitTest({10, -10}), nullptr);
    EXPECT_EQ(reel->hitTest({10, 610}), nullptr);
}

TEST_F(ReelTest, AListTooShortToStartTheReelIsRefused) {
    // The highest start is 22 and shows pictures 22, 23 and 24, so a list needs at least 25.
    EXPECT_THROW(setimages(3, reeltest::pictures(24), 0), std::invalid_argument);
    EXPECT_NO_THROW(setimages(3, reeltest::pictures(25), 0));
}

TEST_F(ReelTest, PictureLookupOutsideTheListGivesNothing) {
    auto reel = makeReel();
    EXPECT_EQ(reel->picture(-1), nullptr);
    EXPECT_EQ(reel->picture(26), nullptr);
    EXPECT_EQ(reel->picture(25), reel->icons[25]);
}

} // namespace
