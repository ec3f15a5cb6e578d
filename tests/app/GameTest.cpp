// The real Game on the headless harness: its scene, the navigation requests as the screens
// send them (bubbling, synchronous, nested), and the save on the application's deactivation.
#include "support/GameHarness.h"

#include "platform/store/Store.h"
#include "screenchange/NavigationEvent.h"

#include <gtest/gtest.h>

namespace {

using harness::GameHarness;
using screenchange::NavigationEvent;

// One frame at 60 per second, about 16.7 ms: the slack the timing checks allow around the end of a
// wait or a slide.
constexpr double kFrameMs = 1000.0 / 60.0;

TEST(GameScene, LaysBackdropLogoAndScreensInOrder) {
    GameHarness h;
    auto& game = h.game();
    ASSERT_EQ(game.numChildren(), 6);
    EXPECT_EQ(game.childAt(0), game.background00);
    EXPECT_EQ(game.childAt(1), game.wtvg1);
    EXPECT_EQ(game.childAt(2), game.screenWelcome);
    EXPECT_EQ(game.childAt(3), game.screenInGame);
    EXPECT_EQ(game.childAt(4), game.screenBonusGame);
    EXPECT_EQ(game.childAt(5), game.screenBonusGame2);

    EXPECT_FLOAT_EQ(game.background00->alpha(), 0.1f);
    EXPECT_FLOAT_EQ(game.background00->scaleWhenDown(), 1.0f);
    EXPECT_EQ(game.background00->x(), 0);
    EXPECT_EQ(game.background00->y(), 0);
    EXPECT_FLOAT_EQ(game.wtvg1->x(), (1366 - game.wtvg1->width()) / 2);
    // Centred, then raised by 100 pixels: a logo 330 high would sit at (930 - 330) / 2 - 100 =
    // 200.
    EXPECT_FLOAT_EQ(game.wtvg1->y(), (930 - game.wtvg1->height()) / 2 - 100);

    EXPECT_TRUE(game.screenWelcome->visible());
    EXPECT_EQ(game.screenWelcome->y(), 0);
    EXPECT_FALSE(game.screenInGame->visible());
    EXPECT_FALSE(game.screenBonusGame->visible());
    EXPECT_FALSE(game.screenBonusGame2->visible());
}

TEST(GameScene, TheTopGameParksAboveTheStageInHalfASecond) {
    GameHarness h;
    h.advance(250);
    // Halfway through, only the bounds are checked, which leaves the shape of the movement open.
    EXPECT_LT(h.top().y(), 0);
    EXPECT_GT(h.top().y(), -930);
    h.advance(250 + kFrameMs);
    EXPECT_EQ(h.top().y(), -930);
}

TEST(GameNavigation, TheDelayedSwitchSendsPlayAndSlidesOutTwoSecondsLater) {
    GameHarness h;
    h.finishLoading();
    h.base().credits = 300;
    h.base().l = 4000;
    h.base().switchToTopGame();
    // The dispatch is synchronous: the top game holds the counters already.
    EXPECT_EQ(h.top().credits, 300);
    EXPECT_EQ(h.top().l, 4000);
    EXPECT_TRUE(h.top().visible());
    EXPECT_TRUE(h.top().inPlay());

    // No time has passed since switchToTopGame, so the two seconds count from here.
    const double start = h.now();
    h.advance(2000 - kFrameMs);
    EXPECT_EQ(h.base().y(), 0);
    EXPECT_EQ(h.top().y(), -930);
    // Together with the wait above this makes 2500 ms plus one frame: the two-second delay, the
    // half-second slide and a frame to spare.
    h.advance(500 + 2 * kFrameMs);
    EXPECT_EQ(h.base().y(), 930);
    EXPECT_EQ(h.top().y(), 0);
    h.advance(10);
    ASSERT_FALSE(h.sounds().empty());
    EXPECT_EQ(h.sounds().back().key, "holdi");
    // The sound is due 1 ms after the slide ends, at 2000 + 500 + 1, give or take a frame.
    EXPECT_NEAR(h.sounds().back().atMs - start, 2501, kFrameMs + 1);
}

TEST(GameNavigation, ThePlayoffTwoHandBackMayGoOnToTheTopGameInsideItsDispatch) {
    GameHarness h;
    h.finishLoading();
    // Starting from zero makes the 500 points checked below the prize alone.
    h.base().credits = 0;
    h.base().line27->setEnabled(false);
    auto& bonus = *h.game().screenBonusGame;
    NavigationEvent::send(h.base(), "playBonus");
    EXPECT_TRUE(bonus.visible());
    // Must follow "playBonus", which overwrites B1 with the base game's p1.
    bonus.B1 = 500;

    bonus.gogli();
    // Inside "playoff2" the base game's runit2 sent "play": the prize reached the top game.
    EXPECT_EQ(h.base().credits, 500);
    EXPECT_EQ(h.top().credits, 500);
    EXPECT_TRUE(h.top().visible());
    EXPECT_FALSE(bonus.visible());
    const auto keys = h.soundKeys();
    // Stops the test here when there are fewer than two keys, since keys.size() - 2 is unsigned
    // and would wrap round.
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[keys.size() - 2], "*stopAll*");
    EXPECT_EQ(keys.back(), "Cashreg");
    h.advance(10);
    EXPECT_EQ(h.soundKeys().back(), "N1s");
}

