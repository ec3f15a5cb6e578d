/*
 * Opens the help on a headless stage, moves its container by code or by touch, lets simulated time
 * pass and reads where the container came to rest. The rule behind most numbers is that a position
 * up to 100 stays as it is, while a larger one goes to a page, with the switch to the next page
 * lying 50 past a multiple of the page width. Motion needs the clock, so the tests advance it
 * before they read a settled position.
 */
#include "objects/HelpHost.h"

#include "assets/Assets.h"
#include "platform/assets/AssetLoader.h"
#include "platform/time/Clock.h"
#include "platform/ui/ScrollContainer.h"
#include "support/Headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace {

using objects::HelpHost;

// The page width handed to the host, and also the step between the resting positions expected
// below: 0, 1366, 2732 and 4098.
constexpr float kPage = 1366;

// The few assets the host takes from its screen's loader.
std::shared_ptr<platform::AssetLoader> loadedHostAssets() {
    std::vector<platform::EmbeddedAsset> wanted;
    for (const auto& asset : Assets::all()) {
        if (asset.key == "newexit" || asset.key == "In1s" || asset.key == "pins") {
            wanted.push_back(asset);
        }
    }
    auto loader = std::make_shared<platform::AssetLoader>();
    loader->enqueue(wanted);
    loader->loadQueue([](double) {});
    // Loading goes on as the clock runs, so the loader joins the main juggler and the clock is
    // stepped frame by frame until the loader is done. The clock may therefore have moved before a
    // test body starts, so times are compared with a reading taken inside the test.
    platform::Clock::main().juggler().add(loader);
    while (!loader->finished()) {
        platform::Clock::main().advance(platform::Clock::main().frameMs());
    }
    return loader;
}

class HelpHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless.stage().addChild(screen);
        screen->addChild(std::make_shared<platform::Quad>(1366, 930, 0x203040));
        host = std::make_unique<HelpHost>(*screen, loadedHostAssets(), kPage);
    }
    // The host was built on a reference to the screen, so it goes first, while screen and stage
    // still exist.
    void TearDown() override { host.reset(); }

    // Leaves the container at `s` and lets the snap check run its course.
    float settleFrom(float s) {
        host->containeru->setHorizontalScrollPosition(s);
        // Leaves time for both the check, which runs in the next frame, and the page scroll it may
        // start.
        headless.advance(1500);
        return host->containeru->horizontalScrollPosition();
    }

    // Members are built in this order and destroyed in reverse, so the headless environment
    // outlives the screen and the host.
    harness::Headless headless;
    std::shared_ptr<platform::Sprite> screen = std::make_shared<platform::Sprite>();
    std::unique_ptr<HelpHost> host;
};

TEST_F(HelpHostTest, OpeningLaysContainerAndExitButtonAboveTheScreen) {
    // The screen already holds its background, so the help's objects are found by counting from
    // here: the container at `before`, the exit button on top of it.
    const int before = screen->numChildren();
    const double opened = headless.now();
    host->informer();
    ASSERT_EQ(screen->numChildren(), before + 2);
    EXPECT_EQ(screen->childAt(before), host->containeru);
    EXPECT_EQ(screen->childAt(before + 1), host->exitinfo);
    EXPECT_EQ(host->containeru->childAt(0), host->infoimages);
    EXPECT_EQ(host->containeru->horizontalScrollPosition(), 0);
    EXPECT_EQ(host->exitinfo->x(), 2);
    EXPECT_EQ(host->exitinfo->y(), 2);
    EXPECT_EQ(host->exitinfo->width(), 120);
    EXPECT_EQ(host->exitinfo->height(), 100);

    // The cue is scheduled, not played at once: nothing is logged until the clock moves, and the
    // entry then carries its due time, 1 ms after opening, not the end of the 16.7 ms frame.
    EXPECT_TRUE(headless.sounds().empty());
    headless.advance(1000.0 / 60.0);
    ASSERT_EQ(headless.sounds().size(), 1u);
    EXPECT_EQ(headless.sounds()[0], (platform::SoundLogEntry{"In1s", 1, 1, opened + 1}));
}

