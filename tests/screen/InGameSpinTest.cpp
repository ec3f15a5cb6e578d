// The top game's screen as built, and one spin from the touch to the end of the spin: the stake,
// the reels, the payment, the line states, the bonus entry, the return when points run out, the
// 10,000 transfer and the record button.
#include "InGameTestSupport.h"

#include "platform/store/Store.h"
#include "screen/movingcontrols.h"

#include <gmock/gmock.h>

namespace {

using namespace ingametest;
using screenchange::NavigationEvent;
using ::testing::DoubleNear;
using ::testing::ElementsAre;

// The screen is checked as the fixture leaves it after loading, before anything enters the top
// game or touches a button, so every value here comes from construction alone.
TEST_F(TopGameTest, BuildsItsControlsSpritesAndReelsWhereTheyBelong) {
    struct Place {
        const platform::DisplayObject* object;
        float x, y, width, height;
    };
    // A width of -1 marks a picture whose size is not checked. The two stake pictures share one
    // position, because they take turns showing the chosen stake.
    const Place places[] = {
        {top.spin_btn.get(), 1056, 810, 220, 120}, {top.bet.get(), 816, 810, 220, 120},
        {top.rnfi.get(), 576, 810, 220, 120},      {top.line.get(), 336, 810, 220, 120},
        {top.infi.get(), 90, 810, 220, 120},       {top.creditxt.get(), 480, 40, 180, 80},
        {top.icreditxt.get(), 125, 40, 180, 80},   {top.bet100.get(), 1080, 30, -1, -1},
        {top.bet200.get(), 1080, 30, -1, -1},
    };
    for (const auto& p : places) {
        EXPECT_EQ(p.object->x(), p.x) << p.object->name();
        EXPECT_EQ(p.object->y(), p.y) << p.object->name();
        if (p.width > 0) {
            EXPECT_FLOAT_EQ(p.object->width(), p.width) << p.object->name();
            EXPECT_FLOAT_EQ(p.object->height(), p.height) << p.object->name();
        }
    }
    // The coin text is placed from the container's width, so the expectation is computed the same
    // way and follows any change to that width.
    EXPECT_EQ(top.m_TextField->x(), top.container->width() + 150);
    EXPECT_EQ(top.tf2, (platform::TextFormat{"font", 70, 0xFFFF00, platform::HAlign::Center,
                                             platform::VAlign::Center}));
    EXPECT_EQ(top.tf3.font, "font2");
    EXPECT_EQ(top.tf3.color, 0xFFFFFFu);

    // Reels of pictures 230 wide stand at 98, 441 and 781.
    const auto& wheels = top.wheelmatrix->wheels();
    // This has to be an ASSERT, since the lines below index the three wheels and would read past
    // the end if one were missing.
    ASSERT_EQ(wheels.size(), 3u);
    const float w = float(wheels[0]->icon_width());
    EXPECT_EQ(wheels[0]->x(), 98);
    EXPECT_EQ(wheels[1]->x(), w + 211);
    EXPECT_EQ(wheels[2]->x(), 2 * w + 321);
    for (const auto& reel : wheels) {
        EXPECT_EQ(reel->y(), 169.5f);
        // A later test stops a reel at 23 and expects picture 25 in the bottom row. Counted from
        // 0, that needs a strip of at least 26 pictures.
        EXPECT_GE(reel->icons.size(), 26u);
    }

    // Cells are numbered by row in the order middle, top, bottom: 0 to 2 at y 475, 3 to 5 at 275,
    // 6 to 8 at 675. The column is c % 3, so cell 7 stands at x 555, y 675.
    const float xs[] = {213, 555, 896};
    const float ys[] = {475, 475, 475, 275, 275, 275, 675, 675, 675};
    for (const auto* family : {&top.boni, &top.loni, &top.koni, &top.soni, &top.oboni, &top.goni,
                               &top.gggoni, &top.ggoni, &top.iboni}) {
        for (int c = 0; c < 9; ++c) {
            const auto& sprite = (*family)[std::size_t(c)];
            // One family differs from the common grid: the middle row of gggoni stands at 472,
            // three units above the other families.
            const bool bellMiddle = family == &top.gggoni && c < 3;
            EXPECT_EQ(sprite->x(), xs[c % 3]);
            EXPECT_EQ(sprite->y(), bellMiddle ? 472 : ys[c]);
            EXPECT_FALSE(sprite->visible());
            EXPECT_NE(sprite->clip(), nullptr) << "clip built on arrival";
        }
    }

    // Bottom to top: backdrop, reels, ..., the win frames above every symbol, points last.
    EXPECT_EQ(top.childAt(0), top.background);
    EXPECT_EQ(top.childAt(1), top.wheelmatrix);
    // A lower child index is drawn further back, so the last cell of a symbol family is compared
    // with the first win frame, and the last frame with the first of the buttons.
    EXPECT_LT(top.childIndex(top.gggoni[8].get()), top.childIndex(top.iboni[0].get()));
    EXPECT_LT(top.childIndex(top.soni[8].get()), top.childIndex(top.iboni[0].get()));
    EXPECT_LT(top.childIndex(top.iboni[8].get()), top.childIndex(top.infi.get()));
    EXPECT_EQ(top.childAt(top.numChildren() - 1), top.creditxt);

    EXPECT_EQ(top.bet1, 100);
    EXPECT_TRUE(top.bet100->visible());
    EXPECT_FALSE(top.bet200->visible());
    EXPECT_EQ(controls(), kAllOn);
    EXPECT_TRUE(top.infi->enabled());
    // The record button does not exist yet; it appears once a spin ends with coins above the
    // record.
    EXPECT_EQ(top.savehigh, nullptr);
}

struct StakeCase : NamedCase {
    // The stake the player has selected before the touch. It can differ from what is taken when
    // the points do not cover it.
    double chosen;
    std::int32_t points;
    // What the engine is asked for. It is a 100 stake even when too few points are left and
    // nothing is taken.
    Stake engineStake;
    std::int32_t pointsAfter;
    // The selected stake after the touch; a fall-back from 200 to 100 stays in force for later
    // spins.
    double bet1After;
};

class TopGameStake : public TopGameTest, public ::testing::WithParamInterface<StakeCase> {};

TEST_P(TopGameStake, TakesTwoHundredOnlyWhenCoveredAndNothingBelowOneHundred) {
    const auto& c = GetParam();
    enter(c.points);
    // The screen starts at 100, so one touch of the bet button is enough to select 200.
    if (c.chosen == 200) {
        h.tap(*top.bet);
    }
    script.push_back(record({}));
    const double coinsBefore = top.l;
    // The clock is not advanced after this touch, so the checks below see what the touch itself
    // does: stake, texts and controls change before any reel has stopped.
    h.tap(*top.spin_btn);

    ASSERT_EQ(stakes.size(), 1u);
    EXPECT_EQ(stakes[0], c.engineStake);
    EXPECT_EQ(top.credits, c.pointsAfter);
    EXPECT_EQ(top.creditxt->text(), std::to_string(c.pointsAfter));
    EXPECT_EQ(top.l, coinsBefore) << "coins are never staked";
    EXPECT_EQ(top.bet1, c.bet1After);
    EXPECT_EQ(top.bet200->visible(), c.bet1After == 200);
    // Exactly one of the two stake pictures is visible at any outcome of the table.
    EXPECT_NE(top.bet100->visible(), top.bet200->visible());
    EXPECT_EQ(controls(), kAllOff);
    EXPECT_TRUE(top.infi->enabled());
}

// The rows sit on both sides of each limit. With 200 chosen, 200 points are taken whole and leave
// 0, while 150 points fall back to a stake of 100 and leave 50. With 50 points the spin still
// runs, but the points stay at 50.
INSTANTIATE_TEST_SUITE_P(
    Table, TopGameStake,
    ::testing::Values(
        StakeCase{{"100 from 1000 points"}, 100, 1000, Stake::STAKE_TOP_100, 900, 100},
        StakeCase{{"100 from 100 points"}, 100, 100, Stake::STAKE_TOP_100, 0, 100},
        StakeCase{{"100 with 50 points takes nothing"}, 100, 50, Stake::STAKE_TOP_100, 50, 100},
        StakeCase{{"200 from 1000 points"}, 200, 1000, Stake::STAKE_TOP_200, 800, 200},
        StakeCase{{"200 from 200 points"}, 200, 200, Stake::STAKE_TOP_200, 0, 200},
        StakeCase{{"200 with 150 points stakes 100"}, 200, 150, Stake::STAKE_TOP_100, 50, 100},
        StakeCase{{"200 with 50 points takes nothing"}, 200, 50, Stake::STAKE_TOP_100, 50, 100}),
    CaseName());

TEST_F(TopGameTest, AFallBackFromTwoHundredTakesTwoTouchesOfTheBetButtonToRaiseAgain) {
    enter(150);
    h.tap(*top.bet);
    // The spin takes 100 of the 150 points and the prize of 1000 brings them to 1050, so both
    // stakes are covered again when the button is touched.
    script.push_back(record({{"012", "melon", 1000}}));
    spinToStop();
    untilControlsBack();
    ASSERT_EQ(top.bet1, 100);
    // The fall-back changes the stake but not the button's own direction. Its next touch still
    // means going down to 100, which is already the stake, and only the touch after that raises
    // it.
    EXPECT_FALSE(top.betRaisesNext());

    const double t = h.now();
    h.tap(*top.bet);
    // The button's sound starts 1 ms after the touch, so the clock has to move before the sound
    // log can be checked.
    h.advance(5);
    EXPECT_EQ(top.bet1, 100);
    EXPECT_TRUE(top.bet100->visible());
    EXPECT_THAT(playsOf("E1s", t), ElementsAre(DoubleNear(1, 1e-6)));
    h.tap(*top.bet);
    EXPECT_EQ(top.bet1, 200);
    EXPECT_TRUE(top.bet200->visible());
}

TEST_F(TopGameTest, ALosingSpinOfTheSeededEngineStopsOnItsRecordAndGivesTheControlsBack) {
    enter(5000);
    // The seeded engine's first losing spin without a bonus.
    for (int spins = 0; spins < 40; ++spins) {
        const auto before = top.credits;
        const double touch = h.now();
        const double stop = spinToStop();
        const auto& r = *top.lastSpin();
        if (r.hasWinlines() || r.hasScatterWin()) {
            untilControlsBack();
            finishBonus();
            continue;
        }
        EXPECT_EQ(top.credits, before - 100);
        EXPECT_EQ(controls(), kAllOn);
        EXPECT_EQ(top.iconi, "no elements");
        // The last reel stops 2295 ms after the touch. The clock is run in frames of about 16.7
        // ms, hence a tolerance of one frame and one millisecond.
        EXPECT_NEAR(stop - touch, 2295, kFrameMs + 1);
        const auto& wheels = top.wheelmatrix->wheels();
        for (std::size_t i = 0; i < 3; ++i) {
            // A reel position names the picture in the first row, and the rows below show the next
            // two: position 3 gives 3, 4, 5.
            const auto p = std::int32_t(r.reelPositions()[i]);
            for (std::size_t row = 0; row < 3; ++row) {
                EXPECT_EQ(wheels[i]->img_icons[row]->value, p + std::int32_t(row));
            }
        }
        EXPECT_EQ(top.X1, r.reelPositions()[0]);
        EXPECT_EQ(top.Y1, r.reelPositions()[1]);
        EXPECT_EQ(top.Z1, r.reelPositions()[2]);
        // A second is enough for the win sound and the win sprites to appear if the spin had
        // wrongly been treated as a win; a winning spin plays its first sound 100 ms after the
        // stop.
        h.advance(1000);
        EXPECT_TRUE(playsOf("Changescreen22", touch).empty());
        EXPECT_FALSE(anySpriteShown());
        return;
    }
    FAIL() << "no losing spin in 40";
}

TEST_F(TopGameTest, TheReelsStopLeftToRightOnTheTargetPicturesUnwrapped) {
    enter(1000);
    // Position 23 gives the highest picture number, 25, and position 0 the lowest, so both ends of
    // the range are covered in one spin.
    script.push_back(record({}, false, {23, 0, 22}));
    std::vector<double> reelStops;
    for (const auto& reel : top.wheelmatrix->wheels()) {
        reel->addEventListener(screen::setimages::EVENT_END_ROTATION,
                               [&](platform::Event&) { reelStops.push_back(h.now()); });
    }
    const double touch = h.now();
    spinToStop();
    ASSERT_EQ(reelStops.size(), 3u);
    // The reels stop 255 ms apart: 1785, 2040 and 2295 ms after the touch.
    EXPECT_NEAR(reelStops[0] - touch, 1785, kFrameMs + 1);
    EXPECT_NEAR(reelStops[1] - touch, 2040, kFrameMs + 1);
    EXPECT_NEAR(reelStops[2] - touch, 2295, kFrameMs + 1);
    const std::int32_t expected[3][3] = {{23, 24, 25}, {0, 1, 2}, {22, 23, 24}};
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t row = 0; row < 3; ++row) {
            EXPECT_EQ(top.wheelmatrix->wheels()[i]->img_icons[row]->value, expected[i][row]);
        }
    }
    // The fixture listens to the whole block of reels, not to single reels, and a spin is settled
    // on that one event.
    EXPECT_EQ(stops.size(), 1u) << "one end of rotation for three reels";
}

