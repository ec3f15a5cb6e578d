/*
 * Checks that a matrix of reels reports the end of a spin once, however many of its reels turn.
 * Each test starts some reels with spin(), advances the virtual clock and reads stopTimes, where
 * the listener added in SetUp notes the clock's time at each event. Reels that were not started do
 * not hold the event back.
 */
#include "ReelFixture.h"

#include "screen/block.h"

namespace {

using reeltest::ReelTest;
using screen::block;
using screen::setimages;

class MatrixTest : public ReelTest {
protected:
    void SetUp() override {
        // Has to run first, since the reels made next draw their starts from the seed it sets.
        ReelTest::SetUp();
        matrix = std::make_shared<block>(makeReel(), makeReel(), makeReel());
        matrix->addEventListener(block::EVENT_END_ROTATION, [this](platform::Event&) {
            stopTimes.push_back(platform::Clock::main().now());
        });
    }
    void spin(std::size_t reel, std::string curve, int steps, double seconds) {
        auto& c = controls(*matrix->wheels()[reel]);
        c.SetIcons(std::vector<std::int32_t>(25, 3));
        c.SetTransition(std::move(curve), steps, seconds);
        c.BeginRotation(0, 0, 0);
        c.setTarget(1, 2, 3);
        c.gotAnswer();
    }

    std::shared_ptr<block> matrix;
    std::vector<double> stopTimes;
};

TEST_F(MatrixTest, HoldsItsReelsLeftToRightAsChildren) {
    ASSERT_EQ(matrix->wheels().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(matrix->childAt(i), matrix->wheels()[std::size_t(i)]);
    }
    auto fromList = std::make_shared<block>(std::vector{makeReel(), makeReel()});
    EXPECT_EQ(fromList->numChildren(), 2);
}

TEST_F(MatrixTest, ThreeReelsGiveOneEventWhenTheLastStops) {
    spin(0, "easeOutBack", 40, 2.1);
    spin(1, "easeOutBack", 40, 2.4);
    spin(2, "easeOutBack", 40, 2.7);
    advance(3000);
    ASSERT_EQ(stopTimes.size(), 1u);
    // The last reel stops at 0.85 of its 2.7 s, which is 2295 ms; one frame of slack covers the
    // frame grid.
    EXPECT_NEAR(stopTimes[0], 2295, 1000.0 / 60.0);
}

TEST_F(MatrixTest, OneReelReportsAsSoonAsItStops) {
    spin(1, "WheelInOutBounce", 1, 1);
    advance(1000);
    ASSERT_EQ(stopTimes.size(), 1u);
    EXPECT_NEAR(stopTimes[0], 850, 1000.0 / 60.0);
}

TEST_F(MatrixTest, TwoReelsStoppingOnOneFrameGiveOneEvent) {
    spin(0, "WheelInOutBounce2", 33, 1.5);
    spin(2, "WheelInOutBounce2", 60, 1.5);
    // Both reels run for 1.5 s and so stop together near 1275 ms, though one travels 33 steps and
    // the other 60.
    advance(2000);
    EXPECT_EQ(stopTimes.size(), 1u);
}

TEST_F(MatrixTest, APauseOfNoStepsStillGivesOneEvent) {
    spin(0, "JI_JI", 0, 1);
    advance(1000);
    EXPECT_EQ(stopTimes.size(), 1u);
    EXPECT_EQ(matrix->wheels()[0]->state, setimages::_STABLE_);
}

} // namespace