TEST_F(HelpHostTest, EachScrollPositionSnapsToItsPage) {
    struct Case {
        float s;
        float settles;
    };
    // The pairs sit on both sides of each switch: 100 stays but 101 goes to page 1, 1366 + 50 =
    // 1416 still goes to page 1 but 1417 to page 2, and 2732 + 50 = 2782 to page 2 but 2783 to
    // page 3.
    const Case cases[] = {
        {0, 0},
        {100, 100},
        {101, kPage},
        {1000, kPage},
        {1416, kPage},
        {1417, 2 * kPage},
        {2000, 2 * kPage},
        {2782, 2 * kPage},
        {2783, 3 * kPage},
        {3500, 3 * kPage},
    };
    // One opening serves all cases, so each position is set from where the previous case settled.
    host->informer();
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(settleFrom(c.s), c.settles) << "from " << c.s;
    }
}

// The finger's drag moves the panel freely; the snap waits for the finger to lift and then
// follows the same thresholds as a position set by any other means.
TEST_F(HelpHostTest, ADragSnapsOnceTheFingerLiftsPastAThreshold) {
    struct Case {
        int fromPage;
        float dragged; // to the left: the scroll position grows by this much
        float settles;
    };
    // Page start plus drag gives the position judged on release. From page 2, 2732 - 1316 = 1416
    // goes back to page 1, while 2732 - 1315 = 1417 returns to page 2. From page 1, 1366 - 1266 =
    // 100 and 1366 - 1267 = 99 are both low enough to stay unsnapped.
    const Case cases[] = {
        {0, 100, 100},     {0, 101, kPage},       {1, 50, kPage},        {1, 51, 2 * kPage},
        {2, -1316, kPage}, {2, -1315, 2 * kPage}, {3, -1316, 2 * kPage}, {3, -1315, 3 * kPage},
        {1, -1266, 100},   {1, -1267, 99},
    };
    for (const auto& c : cases) {
        host->informer();
        // A duration of 0 makes this a jump, so the start position can be read on the next line
        // without advancing the clock.
        host->containeru->scrollToPageIndex(c.fromPage, 0);
        const float start = host->containeru->horizontalScrollPosition();
        headless.stage().injectTouch(1, platform::TouchPhase::Began, 1000, 500);
        for (int step = 1; step <= 4; ++step) {
            // The finger moves against the scroll: a drag of 100 takes it from x = 1000 to 900. A
            // negative drag moves it right, for -1316 as far as x = 2316.
            headless.stage().injectTouch(1, platform::TouchPhase::Moved,
                                         1000 - c.dragged * float(step) / 4, 500);
            headless.advance(1000.0 / 60.0);
        }
        headless.advance(500); // held by the finger: nothing snaps meanwhile
        EXPECT_FLOAT_EQ(host->containeru->horizontalScrollPosition(), start + c.dragged)
            << "page " << c.fromPage << " dragged " << c.dragged;
        headless.stage().injectTouch(1, platform::TouchPhase::Ended, 1000 - c.dragged, 500);
        headless.advance(1500);
        EXPECT_FLOAT_EQ(host->containeru->horizontalScrollPosition(), c.settles)
            << "page " << c.fromPage << " dragged " << c.dragged;
        // Closing lets the next case open a new help that starts at position 0.
        host->exitinfonow();
    }
}

// The snap check runs in the first frame after a change and the page scroll it asks for moves
// from the second, whether the change came from the host's own code or from a finger.
TEST_F(HelpHostTest, TheSnapMovesFromTheSecondFrameAfterAChange) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Both changes end at 500, which lies between 100 and 1416, so the snap heads up to 1366 and
    // any value above 500 proves that it has begun.
    const Case cases[] = {
        {"position set", [this] { host->containeru->setHorizontalScrollPosition(500); }},
        {"drag ended between two frames", [this] { headless.drag(1000, 500, 500, 500); }},
    };
    for (const auto& c : cases) {
        host->informer();
        c.change();
        headless.advance(1000.0 / 60.0);
        EXPECT_EQ(host->containeru->horizontalScrollPosition(), 500) << c.what;
        headless.advance(1000.0 / 60.0);
        EXPECT_GT(host->containeru->horizontalScrollPosition(), 500) << c.what;
        host->exitinfonow();
    }
}

