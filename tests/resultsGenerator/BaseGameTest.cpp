/*
 * Tests how the base game turns an entry of its win cycle into reel positions, nudges and holds.
 * An engine is moved to a chosen entry, its random draws may be forced and logged, and the
 * resulting record is checked for line win, bonus trigger and what the player is offered next.
 * Spin 1 takes the entry, nudges work on the record it returns, and spin 2 meets the same entry
 * with the held reels fixed. Reel positions run from 0 to 23 and wrap, and a nudge moves a reel
 * back by one.
 */
#include "resultsGenerator/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace {

using namespace enginetest;

// These numbers serve both as cycle entries and as the wintype of the line win that an entry leads
// to. The QAL entry differs: it shows as a scatter win and not as a line win.
constexpr std::uint32_t CHERRY = 1;
constexpr std::uint32_t QAL = 6;
constexpr std::uint32_t SEVEN = 12;
const Stake& STAKE = Stake::STAKE_BASE_100;

// Reads the first win of the list, and gives 0 when there is none, so a loss can be compared like
// any other type.
std::uint32_t lineWinType(const ISpinResults& spin) {
    return spin.hasWinlines() ? spin.winlineWins()[0]->wintype() : 0;
}

TEST(Spin1, OutcomeFollowsTheEntryAndTheDrawThatShowsIt) {
    const Holds none{false, false, false};
    const Holds firstPair{true, true, false};
    struct Case {
        const char* what;
        std::uint32_t entry;
        // Values the random source hands out in order. The bounds below are the limits the
        // generator asked for in the same order, so both lists together describe the path it took.
        std::initializer_list<std::uint32_t> forced;
        Positions bounds, positions;
        std::uint32_t lineWin;
        bool scatter;
        std::uint32_t nudges;
        Holds holds;
    };
    // clang-format off
    const Case cases[] = {
        {"entry 0: a loss, with no draw on how to show it",
         0,      {8, 0, 5, 0},        {24, 24, 24, 15},       {8, 0, 5},    0,      false, 0, none},
        {"a shown win still gets its holds",
         CHERRY, {0, 8},              {12, 15},               {16, 12, 7},  CHERRY, false, 0, firstPair},
        {"a shown bonus trigger",
         QAL,    {0, 14},             {12, 15},               {1, 19, 10},  0,      true,  0, firstPair},
        {"search mode from strip position 0",
         SEVEN,  {7, 0, 0, 0, 9},     {12, 24, 24, 24, 15},   {23, 23, 23}, SEVEN,  false, 0, firstPair},
        {"near miss on reel 3: the pair left is suggested",
         CHERRY, {0, 3, 2, 0, 0},     {12, 15, 3, 24, 15},    {16, 12, 0},  0,      false, 0, firstPair},
        {"near miss on reel 1, then 5 + 3 nudges",
         CHERRY, {0, 6, 0, 0, 7, 3},  {12, 15, 3, 24, 15, 4}, {3, 12, 7},   0,      false, 8, none},
        {"nudge set-up on reel 1",
         CHERRY, {0, 7, 0},           {12, 15, 3},            {21, 12, 7},  0,      false, 5, none},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A new engine for each case, so that cycle position and leftover draws of one cannot
        // influence the next.
        Engine engine;
        engine.skipToBaseEntry(c.entry);
        engine.rng.force(c.forced);
        // Started after the skip, so the log holds just the draws of the spin under test.
        engine.rng.startLog();
        const auto spin = engine.generator.getBaseGameSpin1Results(STAKE);
        // Comparing the limits as well as the result catches an added or reordered draw, which
        // could leave this case's positions unchanged but shift the outcomes that follow.
        EXPECT_EQ(engine.rng.bounds(), c.bounds) << c.what;
        EXPECT_EQ(spin->reelPositions(), c.positions) << c.what;
        EXPECT_EQ(lineWinType(*spin), c.lineWin) << c.what;
        EXPECT_EQ(spin->hasScatterWin(), c.scatter) << c.what;
        EXPECT_EQ(spin->numNudges(), c.nudges) << c.what;
        // Holds are suggested when a pair is left and no nudges are granted; with nudges on offer
        // the pattern stays all false.
        EXPECT_EQ(spin->holdsPattern(), c.holds) << c.what;
        EXPECT_EQ(spin->state(), BaseGameSpinResults::STATE_INITIAL);
        EXPECT_EQ(spin->stake(), STAKE);
    }
    Engine engine;
    engine.skipToBaseEntry(CHERRY);
    engine.rng.force({0, 8});
    const auto spin = engine.generator.getBaseGameSpin1Results(STAKE);
    ASSERT_EQ(spin->winlineWins().size(), 1u);
    EXPECT_EQ(spin->winlineWins()[0]->winlineID(), 14u);
    EXPECT_EQ(spin->totalWinnings(), 200u);
}