TEST(GameNavigation, TheLineButtonHandsThePointsBackAndTheTopGameLeaves) {
    GameHarness h;
    h.finishLoading();
    h.base().credits = 300;
    NavigationEvent::send(h.base(), "play2");
    h.advance(600);
    EXPECT_EQ(h.top().y(), 0);
    // Differs from the 300 that "play2" copied in, so the 450 found in the base game can only have
    // come back from the top game.
    h.top().credits = 450;
    h.top().changeline();
    EXPECT_EQ(h.base().credits, 450);
    EXPECT_FALSE(h.top().inPlay());
    h.advance(600);
    EXPECT_EQ(h.top().y(), -930);
    // Leaving only parks the top game above the stage; it is not hidden.
    EXPECT_TRUE(h.top().visible());
    EXPECT_EQ(h.soundKeys().back(), "holdi");
}

TEST(GameNavigation, AnUnknownIdChangesNothing) {
    GameHarness h;
    h.finishLoading();
    h.base().credits = 70;
    // The id begins like the known "play", so matching by prefix would be caught.
    NavigationEvent::send(h.base(), "playsomething");
    // Longer than the two-second delay and the slide together, so a switch that merely came late
    // would show as well.
    h.advance(3000);
    EXPECT_EQ(h.top().credits, 0);
    EXPECT_FALSE(h.top().visible());
    EXPECT_EQ(h.base().y(), 0);
}

TEST(GameDeactivation, SavesTheCountersOfTheScreenInPlay) {
    GameHarness h;
    h.finishLoading();
    auto store = platform::Store::open("tarvelinapp");
    h.base().credits = 120;
    h.base().l = 5000;
    h.base().highs = 11000;

    h.deactivate();
    EXPECT_EQ(store->get("age"), 1);
    EXPECT_EQ(store->get("credits"), 120);
    EXPECT_EQ(store->get("l"), 5000);
    EXPECT_EQ(store->get("highs"), 11000);
    EXPECT_EQ(store->get("bet"), 100);
    EXPECT_EQ(store->get("bet1"), 100);

    // Copies the base game's counters into the top game, whose l is therefore 5000 from here on,
    // and puts the top game in play.
    NavigationEvent::send(h.base(), "play2");
    h.top().credits = 900;
    h.deactivate();
    // The age went from 1 to 2 with the second save, and the credits are now the top game's 900,
    // not the base game's 120.
    EXPECT_EQ(store->get("age"), 2);
    EXPECT_EQ(store->get("credits"), 900);

    h.top().paying(); // collect: 900 points into coins, back to the base game
    h.deactivate();
    EXPECT_EQ(store->get("credits"), 0);
    // The 5000 already in l plus the 900 points collected.
    EXPECT_EQ(store->get("l"), 5900);
}

TEST(GameDeactivation, BeforeTheLoadsCompleteNothingIsWritten) {
    GameHarness h;
    h.deactivate();
    EXPECT_FALSE(platform::Store::open("tarvelinapp")->has("age"));
    // Opening the store and asking it for a key must not create its file either.
    EXPECT_FALSE(std::filesystem::exists(platform::Store::open("tarvelinapp")->path()));
}

TEST(GameRestart, TheNextRunRestoresTheSavedCounters) {
    const auto folder = std::filesystem::temp_directory_path() / "tarvelin-restart-test";
    // The folder has a fixed name, so leftovers of an earlier run that broke off are removed
    // before they could be restored as saved counters.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        // Both harnesses use the same folder, and the enclosing block destroys this one before the
        // next is built, so the counters can pass from run to run only through the store.
        GameHarness h({folder});
        h.finishLoading();
        h.base().credits = 250;
        h.base().l = 7000;
        h.base().highs = 12000;
        h.deactivate();
    }
    {
        GameHarness h({folder});
        h.finishLoading();
        EXPECT_EQ(h.base().credits, 250);
        EXPECT_EQ(h.base().l, 7000);
        EXPECT_EQ(h.base().highs, 12000);
        EXPECT_TRUE(h.base().line27->enabled());
        // No navigation id has been sent in this run, so the top game gets its counters from
        // loading, not from a switch.
        EXPECT_EQ(h.top().credits, 250);
        EXPECT_EQ(h.top().highs, 12000);
    }
    std::filesystem::remove_all(folder);
}

} // namespace
