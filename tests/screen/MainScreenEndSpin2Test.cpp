// The end of spin 2: its outcomes, then game over, the record offer and the 10,000 transfer in
// that order; and the two mended faults around a pending bonus.
#include "MainScreenFixture.h"

#include <algorithm>

namespace {

using namespace basegame;

using Spin2Check = std::function<bool(const IBaseGameSpin2Results&)>;

// Picks a plain losing spin 2, with none of the three outcomes that would pay, open the bonus or
// offer nudges, so a test sees only the checks that follow it.
bool nothing(const IBaseGameSpin2Results& r) {
    return !r.hasWinlines() && !r.hasScatterWin() && r.numNudges() == 0;
}

class EndOfSpin2 : public BaseGameTest {
protected:
    // Plays spin 1 into the holds phase and spin 2 with the suggested holds, to the end of spin 2.
    void playTo(const Spin2Check& second, Stake stake = Stake::STAKE_BASE_100) {
        arrange(play(stake, holdsPhase, {}, second));
        tap(*s().spin_btn);
        untilStopped();
        advance(5);
        tap(*s().spin_btn);
        untilStopped();
    }
    // Counts how often savehigh stands among the screen's children, so that adding it a second
    // time shows up as 2, which its visibility alone would not reveal.
    int offers() {
        return int(std::count(s().children().begin(), s().children().end(), s().savehigh));
    }
};

// Whether points were left before the spin matters as much as the outcome. A win from 0 points
// leads to the top game, so this screen's buttons stay off; the same win with 500 points leaves
// the player here with all of them on.
TEST_F(EndOfSpin2, EachOutcomeLeavesItsButtonsAndAction) {
    struct Case {
        const char* name;
        std::int32_t points;
        Spin2Check outcome;
        Action action;
        bool spin, bet, collect, lines;
    };
    const Case cases[] = {
        {"win with points", 500, [](const auto& r) { return r.hasWinlines(); }, Action::spin, true,
         true, true, true},
        {"win from no points", 0, [](const auto& r) { return r.hasWinlines(); }, Action::spin,
         false, false, false, false},
        {"trigger with points", 500, [](const auto& r) { return r.hasScatterWin(); }, Action::spin,
         false, false, true, true},
        {"nudges", 500, [](const auto& r) { return r.numNudges() > 0; }, Action::runer, true, false,
         false, false},
        {"nothing with points", 500, nothing, Action::spin, true, true, true, true},
        {"nothing without points", 0, nothing, Action::spin, true, true, false, false},
    };
    for (const auto& c : cases) {
        start();
        s().credits = c.points;
        playTo(c.outcome);
        const auto& g = s();
        EXPECT_EQ(g.spinAction(), c.action) << c.name;
        EXPECT_EQ(g.spin_btn->enabled(), c.spin) << c.name;
        EXPECT_EQ(g.bet->enabled(), c.bet) << c.name;
        EXPECT_EQ(g.rnfi->enabled(), c.collect) << c.name;
        EXPECT_EQ(g.line27->enabled(), c.lines) << c.name;
        EXPECT_FALSE(g.h1->visible() || g.h2->visible() || g.h3->visible()) << c.name;
        EXPECT_EQ(g.toni1->visible(), c.action == Action::runer) << c.name;
        EXPECT_EQ(g.Ispinc, g.Ispin2) << c.name;
        // The stake of 100 comes out of the points when there are some, so 500 leaves 400. With 0
        // points they stay at 0, the stake being paid from elsewhere.
        const std::int32_t staked = c.points > 0 ? c.points - 100 : 0;
        const std::int32_t won =
            g.Ispin2->hasWinlines() ? std::int32_t(g.Ispin2->winlineWins()[0]->amountWon()) : 0;
        EXPECT_EQ(g.credits, staked + won) << c.name;
        EXPECT_EQ(h->top().visible(), c.points == 0 && won > 0) << c.name;
        if (c.action == Action::runer) {
            EXPECT_EQ(g.lol, g.Ispin2->numNudges());
            EXPECT_EQ(g.nudgetxt->text(), std::to_string(g.Ispin2->numNudges()));
        }
    }
}

// The wait is checked from both sides: still hidden two frames before 100 ms, open once those
// frames have passed. The prize is added to the 400 points left after the stake, and since these
// were not 0 the player stays on this screen.
TEST_F(EndOfSpin2, ATriggerOpensTheBonusATenthOfASecondLaterAndTheReturnStays) {
    s().credits = 500;
    playTo([](const auto& r) { return r.hasScatterWin(); });
    auto& bonus = *h->game().screenBonusGame;
    advance(100 - 2 * kFrameMs);
    EXPECT_FALSE(bonus.visible());
    advance(2 * kFrameMs);
    ASSERT_TRUE(bonus.visible());
    EXPECT_EQ(bonus.B1, std::int32_t(s().p1));
    finishBonus();
    EXPECT_EQ(s().credits, 400 + std::int32_t(s().p1));
    EXPECT_FALSE(h->top().visible());
    EXPECT_TRUE(s().spin_btn->enabled());
    EXPECT_FALSE(s().bet->enabled()) << "as the trigger left it";
    EXPECT_EQ(s().spinAction(), Action::spin);
}

// The stake takes l from 100 to 0 while the points are already 0, which brings up the overlay.
// newreset must be the topmost child, or the overlay would take its touches too.
TEST_F(EndOfSpin2, NoPointsAndNoCoinsBringTheOverlayThatOnlyResetAnswers) {
    s().l = 100;
    playTo(nothing);
    ASSERT_TRUE(s().background2->visible());
    EXPECT_EQ(s().background->alpha(), 0.5f);
    EXPECT_EQ(s().childAt(s().numChildren() - 1), s().newreset);
    EXPECT_EQ(s().newreset->scaleWhenDown(), 1);
    tap(*s().spin_btn);
    tap(*s().bet);
    // The results of the last spin are still there and l is still 0, so the tap on the spin button
    // started nothing.
    EXPECT_FALSE(s().Ispin1->reelPositions().empty());
    EXPECT_EQ(s().l, 0) << "the overlay takes the touches";
    EXPECT_FALSE(s().bet50->visible());
    tap(*s().newreset);
    EXPECT_EQ(s().l, 10000);
    EXPECT_EQ(s().credits, 0);
    EXPECT_EQ(s().m_TextField->text(), "10000");
    EXPECT_FALSE(s().background2->visible());
    EXPECT_FALSE(s().newreset->visible());
    EXPECT_EQ(s().background->alpha(), 1);
    tap(*s().spin_btn);
    EXPECT_EQ(s().l, 9900);
}

// Each game stakes 100, so l is 15000 at the first offer and 14900 at the second end. The tap
// banks the amount held at that moment, 14900, not the one that first raised the offer, and l goes
// back to 10000.
TEST_F(EndOfSpin2, ARecordIsOfferedOnceAndBanksTheCoins) {
    s().l = 15100;
    playTo(nothing);
    EXPECT_TRUE(s().savehigh->visible());
    EXPECT_EQ(offers(), 1);
    playTo(nothing);
    EXPECT_EQ(offers(), 1);
    EXPECT_TRUE(s().savehigh->visible());
    tap(*s().savehigh);
    EXPECT_EQ(s().highs, 14900);
    EXPECT_EQ(s().l, 10000);
    EXPECT_EQ(s().wintxt->text(), "14900");
    EXPECT_EQ(s().m_TextField->text(), "10000");
    EXPECT_FALSE(s().savehigh->visible());
    playTo(nothing);
    EXPECT_FALSE(s().savehigh->visible()) << "coins equal to the record are not offered";
}

// The first game leaves 25000 points, of which a single block moves although two would fit: 15000
// and 15000. The second leaves 14900, so another block moves: 4900 and 25000.
TEST_F(EndOfSpin2, OneBlockOfTenThousandMovesPerEndAfterTheRecordCheck) {
    s().credits = 25100;
    s().l = 5000;
    const double touch = now();
    playTo(nothing);
    EXPECT_EQ(s().credits, 15000);
    EXPECT_EQ(s().l, 15000);
    EXPECT_EQ(s().creditxt->text(), "15000");
    EXPECT_EQ(s().m_TextField->text(), "15000");
    const auto keys = keysSince(touch);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "Cashreg"), 1);
    // At the check l was still 5000. Had the transfer come first, l would have been 15000, an
    // amount that brings the offer in the record test.
    EXPECT_FALSE(s().savehigh->parent()) << "the check ran before the transfer";
    playTo(nothing);
    EXPECT_EQ(s().credits, 4900);
    EXPECT_EQ(s().l, 25000);
    EXPECT_TRUE(s().savehigh->visible());
    s().credits = 10100;
    playTo(nothing);
    // 10100 less the stake is exactly 10000, so a block moves only when the points are above
    // 10000.
    EXPECT_EQ(s().credits, 10000) << "exactly 10000 stays";
}