TEST(Spin1, NudgingTheSetUpReelBringsTheWinBack) {
    Engine engine;
    engine.skipToBaseEntry(CHERRY);
    engine.rng.force({0, 7, 0}); // table, set up 5 nudges on reel 1
    std::shared_ptr<IBaseGameSpin1Results> spin = engine.generator.getBaseGameSpin1Results(STAKE);
    ASSERT_EQ(spin->numNudges(), 5u);
    engine.rng.startLog();
    const std::uint32_t gameId = spin->gameId();
    // Reel 1 goes from 21 to 20, 19, 18 and 17, each a loss, while 4, 3, 2 and 1 nudges remain.
    // The unsigned counter stops at 0 and so does not wrap.
    for (std::uint32_t left = 4; left >= 1; --left) {
        spin = engine.generator.getBaseGameSpin1NudgedResults(spin, 0);
        EXPECT_TRUE(isLoss(*spin));
        EXPECT_EQ(spin->numNudges(), left);
        EXPECT_EQ(spin->state(), BaseGameSpinResults::STATE_NUDGED);
        // A nudged record belongs to the same play, so it carries the game id on.
        EXPECT_EQ(spin->gameId(), gameId);
    }
    // The fifth nudge brings reel 1 to 16, the position the set-up started from.
    spin = engine.generator.getBaseGameSpin1NudgedResults(spin, 0);
    EXPECT_EQ(spin->reelPositions(), (Positions{16, 12, 7}));
    EXPECT_EQ(lineWinType(*spin), CHERRY);
    EXPECT_EQ(spin->numNudges(), 0u);
    EXPECT_EQ(spin->holdsPattern(), (Holds{false, false, false}));
    EXPECT_TRUE(engine.rng.bounds().empty()); // nudges draw nothing
}

TEST(Spin1, DeadSpinGetsFiveToEightNudgesOnlyOnDrawSeven) {
    struct Case {
        std::uint32_t chance, extra, nudges;
    };
    // A chance draw of 7 grants 5 plus the extra draw, 5 + 3 = 8 at most here. With any other
    // chance value in the table the extra is not drawn at all.
    const Case cases[] = {{7, 0, 5}, {7, 3, 8}, {0, 3, 0}, {14, 3, 0}};
    for (const Case& c : cases) {
        Engine engine;
        engine.rng.force({c.chance, c.extra});
        engine.rng.startLog();
        EXPECT_EQ(engine.generator.getNumNudgesSpin1(), c.nudges);
        EXPECT_EQ(engine.rng.bounds().size(), c.chance == 7 ? 2u : 1u);
        EXPECT_EQ(engine.rng.bounds()[0], 15u);
        engine.rng.force({c.chance, c.extra});
        engine.rng.startLog();
        EXPECT_EQ(engine.generator.getNumNudgesSpin2(), c.nudges);
        // Spin 2 draws its chance out of 25 instead of 15, so the same winning number comes up
        // less often.
        EXPECT_EQ(engine.rng.bounds()[0], 25u);
    }
}

TEST(Holds, SuggestThePairWorthMostElseAReelShowingTheBonus) {
    struct Case {
        Positions positions;
        std::uint32_t stakeIndex;
        Holds holds;
    };
    // A pair that pays is looked for first. Failing that, each reel with the bonus symbol in view
    // is suggested, on whichever row it shows. The last case repeats the cherry pair of the first
    // with a stake index that has no prizes, and the pair is then ignored.
    const Case cases[] = {
        {{16, 12, 0}, 1, {true, true, false}},   // cherry pair on reels 1 and 2
        {{16, 12, 7}, 1, {true, true, false}},   // three alike: the first pair
        {{16, 4, 7}, 1, {true, false, true}},    // cherry on reels 1 and 3
        {{8, 12, 7}, 1, {false, true, true}},    // cherry on reels 2 and 3
        {{3, 19, 0}, 1, {false, true, false}},   // bonus symbol on reel 2's middle row
        {{2, 3, 0}, 1, {true, false, false}},    // bonus symbol on reel 1's top row
        {{2, 19, 0}, 1, {true, true, false}},    // bonus symbol in view on reels 1 and 2
        {{8, 0, 5}, 1, {false, false, false}},   // nothing worth holding
        {{16, 12, 0}, 7, {false, false, false}}, // no prize row: no pair is worth anything
    };
    Engine engine;
    for (const Case& c : cases) {
        // Starts with the wrong length and a set flag, so the call must rewrite the whole list and
        // not just switch flags on.
        Holds holds{true};
        engine.generator.selectHolds(c.positions, holds, c.stakeIndex);
        EXPECT_EQ(holds, c.holds) << engine.generator.getSymbolsOnReelsAsString(c.positions);
    }
}