TEST_F(TopGameTest, AWinningSpinPaysEveryLineAndWritesTheWinningLinesStates) {
    enter(1000);
    script.push_back(record({{"012", "cherry", 40}, {"678", "grape", 30}}));
    const double stop = spinToStop();
    // The stake leaves 900 of the 1000 points, and both lines are paid together at the stop: 40 +
    // 30 = 70.
    EXPECT_EQ(top.credits, 900 + 70);
    EXPECT_EQ(top.iconi, "elements");
    // All 27 lines are read, so a state written to a wrong line fails as surely as a missing one.
    for (int i = 0; i < 27; ++i) {
        const auto code = screen::ingame::lineCode(i);
        const std::string expected = code == "012"   ? "cherry012"
                                     : code == "678" ? "grape678"
                                                     : "no elements";
        EXPECT_EQ(top.iconiOf(code), expected);
    }
    EXPECT_EQ(controls(), kAllOff) << "off until the second pass has shown line 012";
    h.advance(1000);
    EXPECT_THAT(playsOf("Changescreen22", stop),
                ElementsAre(DoubleNear(100, 1e-6), DoubleNear(800, 1e-6)));
}

TEST_F(TopGameTest, LineStatesTakeEveryNamedSymbolAndIgnoreUnknownLinesAndNames) {
    enter(1000);
    auto r = record({{"345", "melon"}, {"678", "plum"}});
    // Two entries the screen cannot place: a line id of 28 and a name it does not know.
    auto stray = std::make_shared<WinlineWin>();
    // Line ids count from 1 while line indexes count from 0, so 27 is the last valid id and 28 is
    // the first one outside the table.
    stray->setWinlineID(28).setAmountWon(5);
    stray->setSymbolName("cherry");
    auto unknown = std::make_shared<WinlineWin>();
    unknown->setWinlineID(14).setAmountWon(5);
    unknown->setSymbolName("banana");
    // The helper returns the interface, but the object it builds is a TopGameSpinResults, which
    // makes this cast valid and gives access to the setters.
    static_cast<TopGameSpinResults&>(*r).winlineWins().push_back(stray);
    static_cast<TopGameSpinResults&>(*r).winlineWins().push_back(unknown);
    // The total covers all four entries, 10 + 10 + 5 + 5. Payment follows this total and not the
    // line states, so the two entries that cannot be placed are still paid: 1000 - 100 + 30 = 930.
    static_cast<TopGameSpinResults&>(*r).setTotalWinnings(30);
    script.push_back(r);
    spinToStop();
    EXPECT_EQ(top.iconiOf("345"), "melon345");
    EXPECT_EQ(top.iconiOf("678"), "plum678");
    EXPECT_EQ(top.iconiOf("012"), "no elements");
    EXPECT_EQ(top.credits, 930);
}

