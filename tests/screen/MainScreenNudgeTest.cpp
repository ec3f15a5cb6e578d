// The nudge run: its ticks, the picked reel, and each way it ends.
#include "MainScreenFixture.h"

#include <algorithm>

namespace {

using namespace basegame;

// Nudges `record` with `reel` until a win, a trigger or no nudges are left; returns the last
// record and counts the nudges in `steps`.
template <class Record, class Nudge>
std::shared_ptr<Record> runOut(std::shared_ptr<Record> record, Nudge nudge, int& steps) {
    // One nudge is played before anything is tested, so the record passed in must grant at least
    // one. `steps` includes the nudge that ended the run: a win on the third gives 3.
    steps = 0;
    do {
        record = nudge(record);
        ++steps;
    } while (record->numNudges() > 0 && !record->hasWinlines() && !record->hasScatterWin());
    return record;
}

// A spin 1 (stake 100) that grants nudges, run out on reel 1, whose last record `last` accepts.
Outcome spin1Run(std::function<bool(const IBaseGameSpin1Results& last, int steps)> last) {
    // Captures `last` by value, because the outcome is called after this function has returned.
    // The engine is asked in the same order as the screen will ask it, or the seed would not bring
    // the same results there.
    return [=](IKelvoroResultsGenerator& engine) {
        auto first = engine.getBaseGameSpin1Results(Stake::STAKE_BASE_100);
        if (first->numNudges() == 0) {
            return false;
        }
        int steps = 0;
        // 0 stands for reel 1 and is what nudgeme holds after a spin 1. A test that picks another
        // reel can't rely on this prediction.
        auto end = runOut(
            first, [&](const auto& r) { return engine.getBaseGameSpin1NudgedResults(r, 0); },
            steps);
        return last(*end, steps);
    };
}

bool spentWithoutWin(const IBaseGameSpinResults& r) {
    return r.numNudges() == 0 && !r.hasWinlines() && !r.hasScatterWin();
}

class Nudges : public BaseGameTest {
protected:
    // Spin 1 into the nudge-ready phase; returns the time the run was started by the touch.
    double startRun(std::int32_t points = 500) {
        // The stake of 100 is paid from `points`, or from the coins when that is 0. The returned
        // time is the zero of the run: nudge n falls 1000 * n ms after it.
        s().credits = points;
        tap(*s().spin_btn);
        untilStopped();
        EXPECT_EQ(s().spinAction(), Action::runer);
        EXPECT_TRUE(s().toni1->visible());
        advance(100);
        const double touch = now();
        tap(*s().spin_btn);
        return touch;
    }
};

TEST_F(Nudges, ARunSpentWithoutAWinAppliesTheLastSuggestionForSpin2) {
    arrange(spin1Run([](const auto& r, int) { return spentWithoutWin(r) && r.hasHolds(); }));
    const double touch = startRun();
    const auto granted = std::int32_t(s().lol);
    EXPECT_GE(granted, 5);
    EXPECT_EQ(s().nudgetxt->text(), std::to_string(granted));
    EXPECT_TRUE(s().S3->visible() && !s().S1->visible());
    EXPECT_FALSE(s().spin_btn->enabled());
    advance(10);
    const auto quiet = soundsSince(touch);
    ASSERT_FALSE(quiet.empty());
    EXPECT_EQ(quiet[0].key, "SND_QUIE");
    EXPECT_EQ(quiet[0].atMs, touch + 1);
    EXPECT_EQ(quiet[0].loops, granted);

    double x1 = s().x1;
    for (std::int32_t tick = 1; tick <= granted; ++tick) {
        // Aims half a frame before the tick, measured from `touch` so that frame rounding does not
        // add up. The next frame crosses it: with 5 granted, lol is still 5 at about 992 ms and 4
        // at about 1008 ms.
        advance(touch + 1000.0 * tick - kFrameMs / 2 - now());
        EXPECT_EQ(s().lol, granted - tick + 1) << "no nudge before its second";
        advance(kFrameMs);
        EXPECT_EQ(s().lol, granted - tick);
        EXPECT_EQ(s().nudgetxt->text(), std::to_string(granted - tick));
        // Adding 23 modulo 24 is one step back: 5 becomes 4, and 0 becomes 23.
        EXPECT_EQ(s().x1, double((std::int32_t(x1) + 23) % 24));
        EXPECT_EQ(s().endHandler(), End::onEndRotationnudge);
        x1 = s().x1;
    }
    untilStopped();
    const auto& pattern = s().Ispin1->holdsPattern();
    EXPECT_EQ(s().h1->visible(), pattern[0]);
    EXPECT_EQ(s().h2->visible(), pattern[1]);
    EXPECT_EQ(s().h3->visible(), pattern[2]);
    EXPECT_FALSE(s().teni1->visible() || s().teni2->visible() || s().teni3->visible());
    EXPECT_FALSE(s().toni1->visible());
    EXPECT_TRUE(s().spin_btn->enabled());
    EXPECT_EQ(s().endHandler(), End::onEndRotation);
    // Which reels are held depends on the seed, so the test rules out the two actions that would
    // mean a lost suggestion or a run still waiting to start.
    EXPECT_NE(s().spinAction(), Action::spin2);
    EXPECT_NE(s().spinAction(), Action::runer);

    const auto positions = s().Ispin1->reelPositions();
    const double coins = s().l;
    const auto points = s().credits;
    tap(*s().spin_btn);
    EXPECT_EQ(s().endHandler(), End::onEndRotation1);
    for (std::size_t reel = 0; reel < 3; ++reel) {
        if (pattern[reel]) {
            EXPECT_EQ(s().Ispin2->reelPositions()[reel], positions[reel]);
        }
    }
    EXPECT_EQ(s().l, coins);
    EXPECT_EQ(s().credits, points);
}

TEST_F(Nudges, ARunSpentWithoutASuggestionHandsTheSpinButtonToSpin2) {
    arrange(spin1Run([](const auto& r, int) { return spentWithoutWin(r) && !r.hasHolds(); }));
    startRun();
    // One second for each nudge and one more for the last reel to stop: 6000 ms for 5 nudges.
    // `lol` is read before the first tick, while it still holds the full grant.
    advance(1000.0 * s().lol + 1000);
    EXPECT_EQ(s().spinAction(), Action::spin2);
    EXPECT_TRUE(s().spin_btn->enabled());
    EXPECT_EQ(s().endHandler(), End::onEndRotation);
    EXPECT_FALSE(s().h1->visible() || s().h2->visible() || s().h3->visible());
}

TEST_F(Nudges, AWinAtTheThirdNudgeIsPaidOnceAndEndsTheRun) {
    arrange(spin1Run([](const auto& r, int steps) { return r.hasWinlines() && steps == 3; }));
    const double touch = startRun(500);
    // Read now because the win sets lol to 0. The value is needed later to wait out the time in
    // which the unused nudges would have come.
    const auto granted = s().lol;
    advance(3000 + 900);
    const auto won = std::int32_t(s().Ispinc->winlineWins()[0]->amountWon());
    EXPECT_EQ(s().credits, 400 + won);
    EXPECT_EQ(s().lol, 0);
    EXPECT_EQ(s().nudgetxt->text(), "0");
    EXPECT_EQ(s().spinAction(), Action::spin);
    EXPECT_EQ(s().endHandler(), End::onEndRotation1);
    EXPECT_FALSE(s().toni1->visible());
    for (const auto& button : {s().spin_btn, s().bet, s().rnfi, s().line27}) {
        EXPECT_TRUE(button->enabled());
    }
    // A further nudge would put a new record in Ispinc, so finding the same pointer later shows
    // that the run is over.
    const auto nudged = s().Ispinc;
    advance(1000.0 * granted);
    EXPECT_EQ(s().Ispinc, nudged) << "no further nudge";
    EXPECT_EQ(s().credits, 400 + won);
    // The win cue of the blink is cut by the end of the run and heard again after it.
    auto keys = keysSince(touch);
    ASSERT_GE(keys.size(), 4u);
    // The number of earlier keys is left open, so only the last four are kept. The size check
    // above keeps end() - 4 inside the vector.
    keys.erase(keys.begin(), keys.end() - 4);
    EXPECT_EQ(keys, (std::vector<std::string>{"*stopAll*", "Changescreen22", "*stopAll*",
                                              "Changescreen22"}));
}

TEST_F(Nudges, AWinWithNoPointsGoesOnToTheTopGame) {
    arrange(spin1Run([](const auto& r, int) { return r.hasWinlines(); }));
    // Without points the stake comes from the coins, so the points afterwards are the win alone,
    // and the top game must receive them.
    startRun(0);
    advance(1000.0 * s().lol + 1000);
    EXPECT_TRUE(h->top().visible());
    EXPECT_FALSE(s().spin_btn->enabled());
    EXPECT_EQ(h->top().credits, s().credits);
    advance(2600);
    EXPECT_EQ(s().y(), 930);
}

TEST_F(Nudges, ATriggerWithNudgesLeftStopsTheRunAndOpensTheBonusASecondLater) {
    arrange(spin1Run([](const auto& r, int) { return r.hasScatterWin() && r.numNudges() > 0; }));
    startRun();
    auto& bonus = *h->game().screenBonusGame;
    // Ispinc is tested for null first, since it may be empty before the first nudge. The loop has
    // no time limit; it ends because the arranged seed brings a trigger.
    while (!s().Ispinc || !s().Ispinc->hasScatterWin() || reelsTurning()) {
        advance(kFrameMs);
    }
    const double end = now();
    const auto nudged = s().Ispinc;
    EXPECT_EQ(s().lol, 0);
    EXPECT_EQ(s().nudgetxt->text(), "0");
    EXPECT_EQ(s().p1, s().Ibonus->prizeValue());
    EXPECT_EQ(s().spinAction(), Action::spin);
    EXPECT_EQ(s().endHandler(), End::onEndRotation1);
    EXPECT_FALSE(s().spin_btn->enabled());
    // Looks on either side of the second: still closed at about 983 ms, open at about 1017 ms.
    advance(1000 - kFrameMs);
    EXPECT_FALSE(bonus.visible());
    advance(2 * kFrameMs);
    EXPECT_TRUE(bonus.visible());
    EXPECT_GE(now() - end, 1000);
    advance(3000);
    EXPECT_EQ(s().Ispinc, nudged) << "no further nudge";
}

TEST_F(Nudges, ThePickedReelMovesAndAPickDuringTheRunCountsFromTheNextTick) {
    arrange([](IKelvoroResultsGenerator& engine) {
        auto r = engine.getBaseGameSpin1Results(Stake::STAKE_BASE_100);
        // Two nudges are needed for a second tick to come, and reel 3 must stand at 0 to show the
        // step back round to 23.
        if (r->numNudges() < 2 || r->reelPositions()[2] != 0) {
            return false;
        }
        // 3 is the number that toni3 writes to nudgeme, so the engine is asked here as the screen
        // will ask it.
        r = engine.getBaseGameSpin1NudgedResults(r, 3);
        // Both halves refuse a win or a trigger, which would end the run before the second pick
        // can count.
        return spentWithoutWin(*r) ||
               (r->numNudges() > 0 && !r->hasWinlines() && !r->hasScatterWin());
    });
    s().credits = 500;
    tap(*s().spin_btn);
    untilStopped();
    tap(*s().toni3);
    EXPECT_EQ(s().nudgeme, 3);
    const std::array<double, 3> before{s().x1, s().x2, s().x3};
    const double touch = now();
    tap(*s().spin_btn);
    advance(touch + 1000 + kFrameMs - now());
    EXPECT_EQ(s().x1, before[0]);
    EXPECT_EQ(s().x2, before[1]);
    EXPECT_EQ(s().x3, 23) << "a reel at 0 moves back to 23";
    EXPECT_NE(s().wheelmatrix->wheels()[2]->state, screen::setimages::_STABLE_);
    untilStopped();
    const auto& rows = s().wheelmatrix->wheels()[2]->img_icons;
    EXPECT_EQ(rows[0]->value, 23);
    // Picked between two ticks: reel 2 steps at 2000 ms, and reel 3 stays at 23.
    tap(*s().toni2);
    EXPECT_EQ(s().nudgeme, 1);
    advance(touch + 2000 + kFrameMs - now());
    EXPECT_EQ(s().x2, double((std::int32_t(before[1]) + 23) % 24));
    EXPECT_EQ(s().x3, 23);
}

TEST_F(Nudges, ASpin2RunSpentHandsOverToAFurtherSpin2WithoutAStake) {
    arrange([](IKelvoroResultsGenerator& engine) {
        // Spin 1, spin 2 with the record as it came, then the nudges: the same order as the
        // touches below, which must leave the hold buttons alone.
        auto r1 = engine.getBaseGameSpin1Results(Stake::STAKE_BASE_100);
        if (!holdsPhase(*r1)) {
            return false;
        }
        auto r2 = engine.getBaseGameSpin2Results(*r1);
        if (r2->numNudges() == 0) {
            return false;
        }
        int steps = 0;
        auto end = runOut(
            r2, [&](const auto& r) { return engine.getBaseGameSpin2NudgedResults(r, 0); }, steps);
        return spentWithoutWin(*end);
    });
    s().credits = 500;
    spinAndWait();
    tap(*s().spin_btn);
    untilStopped();
    ASSERT_EQ(s().spinAction(), Action::runer);
    EXPECT_EQ(s().endHandler(), End::onEndRotation1);
    tap(*s().spin_btn);
    advance(1000.0 * s().lol + 1000);
    EXPECT_EQ(s().spinAction(), Action::spin2);
    EXPECT_EQ(s().endHandler(), End::onEndRotation);
    EXPECT_TRUE(s().spin_btn->enabled());

    const auto spin1 = s().Ispin1;
    const auto spin2 = s().Ispin2;
    const double coins = s().l;
    const auto points = s().credits;
    tap(*s().spin_btn);
    EXPECT_EQ(s().Ispin1, spin1);
    EXPECT_NE(s().Ispin2, spin2);
    EXPECT_EQ(s().l, coins);
    EXPECT_EQ(s().credits, points);
    EXPECT_EQ(s().endHandler(), End::onEndRotation1);
    untilStopped();
    // The seed was not chosen for this further spin, so either end is accepted: the button on
    // again, or a trigger.
    EXPECT_TRUE(s().spin_btn->enabled() || s().Ispin2->hasScatterWin());
}

} // namespace
