/*
 * Drives movie clips by advancing the main clock by hand and checks which frame they show, when
 * they report COMPLETE and when they next need the clock. A clip moves only after it has been
 * added to the clock's juggler, so the tests add it first and then advance. The clock is shared by
 * the process, so the fixture resets it around each test, and the table test does so before each
 * case as well.
 */
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

class MovieClipTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::main().reset(); }
    void TearDown() override { Clock::main().reset(); }

    // Four frames at 10 fps (one cycle = 400 ms); the first is 101 x 75.
    MovieClipPtr makeClip() {
        // The later frames are smaller on purpose, so that a clip taking its size from the current
        // frame would be caught.
        std::vector<TexturePtr> frames{Texture::solid(101, 75, 0xFFFFFFFF, "f0")};
        for (int i = 1; i < 4; ++i)
            frames.push_back(Texture::solid(60, 40, 0xFFFFFFFF, std::to_string(i)));
        auto clip = std::make_shared<MovieClip>(frames, 10);
        // The clip owns this listener, so it captures a raw pointer; a shared one would keep the
        // clip alive for good.
        clip->addEventListener(events::COMPLETE, [this, raw = clip.get()](Event&) {
            completes.push_back({Clock::main().now(), raw->currentFrame()});
        });
        return clip;
    }
    // Each entry holds the clock time in milliseconds and the frame shown when COMPLETE was sent.
    std::vector<std::pair<double, int>> completes;
};

TEST_F(MovieClipTest, TakesTheSizeOfItsFirstFrameAndStartsPlayingAndLooping) {
    auto clip = makeClip();
    EXPECT_FLOAT_EQ(clip->width(), 101);
    EXPECT_FLOAT_EQ(clip->height(), 75);
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_TRUE(clip->loop());
    EXPECT_EQ(clip->numFrames(), 4);
    clip->setWidth(202);
    Clock::main().juggler().add(clip);
    // At 10 fps a frame lasts 100 ms, so 150 ms ends halfway through frame 1.
    Clock::main().advance(150);
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_FLOAT_EQ(clip->width(), 202); // every frame in the first frame's box
}

TEST_F(MovieClipTest, CompletesEveryCycleAndLoops) {
    auto clip = makeClip();
    Clock::main().juggler().add(clip);
    Clock::main().advance(1000);
    // Cycles end at 400 and 800 ms, and the third would end only at 1200. The 200 ms left over
    // after the second put the clip on frame 2.
    ASSERT_EQ(completes.size(), 2u);
    EXPECT_NEAR(completes[0].first, 400, 17); // within the frame that crosses the end
    EXPECT_NEAR(completes[1].first, 800, 17);
    EXPECT_EQ(completes[0].second, 3); // dispatched on the last frame
    EXPECT_EQ(clip->currentFrame(), 2);
}

TEST_F(MovieClipTest, WithLoopOffItStaysOnItsLastFrame) {
    auto clip = makeClip();
    clip->setLoop(false);
    Clock::main().juggler().add(clip);
    Clock::main().advance(1000);
    EXPECT_EQ(completes.size(), 1u);
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_FALSE(clip->isPlaying());
    clip->play(); // a finished clip that does not loop stays put
    Clock::main().advance(500);
    EXPECT_EQ(clip->currentFrame(), 3);
    EXPECT_EQ(completes.size(), 1u);
    // Turning looping on restarts a finished clip without a call to play(): 400 ms later it has
    // completed a second cycle.
    clip->setLoop(true); // looping on again: from the first frame
    EXPECT_EQ(clip->currentFrame(), 0);
    Clock::main().advance(400);
    EXPECT_EQ(completes.size(), 2u);
}