TEST(Nudges, ReelArgumentPicksTheReelToMoveBack) {
    struct Case {
        std::uint32_t argument;
        Positions positions;
    };
    // The argument is not a plain index: 1 and 2 both move reel 2, 3 moves reel 3, and 0 and 4
    // move reel 1. Moving back from position 0 wraps to 23, the last position of the strip.
    const Case cases[] = {
        {0, {23, 0, 0}}, {1, {0, 23, 0}}, {2, {0, 23, 0}}, {3, {0, 0, 23}}, {4, {23, 0, 0}}};
    Engine engine;
    for (const Case& c : cases) {
        const auto spin1 = spin1Record({0, 0, 0}, {false, false, false}, 3);
        spin1->setGameId(41);
        const auto nudged1 = engine.generator.getBaseGameSpin1NudgedResults(spin1, c.argument);
        EXPECT_EQ(nudged1->reelPositions(), c.positions) << c.argument;
        // One of the three nudges is used up.
        EXPECT_EQ(nudged1->numNudges(), 2u);
        EXPECT_EQ(nudged1->gameId(), 41u);
        EXPECT_EQ(nudged1->stake(), STAKE);
        const auto nudged2 =
            engine.generator.getBaseGameSpin2NudgedResults(spin2Record({0, 0, 0}, 3), c.argument);
        EXPECT_EQ(nudged2->reelPositions(), c.positions) << c.argument;
        EXPECT_EQ(nudged2->state(), BaseGameSpinResults::STATE_NUDGED);
    }
}

TEST(Nudges, OutcomeDecidesWhatIsLeftAndWhichHoldsAreSuggested) {
    struct Case {
        Positions positions;
        std::uint32_t nudges, reel;
        bool win, scatter;
        std::uint32_t left;
        Holds holds;
    };
    // The win comes from reel 3 going from 8 to 7, and the 4 nudges left are forfeited. Moving
    // reel 1 from 7 to 6 shows the trigger, which uses up one nudge and keeps the others. In the
    // last two cases reel 3 goes from 1 to 0 and leaves the cherry pair: with no nudges left the
    // pair is suggested, with one left it is not.
    const Case cases[] = {
        {{16, 12, 8}, 5, 3, true, false, 0, {false, false, false}},  // a win ends the nudges
        {{7, 19, 10}, 4, 0, false, true, 3, {false, false, false}},  // the trigger alone does not
        {{7, 19, 10}, 1, 0, false, true, 0, {false, false, false}},  // trigger on the last nudge
        {{16, 12, 1}, 1, 3, false, false, 0, {true, true, false}},   // used up: holds suggested
        {{16, 12, 1}, 2, 3, false, false, 1, {false, false, false}}, // nudges left: no holds
    };
    Engine engine;
    for (const Case& c : cases) {
        const auto nudged = engine.generator.getBaseGameSpin1NudgedResults(
            spin1Record(c.positions, {true, true, true}, c.nudges), c.reel);
        EXPECT_EQ(nudged->hasWinlines(), c.win);
        EXPECT_EQ(nudged->hasScatterWin(), c.scatter);
        EXPECT_EQ(nudged->numNudges(), c.left);
        EXPECT_EQ(nudged->holdsPattern(), c.holds);
    }
}

TEST(Nudges, ARecordWithoutNudgesComesBackItself) {
    Engine engine;
    const std::shared_ptr<IBaseGameSpin1Results> spin1 = spin1Record({16, 12, 0});
    const std::shared_ptr<IBaseGameSpin2Results> spin2 = spin2Record({16, 12, 0}, 0);
    // The comparison is between pointers: with nothing to spend, no new record is made and the
    // caller gets its own back.
    EXPECT_EQ(engine.generator.getBaseGameSpin1NudgedResults(spin1, 0), spin1);
    EXPECT_EQ(engine.generator.getBaseGameSpin2NudgedResults(spin2, 3), spin2);
    EXPECT_EQ(engine.generator.getBaseGameSpin1AutonudgedResults(spin1), spin1);
    EXPECT_EQ(engine.generator.getBaseGameSpin2AutonudgedResults(spin2), spin2);
    // A null record passes straight through instead of being dereferenced.
    EXPECT_EQ(engine.generator.getBaseGameSpin1NudgedResults(nullptr, 0), nullptr);
}

