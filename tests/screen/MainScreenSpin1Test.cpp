// Spin 1: the stake rule, the engine request, the end of spin 1 with its outcomes, the bet
// toggle and the win blink.
#include "MainScreenFixture.h"

#include <algorithm>

namespace {

using namespace basegame;

// Passed to play() as the condition that the result of spin 1 has to meet.
bool lineWin(const IBaseGameSpin1Results& r) {
    return r.hasWinlines();
}

TEST_F(BaseGameTest, TheStakeComesFromPointsWhenTheyCoverItElseFromCoins) {
    struct Case {
        std::int32_t points;
        double coins;
        bool pick50;
        Stake sent;
        std::int32_t pointsAfter;
        double coinsAfter;
        const char* coinsText;
    };
    // Points of 100 or more pay the stake themselves; fewer leave it to the coins. Any points at
    // all force the stake to 100: with 30 points and 50 picked, 100 goes out and the coins fall
    // from 10000 to 9900. Coins may go below zero, as 30 - 50 = -20 shows.
    const Case cases[] = {
        {0, 10000, false, Stake::STAKE_BASE_100, 0, 9900, "9900"},
        {0, 10000, true, Stake::STAKE_BASE_50, 0, 9950, "9950"},
        {0, 30, true, Stake::STAKE_BASE_50, 0, -20, "-20"},
        {30, 10000, true, Stake::STAKE_BASE_100, 30, 9900, "9900"}, // forced to 100
        {60, 10000, false, Stake::STAKE_BASE_100, 60, 9900, "9900"},
        {100, 10000, false, Stake::STAKE_BASE_100, 0, 10000, "10000"},
        {250, 10000, true, Stake::STAKE_BASE_100, 150, 10000, "10000"},
    };
    for (const auto& c : cases) {
        // A new game for each row puts the bet back to 100, so one tap on the toggle means 50.
        start();
        auto& g = s();
        g.credits = c.points;
        g.l = c.coins;
        if (c.pick50) {
            tap(*g.bet);
        }
        tap(*g.spin_btn);
        // The stake has to agree in four places: the engine's record, the screen's `stake`, the
        // number in `bet1` and the picture shown. A forced 100 must replace a picked 50 in all of
        // them.
        EXPECT_EQ(g.Ispin1->stake(), c.sent) << c.points << "/" << c.coins;
        EXPECT_EQ(g.stake, c.sent);
        EXPECT_EQ(g.credits, c.pointsAfter);
        EXPECT_EQ(g.l, c.coinsAfter);
        EXPECT_EQ(g.m_TextField->text(), c.coinsText);
        EXPECT_EQ(g.bet1, c.sent.value());
        EXPECT_EQ(g.bet50->visible(), c.sent == Stake::STAKE_BASE_50);
        EXPECT_NE(g.bet50->visible(), g.bet100->visible());
        EXPECT_FALSE(g.spin_btn->enabled());
        EXPECT_EQ(g.endHandler(), End::onEndRotation);
    }
}

TEST_F(BaseGameTest, ASecondTouchWhileTheReelsTurnTakesNoSecondStake) {
    tap(*s().spin_btn);
    // A second request to the engine would put another record here, so the same pointer after two
    // more taps proves there was none. The coins confirm it: 10000 less one stake is 9900.
    const auto record = s().Ispin1;
    tap(*s().spin_btn);
    advance(1000);
    tap(*s().spin_btn);
    EXPECT_EQ(s().Ispin1, record);
    EXPECT_EQ(s().l, 9900);
}

TEST_F(BaseGameTest, NegativeCoinsBringNoGameOverAndPlayGoesOn) {
    // Neither spin may win or give nudges, or the coin sums below would not hold.
    arrange(play(Stake::STAKE_BASE_50, holdsPhase, {}, [](const auto& r) {
        return !r.hasWinlines() && !r.hasScatterWin() && r.numNudges() == 0;
    }));
    s().l = 30;
    tap(*s().bet);
    // The first call is spin 1, which takes 50 from 30 coins. The second is spin 2, which takes no
    // stake, so the coins stay at -20 until the next spin 1 brings them to -70.
    spinAndWait();
    spinAndWait();
    EXPECT_EQ(s().l, -20);
    // The game-over overlay counts as shown when it has a parent.
    EXPECT_FALSE(s().background2->parent());
    EXPECT_TRUE(s().spin_btn->enabled());
    tap(*s().spin_btn);
    EXPECT_EQ(s().l, -70);
}

TEST_F(BaseGameTest, ALineWinWithPointsIsPaidOnceAndTheScreenIsIdle) {
    arrange(play(Stake::STAKE_BASE_100, lineWin));
    s().credits = 250;
    tap(*s().spin_btn);
    EXPECT_EQ(s().credits, 150);
    // The engine's record holds the win while the reels still turn, so the amount can be read
    // before it is paid.
    const auto won = s().Ispin1->winlineWins().front()->amountWon();
    untilStopped();
    EXPECT_EQ(s().credits, std::int32_t(150 + won));
    EXPECT_EQ(s().creditxt->text(), std::to_string(150 + won));
    for (const auto& button : {s().spin_btn, s().bet, s().rnfi, s().line27}) {
        EXPECT_TRUE(button->enabled());
    }
    EXPECT_EQ(s().spinAction(), Action::spin);
    EXPECT_FALSE(s().teni1->visible());
    // Ten more seconds give a second payment or a late switch to the top game time to show itself.
    advance(10000);
    EXPECT_EQ(s().credits, std::int32_t(150 + won)) << "paid once";
    EXPECT_FALSE(h->top().visible());
}

TEST_F(BaseGameTest, ALineWinFromNoPointsSendsThePlayerToTheTopGame) {
    arrange(play(Stake::STAKE_BASE_100, lineWin));
    const double touch = now();
    tap(*s().spin_btn);
    const auto won = s().Ispin1->winlineWins().front()->amountWon();
    untilStopped();
    const double stopped = now();
    // The length of spin 1, from the touch to the stop. The stop falls on a frame, so the time has
    // a tolerance of about one frame.
    EXPECT_NEAR(stopped - touch, 2295, kFrameMs + 1);
    for (const auto& button : {s().spin_btn, s().bet, s().rnfi, s().line27}) {
        EXPECT_FALSE(button->enabled());
    }
    // "play" went out with the paid points.
    EXPECT_TRUE(h->top().visible());
    EXPECT_EQ(h->top().credits, std::int32_t(won));
    EXPECT_EQ(h->top().l, 9900);
    // The screen waits 2000 ms and then slides for 500 ms. The first check comes two frames before
    // the slide, the second one frame after its end: the two advances add up to 2500 ms and one
    // frame.
    advance(2000 - 2 * kFrameMs);
    EXPECT_EQ(s().y(), 0);
    advance(500 + 3 * kFrameMs);
    EXPECT_EQ(s().y(), 930);
    advance(10);
    const auto played = soundsSince(touch);
    // Six is the least: the start sound, three drum beats, "Changescreen22" and "holdi". A win
    // that comes with suggested holds adds a "Holds" cue in between, so the slide cue is looked up
    // from the back.
    ASSERT_GE(played.size(), 6u);
    EXPECT_EQ(played[0].key, "Spin1sound");
    EXPECT_EQ(played[0].atMs, touch);
    for (int beat = 0; beat < 3; ++beat) {
        EXPECT_EQ(played[std::size_t(1 + beat)].key, "Tom");
        EXPECT_EQ(played[std::size_t(1 + beat)].atMs, touch + 1250 + 250 * beat);
    }
    EXPECT_EQ(played[4].key, "Changescreen22");
    EXPECT_EQ(played[4].atMs, stopped);
    EXPECT_EQ(played.back().key, "holdi");
    // The wait of 2000 ms, the slide of 500 ms and 1 ms more.
    EXPECT_NEAR(played.back().atMs - stopped, 2501, kFrameMs + 1);
}

TEST_F(BaseGameTest, ABonusTriggerOpensTheBonusASecondLaterAndGoesOnToTheTopGame) {
    arrange(play(Stake::STAKE_BASE_100, [](const auto& r) { return r.hasScatterWin(); }));
    s().credits = 500; // the 27-lines button is off after a spin-1 trigger all the same
    tap(*s().spin_btn);
    untilStopped();
    const double stopped = now();
    auto& bonus = *h->game().screenBonusGame;
    // `p1` takes the prize at the trigger, while the points stay without it until the bonus screen
    // hands back.
    EXPECT_EQ(s().p1, s().Ibonus->prizeValue());
    EXPECT_EQ(s().spinAction(), Action::spin);
    EXPECT_FALSE(s().spin_btn->enabled());
    EXPECT_FALSE(s().line27->enabled());
    // Together the two advances make exactly 1000 ms, so the bonus screen has to open within the
    // last two frames of that second.
    advance(1000 - 2 * kFrameMs);
    EXPECT_FALSE(bonus.visible());
    advance(2 * kFrameMs);
    EXPECT_TRUE(bonus.visible());
    EXPECT_EQ(bonus.B1, std::int32_t(s().p1));
    EXPECT_EQ(s().y(), 0);
    EXPECT_GE(now() - stopped, 1000);

    finishBonus();
    // 500 points less the stake of 100, plus the prize.
    EXPECT_EQ(s().credits, 400 + std::int32_t(s().p1));
    EXPECT_TRUE(h->top().visible()) << "the return goes on to the top game";
    EXPECT_EQ(h->top().credits, s().credits);
    advance(10);
    // The bonus screen stops every sound as it hands back; the return rings the cash register
    // and plays "N1s" 1 ms later.
    auto keys = keysSince(stopped);
    // The search runs backwards to the last stop. base() of a reverse iterator points one past the
    // element found, so the erase drops the stop and all before it: {"Tom", "*stopAll*",
    // "Cashreg", "N1s"} becomes {"Cashreg", "N1s"}.
    const auto handBack = std::find(keys.rbegin(), keys.rend(), "*stopAll*");
    // Without a stop, base() would be the beginning and the erase would remove nothing, leaving
    // the sounds of the bonus itself at the front.
    ASSERT_NE(handBack, keys.rend());
    keys.erase(keys.begin(), handBack.base());
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[0], "Cashreg");
    EXPECT_EQ(keys[1], "N1s");
}

