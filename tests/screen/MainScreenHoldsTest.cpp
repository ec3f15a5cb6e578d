// Holds and spin 2: the hold toggles, the spin-2 family and the hold-all pause.
#include "MainScreenFixture.h"

#include "screen/movingcontrols.h"

namespace {

using namespace basegame;
using Held = std::array<bool, 3>;

class Holds : public BaseGameTest {
protected:
    // Returns the values as a copy, so rows kept from before a spin can be compared after the
    // reels have moved.
    std::array<std::int32_t, 3> rowValues(std::size_t reel) {
        std::array<std::int32_t, 3> values{};
        const auto& rows = s().wheelmatrix->wheels()[reel]->img_icons;
        for (std::size_t row = 0; row < 3; ++row) {
            values[row] = rows[row]->value;
        }
        return values;
    }
};

// toHoldsPhase picks a seed without a suggestion, so the pattern starts all false and must be all
// false again once both holds are released. The action follows the set of held reels at each
// touch: hold2, hold23, hold3, spin2.
TEST_F(Holds, AHoldAndItsReleaseLeaveActionAndPatternAsTheyWere) {
    toHoldsPhase();
    const double touch = now();
    tap(*s().teni2);
    EXPECT_EQ(s().teni2->color(), 0xFFFF00u);
    EXPECT_TRUE(s().h2->visible());
    EXPECT_EQ(s().spinAction(), Action::hold2);
    EXPECT_EQ(s().Ispin1->holdsPattern(), (std::vector<bool>{false, true, false}));
    tap(*s().teni3);
    EXPECT_EQ(s().spinAction(), Action::hold23);
    tap(*s().teni2);
    EXPECT_EQ(s().spinAction(), Action::hold3);
    tap(*s().teni3);
    EXPECT_EQ(s().spinAction(), Action::spin2);
    EXPECT_EQ(s().teni2->color(), 0xFFFFFFu);
    EXPECT_FALSE(s().h2->visible() || s().h3->visible());
    EXPECT_EQ(s().Ispin1->holdsPattern(), (std::vector<bool>{false, false, false}));
    advance(10);
    const auto played = soundsSince(touch);
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0].key, "Holds");
    EXPECT_EQ(played[0].atMs, touch + 1);
    EXPECT_EQ(played[2].key, "sweep");
    EXPECT_EQ(played[3].key, "sweep");
    EXPECT_EQ(s().l, 10000);
    EXPECT_EQ(s().credits, 900);
}

TEST_F(Holds, EachMemberTurnsOnlyTheFreeReelsAndCostsNothing) {
    struct Case {
        Held held;
        Action action;
        double stopMs; // 0.85 of the longest nominal duration
    };
    // The slowest reel left free sets the time. Holding reels 1 and 2 leaves reel 3 alone, which
    // stops after 0.85 * 1000 = 850 ms; with none held it takes 0.85 * 2300 = 1955 ms.
    const Case cases[] = {
        {{false, false, false}, Action::spin2, 0.85 * 2300},
        {{true, false, false}, Action::hold1, 0.85 * 2000},
        {{false, true, false}, Action::hold2, 0.85 * 1900},
        {{false, false, true}, Action::hold3, 0.85 * 1900},
        {{true, true, false}, Action::hold12, 0.85 * 1000},
        {{true, false, true}, Action::hold13, 0.85 * 1100},
        {{false, true, true}, Action::hold23, 0.85 * 1100},
    };
    for (const auto& c : cases) {
        // The game is not restarted between cases. toHoldsPhase seeds the engine and sets the
        // points anew, and the balances are read afresh before the touch.
        toHoldsPhase();
        for (std::size_t reel = 0; reel < 3; ++reel) {
            if (c.held[reel]) {
                tap(holdButton(reel));
            }
        }
        ASSERT_EQ(s().spinAction(), c.action);
        const std::array<double, 3> before{s().x1, s().x2, s().x3};
        const auto coins = s().l;
        const auto points = s().credits;
        tap(*s().spin_btn);
        EXPECT_TRUE(s().rest2);
        EXPECT_EQ(s().spinAction(), Action::spin);
        EXPECT_EQ(s().endHandler(), End::onEndRotation1);
        EXPECT_TRUE(s().S2->visible() && !s().S1->visible());
        EXPECT_FALSE(s().teni1->visible());
        // The touch writes the new positions into x1 to x3 at once, while the reels still turn.
        // They are read here and compared with the rows after the stop.
        const std::array<double, 3> after{s().x1, s().x2, s().x3};
        for (std::size_t reel = 0; reel < 3; ++reel) {
            const bool turns =
                s().wheelmatrix->wheels()[reel]->state != screen::setimages::_STABLE_;
            EXPECT_EQ(turns, !c.held[reel]) << int(c.action) << " reel " << reel;
            if (c.held[reel]) {
                EXPECT_EQ(after[reel], before[reel]);
            }
        }
        const double taken = untilStopped();
        EXPECT_NEAR(taken, c.stopMs, kFrameMs + 1) << int(c.action);
        for (std::size_t reel = 0; reel < 3; ++reel) {
            const auto p = std::int32_t(after[reel]);
            // A reel at position 5 shows 5, 6 and 7. The sum does not wrap here: 23 expects 24 and
            // 25.
            EXPECT_EQ(rowValues(reel), (std::array{p, p + 1, p + 2})) << "reel " << reel;
        }
        EXPECT_EQ(s().l, coins);
        // The seed fixes only spin 1, so spin 2 may win; the points can be compared only when it
        // does not.
        if (!s().Ispin2->hasWinlines()) {
            EXPECT_EQ(s().credits, points);
        }
    }
}

