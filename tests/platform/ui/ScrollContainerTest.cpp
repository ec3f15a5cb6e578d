/*
 * Tests horizontal scrolling of a container by finger and by page request, with touches injected
 * into a stage and time taken from the main clock. A touch first belongs to the child under it and
 * turns into a drag once it has moved far enough, at which point the child gives up its press.
 * Page requests become movements that run on the virtual clock, and during a drag they are held
 * until the finger lifts. Positions are clamped to the content, which is four pages wide, so the
 * largest position is three page widths.
 */
#include "platform/ui/ScrollContainer.h"
#include "platform/display/Button.h"
#include "platform/display/Stage.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

class ScrollContainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::main().reset();
        container = stage->addChild(std::make_shared<ScrollContainer>(1366, 930));
        container->addChild(std::make_shared<Quad>(4 * 1366, 930)); // four pages
        // Added after the quad, so it lies on top of it and is the one that receives a touch in
        // its area.
        button =
            container->addChild(std::make_shared<Button>(Texture::solid(200, 100, 0xFFFFFFFF)));
        button->setPosition(100, 100);
        button->addEventListener(events::TRIGGERED, [this](Event&) { ++triggered; });
        container->addEventListener(events::SCROLL, [this](Event&) { ++scrolls; });
    }
    void TearDown() override { Clock::main().reset(); }

    // Created with the fixture, before SetUp runs and adds the container to it. The counters below
    // also begin at 0 for each test, since each gets a fixture of its own.
    StagePtr stage = std::make_shared<Stage>(1366, 930);
    ScrollContainerPtr container;
    ButtonPtr button;
    int triggered = 0, scrolls = 0;
};

TEST_F(ScrollContainerTest, ADragBegunOnAChildScrollsAndTheChildLetsGo) {
    EXPECT_FLOAT_EQ(container->maxHorizontalScrollPosition(), 3 * 1366);
    EXPECT_FLOAT_EQ(container->pageWidth(), 1366);
    // This point lies inside the button, which covers 100..300 by 100..200, so the press goes to
    // the button first.
    stage->injectTouch(0, TouchPhase::Began, 200, 150);
    EXPECT_EQ(button->state(), Button::State::Down);
    stage->injectTouch(0, TouchPhase::Moved, 195, 150); // under the threshold: still a press
    EXPECT_FLOAT_EQ(container->horizontalScrollPosition(), 0);
    // Now 100 from where the touch began, which is past the threshold. The button must leave its
    // down state, or lifting the finger would trigger it as well as scroll.
    stage->injectTouch(0, TouchPhase::Moved, 100, 150);
    EXPECT_EQ(button->state(), Button::State::Up);
    EXPECT_TRUE(container->isDragging());
    stage->injectTouch(0, TouchPhase::Ended, 50, 150);
    // The distance is measured from where the touch began, 200 - 50 = 150, so nothing is lost to
    // the threshold.
    EXPECT_FLOAT_EQ(container->horizontalScrollPosition(), 150);
    EXPECT_EQ(triggered, 0);
    // One event for the move to 100 and one for the lift at 50; the small move under the threshold
    // sent none.
    EXPECT_EQ(scrolls, 2);
    Clock::main().advance(2000); // it never snaps by itself
    EXPECT_FLOAT_EQ(container->horizontalScrollPosition(), 150);
    // The button scrolled along: it now lies at stage x -50..150.
    stage->tap(100, 150);
    EXPECT_EQ(triggered, 1);
    EXPECT_FLOAT_EQ(container->horizontalScrollPosition(), 150);
}

TEST_F(ScrollContainerTest, ScrollingIsClampedToTheContent) {
    // The three cases lie below, inside and above the range 0..4098.
    const std::pair<float, float> cases[] = {{-50, 0}, {2000, 2000}, {99999, 3 * 1366}};
    for (auto [asked, expected] : cases) {
        container->setHorizontalScrollPosition(asked);
        EXPECT_FLOAT_EQ(container->horizontalScrollPosition(), expected) << asked;
    }
    container->setHorizontalScrollPosition(0);
    // This asks for a position of -500, which the clamp turns into 0.
    stage->drag(100, 500, 600, 500); // dragging right from the first page
    EXPECT_FLOAT_EQ(container->horizontalScrollPosition(), 0);
}