TEST_F(BaseGameTest, TheBetToggleAlternatesWhateverPictureSpinForced) {
    auto& g = s();
    g.credits = 1000;
    tap(*g.bet);
    EXPECT_TRUE(g.bet50->visible());
    EXPECT_EQ(g.bet1, 50);
    // The spin changes the picture but not the turn of the toggle. The toggle still stands after
    // its first touch, so the next one shows 100 again, though 100 is already on view, and the one
    // after it shows 50.
    tap(*g.spin_btn);
    EXPECT_TRUE(g.bet100->visible()) << "points force 100";
    untilStopped();
    g.bet->setEnabled(true);
    tap(*g.bet);
    EXPECT_TRUE(g.bet100->visible()) << "the next touch runs click2";
    tap(*g.bet);
    EXPECT_TRUE(g.bet50->visible());
}

TEST_F(BaseGameTest, TheWinBlinkShowsTheSpritesTwice) {
    arrange(play(Stake::STAKE_BASE_100, lineWin));
    // From no points this win would send the player to the top game; 500 points keep the screen
    // here for the blink.
    s().credits = 500;
    tap(*s().spin_btn);
    untilStopped();
    const double end = now();
    struct Sample {
        double at;
        bool shown;
    };
    // The samples lie between the changes: on, off, on, off. The one at 2000 ms shows that no
    // third blink follows.
    for (const auto& sample : {Sample{50, true}, Sample{150, false}, Sample{250, true},
                               Sample{350, false}, Sample{2000, false}}) {
        // Each step is reckoned from `end`, not from the sample before, so rounding does not add
        // up.
        advance(end + sample.at - now());
        EXPECT_EQ(s().boni->visible(), sample.shown) << sample.at;
        EXPECT_EQ(s().boni2->visible(), sample.shown) << sample.at;
    }
}