TEST(AutoNudges, CompleteAPairOnTheMiddleRowWithinTheBudget) {
    Engine engine;
    using Counts = Kelvoro_ResultsGenerator::NudgeCounts;
    // Lemon on reels 1 and 2; reel 3 shows lemon on its middle row at position 14.
    EXPECT_EQ(engine.generator.selectAutoNudges({0, 0, 0}, 10), (Counts{0, 0, 10}));
    // Ten steps are needed and five are available. A target that cannot be reached gets no nudges,
    // rather than a part of the way.
    EXPECT_EQ(engine.generator.selectAutoNudges({0, 0, 0}, 5), (Counts{0, 0, 0}));
    // No pair: one nudge each brings seven to reels 1 and 3.
    EXPECT_EQ(engine.generator.selectAutoNudges({0, 5, 0}, 5), (Counts{1, 0, 1}));
    EXPECT_EQ(engine.generator.getBestNudgesPair({0, 5, 0}, 5), (Counts{1, 0, 1}));
    // With a budget of 0 the pair that needs one step each is out of reach.
    EXPECT_EQ(engine.generator.getBestNudgesPair({0, 5, 0}, 0), (Counts{0, 0, 0}));
    // Sevens are 3, 3 and 11 nudges away; a budget of 5 is shared, so they cannot both come,
    // and the bonus symbol, already in view on reels 1 and 3, is the best pair: no nudges.
    EXPECT_EQ(engine.generator.getBestNudgesPair({2, 2, 10}, 5), (Counts{0, 0, 0}));
    // One nudge more covers both sevens, 3 + 3 = 6, and they now win over the bonus pair.
    EXPECT_EQ(engine.generator.getBestNudgesPair({2, 2, 10}, 6), (Counts{3, 3, 0}));
}

TEST(AutoNudges, SpendEveryNudgeAtOnce) {
    Engine engine;
    // Ten nudges are just enough to bring reel 3 to position 14, where it completes the lemons of
    // reels 1 and 2.
    const auto spin1 = spin1Record({0, 0, 0}, {false, false, false}, 10);
    spin1->setGameId(9);
    const auto auto1 = engine.generator.getBaseGameSpin1AutonudgedResults(spin1);
    EXPECT_EQ(auto1->reelPositions(), (Positions{0, 0, 14}));
    EXPECT_EQ(lineWinType(*auto1), 2u);
    EXPECT_EQ(auto1->totalWinnings(), 400u);
    // Auto-nudging ends the nudge round: the count is 0 afterwards, even though the spin is also
    // checked for a win.
    EXPECT_EQ(auto1->numNudges(), 0u);
    EXPECT_EQ(auto1->state(), BaseGameSpinResults::STATE_AUTONUDGED);
    EXPECT_EQ(auto1->gameId(), 9u);
    EXPECT_EQ(auto1->holdsPattern(), (Holds{false, false, false}));

    // Nothing within a budget of 5: the reels stay and the holds are suggested.
    const auto stuck = engine.generator.getBaseGameSpin1AutonudgedResults(
        spin1Record({0, 0, 0}, {false, false, false}, 5));
    EXPECT_EQ(stuck->reelPositions(), (Positions{0, 0, 0}));
    // Reels 1 and 2 still show the lemon pair, so that is what the player is offered to hold.
    EXPECT_EQ(stuck->holdsPattern(), (Holds{true, true, false}));

    const auto auto2 =
        engine.generator.getBaseGameSpin2AutonudgedResults(spin2Record({21, 12, 7}, 5));
    // Reel 1 goes back five, 21 - 5 = 16, and joins the cherries on the other two reels.
    EXPECT_EQ(auto2->reelPositions(), (Positions{16, 12, 7}));
    EXPECT_EQ(lineWinType(*auto2), CHERRY);
    EXPECT_FALSE(auto2->hasHolds());
}

// Spin 2 of a play whose spin 1 took entry w, from spin-1 positions 16, 12, 0 (cherry, cherry,
// shamrock on the middle row) and the given holds.
struct Spin2Play {
    explicit Spin2Play(std::uint32_t w, const Holds& holds) {
        engine.skipToBaseEntry(w);
        // This spin takes the entry from the cycle. Its reels are not used, since they depend on
        // unforced draws; the record built below puts known positions in their place.
        const auto first = engine.generator.getBaseGameSpin1Results(STAKE);
        spin1 = spin1Record({16, 12, 0}, holds);
        // Makes the built record part of the same play, so the tests can check that spin 2 carries
        // the id over.
        spin1->setGameId(first->gameId());
        // Noted after spin 1 has taken its entry, as the mark against which spin 2 is measured.
        cyclePosition = engine.generator.cyclePosition(WinCycle::BASE_GAME);
        // From here on the log shows the draws of spin 2 alone.
        engine.rng.startLog();
        spin2 = engine.generator.getBaseGameSpin2Results(*spin1);
    }
    Engine engine;
    std::shared_ptr<BaseGameSpin1Results> spin1;
    std::uint32_t cyclePosition = 0;
    std::shared_ptr<IBaseGameSpin2Results> spin2;
};