TEST_F(TopGameTest, PointsRunOutReturnToTheBaseGameWithTheCountersAndHoldiAfterTheSlide) {
    // The stake takes the last 100 points and the empty record pays nothing, so the spin ends at
    // 0.
    enter(100, 700, 9000);
    script.push_back(record({}));
    const double stop = spinToStop();
    // The counters are handed to the base game at the stop itself; the slide and its sound come
    // later.
    EXPECT_FALSE(top.inPlay());
    EXPECT_EQ(h.base().credits, 0);
    EXPECT_EQ(h.base().l, 700);
    EXPECT_EQ(h.base().highs, 9000);
    EXPECT_EQ(controls(), kAllOff);
    // The exit slide takes 500 ms, and two more frames let its last step and the sound at about
    // 501 ms happen.
    h.advance(500 + 2 * kFrameMs);
    EXPECT_EQ(top.y(), -930);
    EXPECT_TRUE(top.visible());
    const auto holdi = playsOf("holdi", stop);
    ASSERT_EQ(holdi.size(), 1u);
    EXPECT_NEAR(holdi[0], 501, kFrameMs + 1);
}

TEST_F(TopGameTest, ABonusTriggerOpensTheBonusAtOnceWithThePrizeAndItsReturnPaysIt) {
    enter(100);
    // The fixture reads this value when the bonus result is requested, so it must be set before
    // the spin stops.
    bonusPrize = 2500;
    script.push_back(record({}, true));
    spinToStop();
    auto& bonus = *h.game().screenBonusGame2;
    // Points are 0 after the stake, but the bonus keeps the player in the top game.
    EXPECT_TRUE(top.inPlay());
    EXPECT_EQ(top.p1, 2500);
    EXPECT_TRUE(bonus.visible());
    EXPECT_EQ(bonus.B1, 2500);
    EXPECT_EQ(top.lastBonus()->stake(), Stake::STAKE_TOP_100);
    // No line has won, so there is no line show to wait for and the controls are live again even
    // with the bonus open.
    EXPECT_EQ(controls(), kAllOn);

    const double back = h.now();
    // This is the event the bonus screen sends on its return. The prize is added to the points on
    // that event, not when the bonus opens.
    NavigationEvent::send(bonus, "playoff4");
    EXPECT_EQ(top.credits, 2500);
    EXPECT_EQ(top.creditxt->text(), "2500");
    EXPECT_THAT(playsOf("Cashreg", back), ElementsAre(DoubleNear(0, 1e-6)));
}