TEST_F(MovieClipTest, MovesOnlyWhileASchedulerHoldsItAndNotWhenStopped) {
    auto clip = makeClip();
    // Time that passes before the clip joins the juggler is not made up later: the next 250 ms
    // alone take it to frame 2.
    Clock::main().advance(250);
    EXPECT_EQ(clip->currentFrame(), 0);
    Clock::main().juggler().add(clip);
    clip->setVisible(false); // hidden clips move on all the same
    Clock::main().advance(250);
    EXPECT_EQ(clip->currentFrame(), 2);
    // pause() keeps the current frame, whereas stop() also goes back to the first.
    clip->pause();
    Clock::main().advance(250);
    EXPECT_EQ(clip->currentFrame(), 2);
    clip->stop();
    EXPECT_EQ(clip->currentFrame(), 0);
    EXPECT_FALSE(clip->isPlaying());
}

// What makes a clip held by the scheduler due: the next change of picture while it shows on the
// stage, the end of its cycle while something listens for it, nothing otherwise.
TEST_F(MovieClipTest, IsDueOnlyWhileItShowsOnTheStageOrItsEndIsAwaited) {
    struct Case {
        const char* what;
        std::function<void(Sprite& holder, MovieClip& clip)> change;
        double dueInMs; // from 150 ms into the cycle, on frame 1
    };
    // At 150 ms the next picture is 50 ms away and the end of the cycle 400 - 150 = 250 ms.
    // Jumping to frame 3 starts that frame afresh, so its whole 100 ms remain. In the last row 150
    // + 300 = 450 ms is past the end, so a clip that does not loop has finished.
    const Case cases[] = {
        {"shown on the stage: the next picture", [](Sprite&, MovieClip&) {}, 50},
        {"hidden", [](Sprite&, MovieClip& c) { c.setVisible(false); }, NEVER_DUE},
        {"in a hidden container", [](Sprite& h, MovieClip&) { h.setVisible(false); }, NEVER_DUE},
        {"transparent", [](Sprite&, MovieClip& c) { c.setAlpha(0); }, NEVER_DUE},
        {"off the stage's area", [](Sprite& h, MovieClip&) { h.setY(-930); }, NEVER_DUE},
        {"partly on the stage", [](Sprite& h, MovieClip&) { h.setX(1300); }, 50},
        {"not on a stage", [](Sprite& h, MovieClip&) { h.removeFromParent(); }, NEVER_DUE},
        {"paused", [](Sprite&, MovieClip& c) { c.pause(); }, NEVER_DUE},
        {"hidden, its end awaited",
         [](Sprite&, MovieClip& c) {
             c.setVisible(false);
             c.addEventListener(events::COMPLETE, [](Event&) {});
         },
         250},
        {"on its last picture, looping: back to the first",
         [](Sprite&, MovieClip& c) { c.setCurrentFrame(3); }, 100},
        {"done, not looping",
         [](Sprite&, MovieClip& c) {
             c.setLoop(false);
             Clock::main().advance(300);
         },
         NEVER_DUE},
    };
    for (const auto& c : cases) {
        // The reset gives every case the same starting time and keeps the previous case out of
        // nextDue().
        Clock::main().reset();
        auto stage = std::make_shared<Stage>(1366, 930);
        auto holder = stage->addChild(std::make_shared<Sprite>());
        std::vector<TexturePtr> frames;
        for (int i = 0; i < 4; ++i)
            frames.push_back(Texture::solid(100, 100, 0xFFFFFFFF, std::to_string(i)));
        // The clip is built here rather than with makeClip(), whose COMPLETE listener would make
        // the end of the cycle due in every case.
        auto clip = holder->addChild(std::make_shared<MovieClip>(frames, 10));
        Clock::main().juggler().add(clip);
        Clock::main().advance(150);
        c.change(*holder, *clip);
        // NEVER_DUE marks a point in time, not a delay, so it is compared with nextDue() directly,
        // before any subtraction of the current time.
        if (c.dueInMs == NEVER_DUE)
            EXPECT_EQ(Clock::main().nextDue(), NEVER_DUE) << c.what;
        else
            EXPECT_NEAR(Clock::main().nextDue() - Clock::main().now(), c.dueInMs, 1e-6) << c.what;
    }
}

} // namespace