TEST(Spin2, EachHoldChoiceMeetsTheEntry) {
    enum Shows { LOSS, LINE, BONUS };
    struct Case {
        std::uint32_t entry;
        Holds holds;
        Shows shows;
    };
    // The entry can be shown only if the held reels allow it. Reels 1 and 2 hold cherries, so
    // holding them suits the cherry entry, but reel 3 shows a shamrock and holding it turns the
    // win into a loss. A held cherry blocks the sevens in the same way.
    const Case cases[] = {
        {CHERRY, {false, false, false}, LINE}, {CHERRY, {true, false, false}, LINE},
        {CHERRY, {true, true, false}, LINE},   {CHERRY, {false, false, true}, LOSS},
        {CHERRY, {true, false, true}, LOSS},   {SEVEN, {true, false, false}, LOSS},
        {SEVEN, {false, false, false}, LINE},  {0, {false, false, false}, LOSS},
        {0, {true, true, false}, LOSS},        {QAL, {false, false, false}, BONUS},
        {QAL, {true, false, false}, LOSS}, // reel 1 at 16 shows no bonus symbol
    };
    for (const Case& c : cases) {
        Spin2Play play(c.entry, c.holds);
        const auto& spin2 = *play.spin2;
        // A line win is looked at before the scatter win, so a spin that showed both would count
        // as LINE.
        const Shows shown = spin2.hasWinlines() ? LINE : spin2.hasScatterWin() ? BONUS : LOSS;
        EXPECT_EQ(shown, c.shows) << c.entry << " holds " << c.holds[0] << c.holds[1] << c.holds[2];
        // The line has to be that of the entry; another win that happened to fit the held reels
        // would be wrong.
        if (shown == LINE) {
            EXPECT_EQ(lineWinType(spin2), c.entry);
        }
        // Whatever the outcome, a held reel must stay exactly where spin 1 left it. The free reels
        // are not compared, as their draws are not forced.
        for (std::uint32_t reel = 0; reel < 3; ++reel) {
            if (c.holds[reel]) {
                EXPECT_EQ(spin2.reelPositions()[reel], play.spin1->reelPositions()[reel]);
            }
        }
        EXPECT_EQ(spin2.gameId(), play.spin1->gameId());
        EXPECT_EQ(spin2.stake(), STAKE);
        // Spin 2 reuses the entry taken by spin 1. If it moved the cycle on, the play would
        // consume two entries.
        EXPECT_EQ(play.engine.generator.cyclePosition(WinCycle::BASE_GAME), play.cyclePosition);
    }
}

TEST(Spin2, HoldingEveryReelRepeatsSpin1WithoutReadingTheCycle) {
    Spin2Play play(CHERRY, {true, true, true});
    EXPECT_EQ(play.spin2->reelPositions(), (Positions{16, 12, 0}));
    // A limit of 25 belongs to the nudge chance of spin 2. A reel search or table choice would
    // have come first with another limit.
    EXPECT_EQ(play.engine.rng.bounds()[0], 25u); // only the nudge grant draws
    // The chance is not forced here, so there is a second draw for the number of nudges if it
    // happens to hit, and one draw otherwise.
    EXPECT_LE(play.engine.rng.bounds().size(), 2u);
}

TEST(Spin2, ADeadSpin2MayBeGrantedNudges) {
    Engine engine;
    engine.skipToBaseEntry(0);
    // Played before the draws are forced, so that entry 0 is taken and the five values below are
    // left for spin 2.
    engine.generator.getBaseGameSpin1Results(STAKE);
    engine.rng.force({8, 0, 5, 7, 2}); // loss search accepted at once, then 5 + 2 nudges
    const auto spin2 = engine.generator.getBaseGameSpin2Results(*spin1Record({0, 0, 0}));
    EXPECT_EQ(spin2->reelPositions(), (Positions{8, 0, 5}));
    // The chance draw of 7 grants the nudges and the last value adds 2 to the basic 5.
    EXPECT_EQ(spin2->numNudges(), 7u);
    EXPECT_FALSE(spin2->hasHolds());
}

} // namespace