TEST_F(TopGameTest, ABonusWithPointsAboveTenThousandMovesOneBlockWhileTheBonusIsUp) {
    enter(10100 + 100);
    // The line wins an amount of 0, which gives the spin a winning line as well as the bonus
    // without changing the points. They go 10200, 10100 after the stake, then 100 after one block;
    // coins go from 5000 to 15000.
    script.push_back(record({{"012", "cherry", 0}}, true));
    spinToStop();
    EXPECT_TRUE(h.game().screenBonusGame2->visible());
    EXPECT_EQ(top.credits, 100);
    EXPECT_EQ(top.l, 15000);
}

struct TransferCase : NamedCase {
    // The points after stake and win, before the transfer is decided; the test works back from
    // this to the points to enter with.
    std::int32_t pointsAfterPayment;
    std::int32_t pointsAfterTransfer;
    double coinsAdded;
};

class TopGameTransfer : public TopGameTest, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(TopGameTransfer, MovesOneBlockOfTenThousandAfterASpinAndNoMore) {
    const auto& c = GetParam();
    // The stake of 100 and the win of 50 are undone in advance. For 10001 the player enters with
    // 10051, drops to 9951 and is paid up to 10001. The record of 1000000 keeps the record button
    // out of the test.
    enter(100 + c.pointsAfterPayment - 50, 1000, 1000000);
    script.push_back(record({{"345", "melon", 50}}));
    const double stop = spinToStop();
    EXPECT_EQ(top.credits, c.pointsAfterTransfer);
    EXPECT_EQ(top.l, 1000 + c.coinsAdded);
    EXPECT_EQ(top.m_TextField->text(), std::to_string(1000 + std::int64_t(c.coinsAdded)));
    EXPECT_EQ(playsOf("Cashreg", stop).size(), c.coinsAdded > 0 ? 1u : 0u);
}