TEST_F(ScrollContainerTest, ScrollsToAPageOverTheGivenTimeOnTheVirtualClock) {
    container->setHorizontalScrollPosition(300);
    container->scrollToPageIndex(1, 1.0);
    container->scrollToPageIndex(2, 1.0); // the last request of the frame counts
    Clock::main().advance(500);
    const float halfway = container->horizontalScrollPosition();
    EXPECT_GT(halfway, 300);
    EXPECT_LT(halfway, 2 * 1366);
    // Time tells the difference: 500 + 520 ms covers the original second, whereas a movement
    // restarted here would still be under way at the check below.
    container->scrollToPageIndex(2, 1.0); // already heading there: no restart
    Clock::main().advance(520);
    EXPECT_FLOAT_EQ(container->horizontalScrollPosition(), 2 * 1366);
    EXPECT_FALSE(container->isScrolling());
    const int before = scrolls;
    container->scrollToPageIndex(2, 1.0); // already there
    EXPECT_FALSE(container->isScrolling());
    // With a duration of 0 the position changes inside the call, without the clock being advanced.
    container->scrollToPageIndex(9, 0); // beyond the content: the last page, at once
    EXPECT_FLOAT_EQ(container->horizontalScrollPosition(), 3 * 1366);
    // The single event belongs to the jump to the last page; the request for the page already
    // shown sent nothing.
    EXPECT_EQ(scrolls, before + 1);
}

TEST_F(ScrollContainerTest, RequestsRepeatedEveryFrameDoNotRestartTheMovement) {
    container->setHorizontalScrollPosition(1500);
    // A snap check that asks for page 1 and then page 2 on every frame: page 2 counts.
    Clock::main().addFrameHook([this](double) {
        container->scrollToPageIndex(1, 1.0);
        container->scrollToPageIndex(2, 1.0);
    });
    Clock::main().advance(1100);
    EXPECT_FLOAT_EQ(container->horizontalScrollPosition(), 2 * 1366);
    EXPECT_FALSE(container->isScrolling());
}

TEST_F(ScrollContainerTest, APageRequestDuringADragWaitsForTheFingerToLift) {
    stage->injectTouch(0, TouchPhase::Began, 800, 500);
    stage->injectTouch(0, TouchPhase::Moved, 600, 500);
    container->scrollToPageIndex(1, 0.5);
    Clock::main().advance(600);
    // The finger has pulled the content by 800 - 600 = 200. The request stays pending although
    // more than its 0.5 s has passed, since the finger still holds the content.
    EXPECT_FLOAT_EQ(container->horizontalScrollPosition(), 200);
    stage->injectTouch(0, TouchPhase::Ended, 600, 500);
    // The held movement starts at the lift and takes its own 0.5 s from there.
    Clock::main().advance(600);
    EXPECT_FLOAT_EQ(container->horizontalScrollPosition(), 1366);
}

TEST_F(ScrollContainerTest, AFingerMovingOnDropsAPageRequestHeldForTheLift) {
    struct Case {
        const char* what;
        float askedAt, liftedAt; // finger x, from a touch begun at 800
        float settles;
    };
    // In the first case the content goes from 200 to 50 after the request, which drops it, and the
    // content rests at 50. In the second the finger moves from 900 to 950 while the content is
    // already stopped at 0, so nothing scrolls, the request survives and page 1 is reached.
    const Case cases[] = {
        {"the content moved on", 600, 750, 50},
        {"a move the content cannot follow, at its left end", 900, 950, 1366},
    };
    for (const auto& c : cases) {
        container->setHorizontalScrollPosition(0);
        stage->injectTouch(0, TouchPhase::Began, 800, 500);
        stage->injectTouch(0, TouchPhase::Moved, c.askedAt, 500);
        container->scrollToPageIndex(1, 0.5);
        stage->injectTouch(0, TouchPhase::Moved, c.liftedAt, 500);
        stage->injectTouch(0, TouchPhase::Ended, c.liftedAt, 500);
        Clock::main().advance(600);
        EXPECT_FLOAT_EQ(container->horizontalScrollPosition(), c.settles) << c.what;
    }
}

} // namespace