TEST_F(BaseGameTest, TheSuggestedHoldsPresetTheHoldButtonsAndTheSpinAction) {
    using Held = std::vector<bool>;
    struct Case {
        Held pattern;
        Action action;
    };
    // Seven patterns, without the one that holds all three reels. The suggested holds select the
    // action of the next spin: reels 1 and 3 give hold13.
    const Case cases[] = {
        {{false, false, false}, Action::spin2}, {{true, false, false}, Action::hold1},
        {{false, true, false}, Action::hold2},  {{false, false, true}, Action::hold3},
        {{true, true, false}, Action::hold12},  {{true, false, true}, Action::hold13},
        {{false, true, true}, Action::hold23},
    };
    for (const auto& c : cases) {
        arrange(play(Stake::STAKE_BASE_100, [&](const IBaseGameSpin1Results& r) {
            return holdsPhase(r) && r.holdsPattern() == c.pattern;
        }));
        auto& g = s();
        g.credits = 1000; // a spin-2 win keeps the player here
        const double touch = now();
        tap(*g.spin_btn);
        untilStopped();
        const double end = now();
        // The hold cue sounds 1 ms after the stop, so the clock has to pass that before the sounds
        // are read.
        advance(5);
        EXPECT_EQ(g.spinAction(), c.action);
        EXPECT_TRUE(g.spin_btn->enabled());
        const std::array<platform::Button*, 3> holds{g.teni1.get(), g.teni2.get(), g.teni3.get()};
        const std::array<platform::Image*, 3> marks{g.h1.get(), g.h2.get(), g.h3.get()};
        for (std::size_t reel = 0; reel < 3; ++reel) {
            EXPECT_TRUE(holds[reel]->visible());
            // Yellow marks a held reel, white a free one.
            EXPECT_EQ(holds[reel]->color(), c.pattern[reel] ? 0xFFFF00u : 0xFFFFFFu);
            EXPECT_EQ(marks[reel]->visible(), c.pattern[reel]);
        }
        EXPECT_FALSE(g.toni1->visible());
        EXPECT_FALSE(g.line27->enabled());
        EXPECT_FALSE(g.rnfi->enabled());
        const auto keys = keysSince(touch);
        // The cue follows hasHolds(): heard once when the engine suggests holds, and not at all
        // otherwise.
        const bool holdsCue = std::count(keys.begin(), keys.end(), "Holds") == 1;
        EXPECT_EQ(holdsCue, g.Ispin1->hasHolds());
        if (holdsCue) {
            EXPECT_EQ(soundsSince(end).front().atMs, end + 1);
        }
        // The same game serves all rows. Spin 2 has to be played out, or the first tap of the next
        // row would be taken as spin 2 instead of a new spin 1.
        tap(*g.spin_btn);
        untilStopped();
        advance(500);
    }
}

TEST_F(BaseGameTest, AWinWithASuggestionPlaysTheHoldCueAndShowsNoHolds) {
    // Both at once: the win pays and ends the play, while the suggestion has nothing left to act
    // on. Its cue still sounds, but the buttons stay hidden and the next spin is a new spin 1.
    arrange(
        play(Stake::STAKE_BASE_100, [](const auto& r) { return r.hasWinlines() && r.hasHolds(); }));
    s().credits = 500;
    tap(*s().spin_btn);
    untilStopped();
    const double end = now();
    advance(5);
    const auto played = soundsSince(end);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].key, "Changescreen22");
    EXPECT_EQ(played[1].key, "Holds");
    EXPECT_EQ(played[1].atMs, end + 1);
    EXPECT_FALSE(s().teni1->visible() || s().teni2->visible() || s().teni3->visible());
    EXPECT_EQ(s().spinAction(), Action::spin);
}

} // namespace