// The limit is strict: exactly 10000 points stay, one more moves a block.
INSTANTIATE_TEST_SUITE_P(Table, TopGameTransfer,
                         ::testing::Values(TransferCase{{"10000 stay"}, 10000, 10000, 0},
                                           TransferCase{{"10001 move one block"}, 10001, 1, 10000},
                                           TransferCase{
                                               {"25000 move one block only"}, 25000, 15000, 10000}),
                         CaseName());

TEST_F(TopGameTest, APaymentHoldsThePointsAtTheTopOfTheirRange) {
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    enter(most, 0, most);
    // The prize alone does not fit a signed 32-bit counter. The points must stop at 2147483647
    // instead of wrapping, and then one block moves and leaves 2147473647.
    script.push_back(record({{"345", "seven", 4000000000u}}));
    spinToStop();
    EXPECT_EQ(top.credits, most - 10000);
    EXPECT_EQ(top.l, 10000);
    EXPECT_EQ(top.creditxt->text(), std::to_string(most - 10000));
}

TEST_F(TopGameTest, ALargeSurplusWaitsForTheNextSpin) {
    // The first spin goes 25100, 25000, 15000 and the second 14900, 4900. One block per spin means
    // the surplus above 10000 is not cleared at once.
    enter(25100, 0, 1000000);
    script.push_back(record({}));
    script.push_back(record({}));
    spinToStop();
    EXPECT_EQ(top.credits, 15000);
    spinToStop();
    EXPECT_EQ(top.credits, 4900);
    EXPECT_EQ(top.l, 20000);
}