// Nothing moves and nothing is due while the open help rests, so the app's loop can sleep.
TEST_F(HelpHostTest, TheOpenHelpAtRestWantsNoFrames) {
    struct Case {
        const char* what;
        std::function<void()> then;
    };
    // The drag of 50 stays below the threshold and rests off any page, while the one of 200 goes
    // on to page 1, so rest is checked both with and without a snap.
    const Case cases[] = {
        {"just opened", [] {}},
        {"snapped to a page", [this] { settleFrom(1000); }},
        {"left where a drag put it",
         [this] {
             headless.drag(1000, 500, 950, 500);
             headless.advance(1500);
         }},
        {"dragged to a page", [this] { headless.drag(1000, 500, 800, 500); }},
    };
    // The clock reports infinity as its next due time when nothing is scheduled; a forgotten timer
    // would give a finite one.
    const double nothing = std::numeric_limits<double>::infinity();
    for (const auto& c : cases) {
        host->informer();
        headless.advance(100); // the opening cue
        c.then();
        headless.advance(1500);
        EXPECT_FALSE(headless.stage().wantsEnterFrame()) << c.what;
        EXPECT_EQ(platform::Clock::main().nextDue(), nothing) << c.what;
        host->exitinfonow();
    }
}

TEST_F(HelpHostTest, ThresholdsFollowThePageWidthOfTheHost) {
    // With a page width of 1400 the second threshold lies at 1450, not at 1416.
    host = std::make_unique<HelpHost>(*screen, loadedHostAssets(), 1400);
    host->informer();
    // Only the thresholds move with the host's width. The resting places remain multiples of 1366,
    // because 1430 is under 1400 + 50 and settles at 1366, while 1451 settles at 2732.
    EXPECT_FLOAT_EQ(settleFrom(1430), kPage);
    EXPECT_FLOAT_EQ(settleFrom(1451), 2 * kPage);
}

TEST_F(HelpHostTest, TheExitButtonClosesAndReleasesTheHelp) {
    host->informer();
    // Weak pointers keep nothing alive, so they expire only if neither the host nor the display
    // tree still holds the objects after closing.
    std::weak_ptr<platform::DisplayObject> panel = host->infoimages;
    std::weak_ptr<platform::DisplayObject> container = host->containeru;
    std::weak_ptr<platform::DisplayObject> exit = host->exitinfo;
    const int open = screen->numChildren();

    // The centre of the button: 2 + 120 / 2 = 62 and 2 + 100 / 2 = 52.
    headless.tap(62, 52); // the exit button's own touch handler closes the help
    EXPECT_FALSE(host->isOpen());
    EXPECT_EQ(screen->numChildren(), open - 2);
    EXPECT_TRUE(panel.expired());
    EXPECT_TRUE(container.expired());
    EXPECT_TRUE(exit.expired());
    EXPECT_EQ(headless.soundKeys().back(), "pins");
    headless.advance(100); // no per-frame check is left behind
}

TEST_F(HelpHostTest, ReopeningStartsOnTheFirstPageWithANewPanel) {
    host->informer();
    // 3000 is past 2782, so the first help is left on page 3, and a position carried over would
    // show after reopening.
    settleFrom(3000);
    std::weak_ptr<platform::DisplayObject> first = host->infoimages;
    host->exitinfonow();
    host->informer();
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(host->containeru->horizontalScrollPosition(), 0);
    headless.advance(1500);
    EXPECT_EQ(host->containeru->horizontalScrollPosition(), 0);
}

TEST_F(HelpHostTest, TheContainerTakesTheTouchesMeantForTheScreen) {
    int touched = 0;
    auto button = std::make_shared<platform::Button>(platform::Texture::solid(200, 100, ~0u));
    button->setPosition(600, 400);
    button->addEventListener(platform::events::TRIGGERED, [&](platform::Event&) { ++touched; });
    screen->addChild(button);
    host->informer();
    // The centre of the 200 x 100 button at (600, 400). The same tap is repeated after closing, to
    // show that it was the open help that kept it from the button.
    headless.tap(700, 450);
    EXPECT_EQ(touched, 0);
    host->exitinfonow();
    headless.tap(700, 450);
    EXPECT_EQ(touched, 1);
}

} // namespace
