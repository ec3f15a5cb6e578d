// The screen manager's entries on the base game screen and the screen's own requests to leave.
#include "MainScreenFixture.h"

namespace {

using namespace basegame;

// A fresh screen has no points and both line27 and rnfi turned off, so idleWithPoints sets the
// playable state by hand. toTopGame relies on that having been done, because its touch goes to
// line27.
class Entries : public BaseGameTest {
protected:
    // Idle with points, the 27-lines button on.
    void idleWithPoints(std::int32_t points) {
        s().credits = points;
        s().line27->setEnabled(true);
        s().rnfi->setEnabled(true);
    }
    // Sends the player to the top game by the 27-lines button and waits until it is in front.
    void toTopGame() {
        tap(*s().line27);
        // The slide takes 500 ms, so after 600 it is finished. An ASSERT that fails below returns
        // from this helper only; the calling test runs on.
        advance(600);
        ASSERT_EQ(h->top().y(), 0);
        ASSERT_EQ(s().y(), 930);
    }
};

TEST_F(Entries, TheLinesButtonSendsPlayTwoAndSlidesAtOnce) {
    idleWithPoints(300);
    const double touch = now();
    tap(*s().line27);
    EXPECT_TRUE(h->top().visible());
    EXPECT_EQ(h->top().credits, 300);
    EXPECT_FALSE(s().spin_btn->enabled());
    EXPECT_FALSE(s().rnfi->enabled());
    // One frame short of 500 ms the screen must still be between 0 and 930. Two frames later it is
    // one frame past the end and must rest at exactly 930.
    advance(500 - kFrameMs);
    EXPECT_GT(s().y(), 0);
    EXPECT_LT(s().y(), 930);
    advance(2 * kFrameMs);
    EXPECT_EQ(s().y(), 930);
    advance(10);
    const auto played = soundsSince(touch);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].key, "holdi");
    EXPECT_NEAR(played[0].atMs - touch, 501, kFrameMs + 1);
}

TEST_F(Entries, TouchesOnLinesAndRecordWhileLeavingDoNothing) {
    idleWithPoints(300);
    // The coins stand above the record of 10000, so a touch on savehigh that got through would
    // raise highs to 12000.
    s().l = 12000;
    s().savehigh->setVisible(true);
    s().addChild(s().savehigh);
    tap(*s().line27);
    advance(200);
    const float topY = h->top().y();
    ASSERT_GT(topY, -930);
    s().credits = 1; // a second copy would carry this
    tap(*s().line27);
    EXPECT_EQ(h->top().credits, 300);
    EXPECT_GE(h->top().y(), topY) << "the top game was not sent in again";
    // The screen is part way down, so its y is added to the button's own place to hit it on the
    // stage.
    h->tap(s().savehigh->x() + 10, s().savehigh->y() + s().y() + 10);
    EXPECT_EQ(s().highs, 10000) << "the counters are the top game's now";
    EXPECT_EQ(s().l, 12000);
}

TEST_F(Entries, CollectInTheTopGameBringsThePlayerBackIdle) {
    idleWithPoints(300);
    toTopGame();
    h->top().credits = 800;
    h->top().highs = 12000;
    h->top().paying();
    EXPECT_EQ(s().wintxt->text(), "12000") << "a record banked in the top game shows";
    // The 10000 coins of a fresh game plus the 800 points brought back.
    EXPECT_EQ(s().l, 10800);
    EXPECT_EQ(s().credits, 0);
    EXPECT_EQ(s().m_TextField->text(), "10800");
    EXPECT_EQ(s().creditxt->text(), "0");
    EXPECT_TRUE(s().spin_btn->enabled());
    EXPECT_FALSE(s().rnfi->enabled());
    EXPECT_FALSE(s().line27->enabled());
    EXPECT_EQ(s().spinAction(), Action::spin);
    advance(500 + kFrameMs);
    EXPECT_EQ(s().y(), 0);
    tap(*s().spin_btn);
    // With no points left, the stake of 100 comes out of the coins: 10800 - 100.
    EXPECT_EQ(s().l, 10700);
}

TEST_F(Entries, ComingBackWithNothingLeftPutsUpTheGameOver) {
    idleWithPoints(300);
    toTopGame();
    // Points and coins are both emptied, so nothing is left to stake. The overlay is then checked
    // before any time passes.
    h->top().credits = 0;
    h->top().l = 0;
    h->top().paying();
    EXPECT_TRUE(s().background2->visible());
    EXPECT_TRUE(s().newreset->visible());
    advance(250);
    EXPECT_LT(s().y(), 930) << "it is up while the screen slides in";
    EXPECT_GT(s().y(), 0);
}

TEST_F(Entries, TheLineButtonOfTheTopGameBringsThePlayerBackToLampOne) {
    idleWithPoints(300);
    // Nudges left over, so that the reset to 0 below is seen to happen.
    s().lol = 6;
    toTopGame();
    h->top().credits = 450;
    h->top().highs = 12000;
    h->top().changeline();
    EXPECT_TRUE(s().S1->visible());
    EXPECT_FALSE(s().S2->visible() || s().S3->visible());
    EXPECT_TRUE(s().spin_btn->enabled());
    EXPECT_TRUE(s().bet->enabled());
    EXPECT_TRUE(s().rnfi->enabled());
    EXPECT_TRUE(s().line27->enabled());
    EXPECT_EQ(s().lol, 0);
    EXPECT_EQ(s().nudgetxt->text(), "0");
    EXPECT_EQ(s().creditxt->text(), "450");
    EXPECT_EQ(s().wintxt->text(), "12000");
    advance(600);
    EXPECT_EQ(s().y(), 0);
}

TEST_F(Entries, ABonusReturnThatLeavesThePointsLowKeepsTheScreenPlayable) {
    // Points far below 0 only arrive from elsewhere; the prize then cannot lift them above 50.
    s().credits = -500;
    // Turned off by hand, so that the check below proves the two calls turn it on again.
    s().spin_btn->setEnabled(false);
    s().forchange2();
    s().runit2();
    EXPECT_TRUE(s().spin_btn->enabled());
    EXPECT_FALSE(h->top().visible());
}

} // namespace