TEST_F(TopGameTest, TheRecordButtonFollowsTheCoinsAndSavesThemAsTheRecord) {
    enter(20100, 5000, 12000);
    script.push_back(record({}));
    spinToStop(); // 20000 points: one block moves, coins 15000 beat the record
    ASSERT_NE(top.savehigh, nullptr);
    // Holding the pointer lets the last lines check that the same button object is shown again and
    // not a new one.
    const auto button = top.savehigh;
    EXPECT_TRUE(button->visible());
    EXPECT_EQ(button->x(), 100);
    EXPECT_EQ(button->y(), 55);
    EXPECT_FLOAT_EQ(button->width(), 220);
    EXPECT_FLOAT_EQ(button->height(), 65);
    // The button is added above everything else, including the points text that was last when the
    // screen was built.
    EXPECT_EQ(top.childAt(top.numChildren() - 1), button);

    const auto soundsBefore = h.sounds().size();
    h.tap(*button);
    EXPECT_EQ(top.highs, 15000);
    // Saving costs coins: the 15000 become the record and 10000 remain. In the next test 20000
    // coins also come down to 10000.
    EXPECT_EQ(top.l, 10000);
    EXPECT_EQ(top.m_TextField->text(), "10000");
    EXPECT_EQ(top.icreditxt->text(), "15000");
    EXPECT_EQ(top.credits, 10000);
    EXPECT_FALSE(button->visible());
    h.advance(5);
    EXPECT_EQ(h.sounds().size(), soundsBefore);

    script.push_back(record({{"345", "melon", 100}}));
    spinToStop(); // 10000 points after payment: nothing moves, 10000 coins do not beat 15000
    EXPECT_FALSE(button->visible());
    // After a winning spin the spin button stays off until the lines have been shown, so the next
    // touch would be ignored without this wait.
    untilControlsBack();
    script.push_back(record({{"345", "melon", 200}}));
    spinToStop(); // 10100 points: a block moves, 20000 coins beat the record again
    EXPECT_EQ(top.savehigh, button) << "one record button for the run";
    EXPECT_TRUE(button->visible());
}