TEST_F(Holds, HoldingAllThreeRunsAPauseAndThenASpinThatLandsWhereTheReelsWere) {
    toHoldsPhase();
    for (std::size_t reel = 0; reel < 3; ++reel) {
        tap(holdButton(reel));
    }
    ASSERT_EQ(s().spinAction(), Action::hold123);
    // Lets the sound of the last hold, which comes 1 ms after its touch, be logged before `touch`
    // is taken. Otherwise it would be counted among the three sounds below.
    advance(10);
    const std::array<std::array<std::int32_t, 3>, 3> rows{rowValues(0), rowValues(1), rowValues(2)};
    // Kept as a pointer: an answer from the engine would put another record here, so finding the
    // same one after the touch shows that none was asked for.
    const auto asked = s().Ispin2;
    const double touch = now();
    tap(*s().spin_btn);
    EXPECT_EQ(s().spinAction(), Action::spin2);
    EXPECT_EQ(s().endHandler(), End::onEndRotation1231);
    EXPECT_FALSE(s().spin_btn->enabled());
    EXPECT_TRUE(s().h1->visible() && s().h2->visible() && s().h3->visible());
    EXPECT_EQ(s().Ispin2, asked) << "the engine is not asked";
    EXPECT_FALSE(s().rest2);

    const double taken = untilStopped();
    // The reels count as turning during the pause although no row changes, which is why
    // untilStopped can measure it.
    EXPECT_NEAR(taken, 850, kFrameMs + 1);
    EXPECT_FALSE(s().h1->visible() || s().h2->visible() || s().h3->visible());
    EXPECT_TRUE(s().bet->enabled());
    EXPECT_TRUE(s().spin_btn->enabled());
    EXPECT_FALSE(s().teni1->visible());
    EXPECT_EQ(s().endHandler(), End::onEndRotation1);
    for (std::size_t reel = 0; reel < 3; ++reel) {
        EXPECT_EQ(rowValues(reel), rows[reel]) << "nothing moved";
    }
    const auto played = soundsSince(touch);
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].key, "Spin1sound");
    EXPECT_EQ(played[0].atMs, touch);
    EXPECT_EQ(played[1].key, "Holds");
    EXPECT_EQ(played[1].atMs, touch + 1);
    EXPECT_EQ(played[2].key, "Tom");
    EXPECT_EQ(played[2].atMs, touch + 400);

    // This second touch is the real spin 2, played with all three holds. It must land on the
    // positions of spin 1, and since spin 1 had no win and no trigger, spin 2 can have neither.
    tap(*s().spin_btn);
    EXPECT_TRUE(s().wheel->state != screen::setimages::_STABLE_);
    untilStopped();
    for (std::size_t reel = 0; reel < 3; ++reel) {
        EXPECT_EQ(rowValues(reel), rows[reel]) << "the same pictures again";
    }
    EXPECT_EQ(s().Ispin2->reelPositions(), s().Ispin1->reelPositions());
    EXPECT_FALSE(s().Ispin2->hasWinlines() || s().Ispin2->hasScatterWin());
}

TEST_F(Holds, ANearMissSuggestsTheHoldsWithWhichSpin2Wins) {
    // The empty pattern makes play leave the engine's own suggestion in the record. The seed
    // therefore holds good only if the test touches no hold button between the two spins.
    arrange(play(
        Stake::STAKE_BASE_100,
        [](const IBaseGameSpin1Results& r) { return holdsPhase(r) && r.hasHolds(); }, {},
        [](const IBaseGameSpin2Results& r) { return r.hasWinlines(); }));
    s().credits = 300;
    tap(*s().spin_btn);
    untilStopped();
    const auto spin1 = s().Ispin1->reelPositions();
    const auto held = s().Ispin1->holdsPattern();
    tap(*s().spin_btn);
    EXPECT_EQ(s().credits, 200) << "spin 2 costs nothing";
    untilStopped();
    // The stake leaves 300 - 100 = 200 points, and the amount of the first win line is all that
    // may be added to them.
    const auto won = std::int32_t(s().Ispin2->winlineWins()[0]->amountWon());
    EXPECT_EQ(s().credits, 200 + won);
    for (std::size_t reel = 0; reel < 3; ++reel) {
        if (held[reel]) {
            EXPECT_EQ(s().Ispin2->reelPositions()[reel], spin1[reel]) << reel;
        }
    }
    EXPECT_TRUE(s().boni->visible());
    EXPECT_EQ(s().spinAction(), Action::spin);
    EXPECT_TRUE(s().line27->enabled());
}

TEST_F(Holds, ASuggestionLeftAloneReachesTheEngineAsItWasMade) {
    arrange(play(Stake::STAKE_BASE_100,
                 [](const IBaseGameSpin1Results& r) { return holdsPhase(r) && r.hasHolds(); }));
    s().credits = 1000;
    tap(*s().spin_btn);
    untilStopped();
    // Copied before the touch, so that the check after it compares with the old pattern and not
    // with the record itself.
    const auto suggested = s().Ispin1->holdsPattern();
    const auto positions = s().Ispin1->reelPositions();
    tap(*s().spin_btn);
    EXPECT_EQ(s().Ispin1->holdsPattern(), suggested);
    for (std::size_t reel = 0; reel < 3; ++reel) {
        if (suggested[reel]) {
            EXPECT_EQ(s().Ispin2->reelPositions()[reel], positions[reel]);
        }
    }
}

} // namespace