// Both l and credits are 0 when the reels stop, the same state that brings the overlay after a
// losing spin. The pending bonus must hold it back, and as the points were 0, the prize then leads
// on to the top game.
TEST_F(EndOfSpin2, NoGameOverWhileABonusPrizeIsStillToCome) {
    s().l = 100;
    playTo([](const auto& r) { return r.hasScatterWin(); });
    EXPECT_EQ(s().l, 0);
    EXPECT_EQ(s().credits, 0);
    EXPECT_FALSE(s().background2->parent());
    advance(200);
    auto& bonus = *h->game().screenBonusGame;
    ASSERT_TRUE(bonus.visible());
    finishBonus();
    EXPECT_EQ(s().credits, std::int32_t(s().p1));
    EXPECT_EQ(s().l, 0);
    EXPECT_TRUE(h->top().visible()) << "the prize takes the player on to the top game";
    EXPECT_EQ(h->top().credits, std::int32_t(s().p1));
    EXPECT_FALSE(s().background2->parent());
}

// line27 is enabled after a trigger, yet a touch in the 100 ms before the bonus opens must not
// change screens. The 400 points left keep the player here after the prize, and the second touch
// then carries points and prize together to the top game.
TEST_F(EndOfSpin2, TheLinesButtonWaitsWhileABonusIsPendingAndStillDecidesTheReturn) {
    s().credits = 500;
    playTo([](const auto& r) { return r.hasScatterWin(); });
    ASSERT_TRUE(s().line27->enabled());
    tap(*s().line27);
    EXPECT_FALSE(h->top().visible()) << "no play2 before the bonus";
    EXPECT_EQ(s().y(), 0);
    advance(200);
    auto& bonus = *h->game().screenBonusGame;
    ASSERT_TRUE(bonus.visible());
    finishBonus();
    EXPECT_EQ(s().credits, 400 + std::int32_t(s().p1));
    EXPECT_FALSE(h->top().visible());
    EXPECT_TRUE(s().spin_btn->enabled());
    tap(*s().line27);
    EXPECT_TRUE(h->top().visible()) << "after the prize the button works again";
    EXPECT_EQ(h->top().credits, 400 + std::int32_t(s().p1));
}

} // namespace