TEST_F(TopGameTest, ARecordSavedWhileTheReelsTurnIsTestedAtTheEndOfThatSpin) {
    enter(100, 20000, 10000);
    script.push_back(record({}));
    // This spin exists to create the button: 20000 coins beat the record of 10000. It also uses up
    // the points, so the return to the base game has begun.
    spinToStop();
    ASSERT_TRUE(top.savehigh->visible());
    // The 600 ms in this helper let the exit slide finish before the game is entered again.
    leaveByLine();
    enter(500, 20000, 10000);
    script.push_back(record({}));
    h.tap(*top.spin_btn);
    // The first reel stops at about 1785 ms, so at 500 ms all three are still turning when the
    // record is saved.
    h.advance(500);
    h.tap(*top.savehigh);
    EXPECT_EQ(top.highs, 20000);
    EXPECT_EQ(top.l, 10000);
    // The touch inside this call comes while the reels turn and starts nothing; the call then
    // waits for the spin already running. At its end 10000 coins no longer beat the record of
    // 20000, so the button stays hidden.
    spinToStop();
    EXPECT_FALSE(top.savehigh->visible());
}

// Whatever comes while the reels turn, an entry or a touch, no second spin starts and the player
// cannot leave: one stake, one record and one settlement, in play, per spin.
struct Meanwhile {
    std::string_view name;
    // A plain function pointer, so the lambdas in the table cannot capture and get everything
    // through these two arguments.
    void (*act)(harness::GameHarness& h, screen::InGame& top);
};

// GoogleTest finds this overload by the argument's type and prints the row's name instead of its
// raw bytes.
void PrintTo(const Meanwhile& meanwhile, std::ostream* os) {
    *os << meanwhile.name;
}

class TopGameTurning : public TopGameTest, public ::testing::WithParamInterface<Meanwhile> {
public:
    // Public and static because the table's lambdas call it from outside the fixture, without a
    // test object.
    static void entry(harness::GameHarness& h, screen::InGame& top, const char* id) {
        // The base game holds what the top game holds, so the copy itself changes nothing.
        h.base().credits = top.credits;
        h.base().l = top.l;
        h.base().highs = top.highs;
        NavigationEvent::send(h.base(), id);
    }
};

TEST_P(TopGameTurning, NoSecondSpinStartsAndNoExitIsTakenWhileAReelTurns) {
    enter(1000, 5000, 10000);
    script.push_back(record({{"345", "melon", 300}}));
    script.push_back(record({}));
    h.tap(*top.spin_btn);
    // At 1000 ms no reel has stopped yet, so the row's action falls in the middle of the spin.
    h.advance(1000);
    ASSERT_TRUE(top.reelsTurning());
    GetParam().act(h, top);
    // Read after the action, because the entry rows write the base game's points themselves.
    const auto baseCredits = h.base().credits;
    EXPECT_EQ(controls(), kAllOff) << "nothing is live while the reels turn";
    h.tap(*top.spin_btn);
    // The direct call goes past the disabled button, so the spin method must refuse on its own
    // while the reels turn.
    top.spin();
    EXPECT_EQ(stakes.size(), 1u) << "one stake, one record";
    EXPECT_EQ(top.credits, 900);
    // 200 frames are about 3.3 seconds, well beyond a spin of 2.3, so the loop has an end even if
    // the reels never stop.
    for (int frame = 0; frame < 200 && top.reelsTurning(); ++frame) {
        h.advance(kFrameMs);
    }
    // A little extra time, so that a second settlement arriving late would still be counted.
    h.advance(100);
    EXPECT_EQ(stops.size(), 1u) << "one settlement";
    EXPECT_TRUE(top.inPlay());
    // 1000 - 100 + 300: the stake is taken once and the win is paid once.
    EXPECT_EQ(top.credits, 1200);
    EXPECT_EQ(top.l, 5000);
    EXPECT_EQ(h.base().credits, baseCredits) << "nothing handed back";
    untilControlsBack();
    EXPECT_EQ(controls(), kAllOn);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TopGameTurning,
    ::testing::Values(
        Meanwhile{"play", [](harness::GameHarness& h,
                             screen::InGame& top) { TopGameTurning::entry(h, top, "play"); }},
        Meanwhile{"play2", [](harness::GameHarness& h,
                              screen::InGame& top) { TopGameTurning::entry(h, top, "play2"); }},
        Meanwhile{"touches",
                  [](harness::GameHarness& h, screen::InGame& top) {
                      for (const auto& control : {top.spin_btn, top.bet, top.rnfi, top.line}) {
                          h.tap(*control);
                      }
                  }},
        Meanwhile{"exits called",
                  [](harness::GameHarness&, screen::InGame& top) {
                      // These are called directly, since the disabled buttons would not pass a
                      // touch on and the methods' own check would go untested.
                      top.paying();
                      top.changeline();
                  }}),
    [](const auto& info) {
        std::string name(info.param.name);
        // GoogleTest allows only letters, digits and underscores in the name of a parameterised
        // case, so the space in "exits called" has to go.
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(TopGameTest, EverySpinSettlesExactlyOnce) {
    enter(100000, 0, 100000000);
    for (int i = 0; i < 6; ++i) {
        script.push_back(record({}));
        const auto before = top.credits;
        spinToStop();
        h.advance(200);
        // Each losing spin costs 100 and moves one block while more than 10000 points remain:
        // 100000 becomes 99900 and then 89900. A second settlement would take another block and
        // break the sum.
        EXPECT_EQ(top.credits, before - 100 - (before - 100 > 10000 ? 10000 : 0));
    }
    EXPECT_EQ(stops.size(), 6u);
}

} // namespace

namespace {

using namespace ingametest;

// Forty spins of the seeded engine at 200, bonuses included: every point is accounted for.
TEST_F(TopGameTest, SeededSpinsKeepTheBooks) {
    enter(3000, 0, 1000000);
    h.tap(*top.bet);
    // Replaces the fixture's scripted source, so each spin comes straight from the engine and the
    // fixture's list of stakes stays empty.
    top.outcomes.spin = [](const Stake& s) { return BLACKBOX().getTopGameSpinResults(s); };
    // Points and coins are summed because a transfer moves 10000 from one to the other and leaves
    // the sum unchanged. Only stakes, wins and bonus prizes may alter it.
    double money = top.credits + top.l;
    int played = 0, winning = 0, bonuses = 0;
    for (int spin = 0; spin < 40 && top.inPlay(); ++spin, ++played) {
        const auto points = top.credits;
        // The stake rule worked out independently of the screen: 200 if covered, otherwise 100,
        // otherwise nothing. It must be read from the points before the touch.
        const std::int32_t taken = points >= 200 ? 200 : points >= 100 ? 100 : 0;
        spinToStop();
        const auto& r = *top.lastSpin();
        EXPECT_EQ(r.stake(), taken == 200 ? Stake::STAKE_TOP_200 : Stake::STAKE_TOP_100);
        money += double(r.totalWinnings()) - taken;
        winning += r.hasWinlines() ? 1 : 0;
        bonuses += r.hasScatterWin() ? 1 : 0;
        EXPECT_EQ(top.credits + top.l, money) << "spin " << spin;
        EXPECT_LE(top.credits, 10000 + 10000);
        if (r.hasScatterWin()) {
            EXPECT_EQ(std::uint32_t(top.p1), top.lastBonus()->prizeValue());
            finishBonus();
            // The prize enters the books only after the bonus has handed back, which is why the
            // sum is checked once before and once after it.
            money += top.p1;
            EXPECT_EQ(top.credits + top.l, money);
        }
        untilControlsBack();
        // If the points have run out the player has left the top game, its controls stay off, and
        // the loop condition ends the run.
        EXPECT_EQ(controls(), top.inPlay() ? kAllOn : kAllOff);
    }
    EXPECT_EQ(stops.size(), std::size_t(played)) << "one end of spin per spin";
    // With engine seed 1: 13 winning spins and 2 bonuses.
    EXPECT_GT(winning, 0);
    // Without at least one win and one bonus the run would not have exercised those payments, and
    // the sums above would prove less.
    EXPECT_GT(bonuses, 0);
}

} // namespace
