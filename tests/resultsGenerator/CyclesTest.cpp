/*
 * Checks that the shuffled win and bonus cycles deal out exactly the outcomes of the control
 * tables, and that equal seeds give equal games. Some tests tally a cycle directly; others request
 * one full pass of results and compare what was shown or paid with the same table. A pass may
 * begin at any position, because as many requests as the cycle has entries read each entry once.
 * Where a test needs one particular entry, it plays up to it first and forces draws only then,
 * since the skipped spins would use up queued draws.
 */
#include "resultsGenerator/BLACKBOX.h"
#include "resultsGenerator/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace enginetest;

using Counts = std::vector<std::uint32_t>;
using Prizes = std::map<std::uint32_t, std::uint32_t>; // prize value -> how often

// The control tables, entry i = how many entries of value i the cycle holds.
const Counts TOP_GAME = {2281, 360, 105, 40, 36, 23, 120, 13, 9, 6, 4, 2, 1};
// The 75 entries of value 6 equal the length of each base bonus cycle, just as the 120 in the top
// game table equal the length of the top bonus cycle. If each trigger is followed by one bonus
// request, a pass of the game cycle uses exactly one pass of bonus prizes, so these numbers belong
// together.
const Counts BASE_GAME = {2057, 420, 280, 30, 16, 8, 75, 5, 4, 2, 1, 1, 1};
const Counts TOP_BONUS = {96, 10, 5, 3, 3, 2, 1};
const Counts BASE_BONUS_LOW = {64, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const Counts BASE_BONUS_HIGH = {32, 9, 7, 6, 5, 4, 3, 3, 2, 2, 1, 1};

Counts tally(const std::vector<std::uint32_t>& values, std::size_t numValues) {
    Counts counts(numValues, 0);
    for (const std::uint32_t v : values) {
        // at() throws on a value of numValues or more, so a stray cycle entry fails the test
        // instead of being counted past the end of the vector.
        ++counts.at(v);
    }
    return counts;
}

// What a spin shows: 0 for a loss, 6 for the bonus trigger, else the win type of its lines.
// A window forced to show lemon can show an orange line as well, so the lowest symbol counts.
std::uint32_t outcomeOf(const ISpinResults& spin) {
    if (spin.hasScatterWin()) {
        return 6;
    }
    std::uint32_t lowest = 0;
    for (const auto& win : spin.winlineWins()) {
        // Zero means that no line has been seen yet. Without that case std::min would hold on to
        // the starting 0 and a win would count as a loss. Lines of types 5 and 3 give 5 first and
        // then 3.
        lowest = lowest == 0 ? win->wintype() : std::min(lowest, win->wintype());
    }
    return lowest;
}

TEST(WinCycles, HoldEachValueAsOftenAsTheControlTableSays) {
    const Engine engine;
    const auto& g = engine.generator;
    EXPECT_EQ(tally(g.winCycle(WinCycle::TOP_GAME), 13), TOP_GAME);
    EXPECT_EQ(tally(g.winCycle(WinCycle::BASE_GAME), 13), BASE_GAME);
    EXPECT_EQ(tally(g.winCycle(WinCycle::TOP_GAME_BONUS), 7), TOP_BONUS);
    EXPECT_EQ(tally(g.winCycle(WinCycle::BASE_GAME_BONUS_LOW), 12), BASE_BONUS_LOW);
    EXPECT_EQ(tally(g.winCycle(WinCycle::BASE_GAME_BONUS_HIGH), 12), BASE_BONUS_HIGH);
}

TEST(WinCycles, ConstructionShufflesFiveCyclesThenDrawsFourStarts) {
    ScriptedRng rng;
    // Logging has to start before the generator is built, because the draws under test are made in
    // its constructor.
    rng.startLog();
    const Kelvoro_ResultsGenerator generator(5, rng);
    std::vector<std::uint32_t> expected;
    for (const std::uint32_t length : {3000u, 120u, 2900u, 75u, 75u}) {
        // Shuffling n entries takes n - 1 draws, with bounds n - 1 down to 1. The five lengths
        // give 2999 + 119 + 2899 + 74 + 74 = 6165 draws, and the four starts bring the total to
        // 6169.
        for (std::uint32_t i = length - 1; i >= 1; --i) {
            expected.push_back(i);
        }
    }
    // Four starts are enough for five cycles because the two base bonus cycles share one position.
    // The order counts as well: the draws come from one random stream, so swapping two of them
    // would give a known seed different games.
    expected.insert(expected.end(), {2900, 75, 3000, 120});
    EXPECT_EQ(rng.bounds(), expected);
    EXPECT_EQ(expected.size(), 6169u);
}

TEST(WinCycles, SpinsReadTheirCycleAtTheStatedPlace) {
    Engine engine;
    // The one seven of each cycle: base spin 1 advances and then reads, top spins read first.
    engine.skipToBaseEntry(12);
    engine.rng.force({0, 9});
    const auto base = engine.generator.getBaseGameSpin1Results(Stake::STAKE_BASE_100);
    EXPECT_EQ(base->reelPositions(), (Positions{23, 23, 23}));
    EXPECT_EQ(base->totalWinnings(), 10000u);

    engine.skipToTopEntry(12);
    // A row offset of 1 puts the symbol on the middle row. Seven stands at strip position 0 of
    // each reel, so each window begins one place earlier, which is 23 on the 24-place strip.
    engine.rng.force({1, 1, 1});
    const auto top = engine.generator.getTopGameSpinResults(Stake::STAKE_TOP_100);
    EXPECT_EQ(top->reelPositions(), (Positions{23, 23, 23}));
    EXPECT_EQ(top->totalWinnings(), 10000u);
}

TEST(WinCycles, APassOfBasePlaysShowsTheControlTable) {
    Kelvoro_ResultsGenerator generator(31337);
    const std::uint32_t start = generator.cyclePosition(WinCycle::BASE_GAME);
    Counts counts(13, 0);
    for (int play = 0; play < 2900; ++play) {
        const auto spin1 = generator.getBaseGameSpin1Results(Stake::STAKE_BASE_100);
        // A held reel that lacks the winning symbol turns a planned win into a loss. Clearing the
        // holds lets spin 2 show the outcome its cycle entry asks for, so the counts can match the
        // table.
        spin1->holdsPattern() = {false, false, false}; // the player holds nothing
        ++counts[outcomeOf(*generator.getBaseGameSpin2Results(*spin1))];
    }
    EXPECT_EQ(counts, BASE_GAME);
    // 2900 steps of one round a cycle of 2900 entries end where they began: spin 1 moves the
    // position by one place and spin 2 leaves it alone.
    EXPECT_EQ(generator.cyclePosition(WinCycle::BASE_GAME), start);
}

TEST(WinCycles, APassOfTopSpinsShowsTheControlTable) {
    Kelvoro_ResultsGenerator generator(27182);
    Counts counts(13, 0);
    for (int spin = 0; spin < 3000; ++spin) {
        const auto result = generator.getTopGameSpinResults(Stake::STAKE_TOP_200);
        ++counts[outcomeOf(*result)];
        // A spin must not show the trigger and a line win together. outcomeOf would report such a
        // spin as 6 and hide the line, so this is checked separately.
        EXPECT_FALSE(result->hasScatterWin() && result->hasWinlines());
    }
    EXPECT_EQ(counts, TOP_GAME);
}

TEST(WinCycles, TopBonusSymbolsNeverShowAnotherLine) {
    Engine engine;
    for (std::uint32_t offsets = 0; offsets < 27; ++offsets) {
        engine.skipToTopEntry(6);
        // The three base-3 digits of offsets are the row offsets of the reels, so the loop covers
        // all 27 placements of the symbol. For 14 they are 14 / 9 = 1, 14 / 3 % 3 = 1 and 14 % 3 =
        // 2.
        engine.rng.force({offsets / 9, offsets / 3 % 3, offsets % 3});
        const auto spin = engine.generator.getTopGameSpinResults(Stake::STAKE_TOP_100);
        EXPECT_TRUE(spin->hasScatterWin());
        EXPECT_FALSE(spin->hasWinlines());
        EXPECT_EQ(spin->totalWinnings(), 0u);
    }
}

// The bonus prizes by stake index: twelve for the base stakes, seven for the top stakes.
const Counts PRIZE_ROW[] = {
    {100, 200, 400, 600, 800, 1000, 2000, 3000, 4000, 5000, 6000, 8000},
    {200, 400, 600, 800, 1000, 2000, 3000, 4000, 5000, 6000, 8000, 10000},
    {400, 600, 1000, 1200, 2500, 3000, 5000},
    {1000, 1200, 2000, 2500, 5000, 6000, 8000},
};

// How often each prize of the row comes in one pass of a cycle with these counts.
Prizes expectedPrizes(const Counts& row, const Counts& counts) {
    Prizes prizes;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // Cycle entries are indices into the prize row, so count i belongs to prize i. For the
        // third row with TOP_BONUS, 400 is expected 96 times, 600 ten times and 5000 once. at()
        // throws if there are more counts than prizes.
        prizes[row.at(i)] += counts[i];
    }
    return prizes;
}

// Tallies the prizes of count successive requests. The count must be the cycle length, or some
// entries would be missed or read twice and the tally would depend on the starting position.
template <class Request> Prizes bonusPass(int count, Request request) {
    Prizes prizes;
    for (int i = 0; i < count; ++i) {
        ++prizes[request()->prizeValue()];
    }
    return prizes;
}

TEST(BonusCycles, APassPaysEachPrizeAsOftenAsTheControlTableSays) {
    Kelvoro_ResultsGenerator g(99);
    struct Case {
        Stake stake;
        bool top;
        std::size_t row;
        const Counts& counts;
    };
    // The stake's index picks the prize row and its value picks the low or high base cycle.
    // Stake(1, 50, false) therefore pays from the second row with the low counts: 200 comes 64
    // times and each larger prize once.
    const Case cases[] = {
        {Stake::STAKE_TOP_100, true, 2, TOP_BONUS},
        {Stake::STAKE_TOP_200, true, 3, TOP_BONUS},
        {Stake::STAKE_BASE_50, false, 0, BASE_BONUS_LOW},
        {Stake::STAKE_BASE_100, false, 1, BASE_BONUS_HIGH},
        {Stake(1, 100, true), false, 1, BASE_BONUS_HIGH}, // the base screen's own stake of 100
        {Stake(1, 50, false), false, 1, BASE_BONUS_LOW},  // the value picks the cycle
    };
    // The cases can share one generator because each runs a whole pass, 120 or 75 requests, and so
    // leaves the position where it found it.
    for (const Case& c : cases) {
        const auto prizes = c.top
                                ? bonusPass(120, [&] { return g.getTopGameBonusResults(c.stake); })
                                : bonusPass(75, [&] { return g.getBaseGameBonusResults(c.stake); });
        EXPECT_EQ(prizes, expectedPrizes(PRIZE_ROW[c.row], c.counts)) << c.stake.toString();
    }
}

TEST(BonusCycles, BothBaseStakesAdvanceOneSharedPosition) {
    Kelvoro_ResultsGenerator g(8);
    const std::uint32_t q = g.cyclePosition(WinCycle::BASE_GAME_BONUS_LOW);
    const auto low = g.getBaseGameBonusResults(Stake::STAKE_BASE_50);
    const auto high = g.getBaseGameBonusResults(Stake::STAKE_BASE_100);
    EXPECT_EQ(low->prizeIndex(), g.winCycle(WinCycle::BASE_GAME_BONUS_LOW)[q]);
    // The first request reads entry q and then advances, so the second reads q + 1 although it
    // uses the other cycle. The remainder covers a start at 74, where the next entry is 0.
    EXPECT_EQ(high->prizeIndex(), g.winCycle(WinCycle::BASE_GAME_BONUS_HIGH)[(q + 1) % 75]);
    EXPECT_EQ(low->stake(), Stake::STAKE_BASE_50);
}

TEST(BonusCycles, PrizesOutsideTheStakesRowAreZero) {
    Kelvoro_ResultsGenerator g(8);
    std::uint32_t zeros = 0;
    for (int i = 0; i < 75; ++i) {
        // The value 100 selects the high base cycle, whose indices run to 11, while the stake's
        // index selects a row with only seven prizes.
        const auto prize = g.getBaseGameBonusResults(Stake::STAKE_TOP_100); // top row: 7 prizes
        zeros += prize->prizeValue() == 0 ? 1 : 0;
        EXPECT_EQ(prize->prizeValue() == 0, prize->prizeIndex() >= 7);
        // Index 4 lies beyond the four prize rows, so the prize is zero whatever the cycle entry
        // is.
        EXPECT_EQ(g.getTopGameBonusResults(Stake(4, 100, true))->prizeValue(), 0u);
    }
    EXPECT_EQ(zeros, 9u); // prize indices 7 to 11 of the high cycle: 3 + 2 + 2 + 1 + 1
}

TEST(GameIds, NewOnSpin1AndTopSpinsKeptByEverythingElse) {
    // The expectations depend on their order, since each game started here raises the id that the
    // later lines see.
    Kelvoro_ResultsGenerator g(3);
    EXPECT_EQ(g.getBaseGameBonusResults(Stake::STAKE_BASE_50)->gameId(), 0u);
    EXPECT_EQ(g.getBaseGameSpin2Results(*spin1Record({0, 0, 0}))->gameId(), 0u);
    EXPECT_EQ(g.getTopGameSpinResults(Stake::STAKE_TOP_100)->gameId(), 1u);
    EXPECT_EQ(g.getTopGameSpinResults(Stake::STAKE_TOP_100)->gameId(), 2u);
    EXPECT_EQ(g.getTopGameBonusResults(Stake::STAKE_TOP_100)->gameId(), 2u);
    const auto spin1 = g.getBaseGameSpin1Results(Stake::STAKE_BASE_50);
    EXPECT_EQ(spin1->gameId(), 3u);
    EXPECT_EQ(g.getBaseGameSpin2Results(*spin1)->gameId(), 3u);
    EXPECT_EQ(g.getBaseGameBonusResults(Stake::STAKE_BASE_50)->gameId(), 3u);
    EXPECT_EQ(Kelvoro_ResultsGenerator::gameIdAfter(0), 1u);
    EXPECT_EQ(Kelvoro_ResultsGenerator::gameIdAfter(41), 42u);
    EXPECT_EQ(Kelvoro_ResultsGenerator::gameIdAfter(4294967294u), 4294967295u);
    // The largest id is followed by 1 and not by 0, which is the id reported before a first game
    // has started.
    EXPECT_EQ(Kelvoro_ResultsGenerator::gameIdAfter(4294967295u), 1u);
}

// A mixed run of requests, recorded as the records' dumps.
std::vector<std::string> sessionDumps(IKelvoroResultsGenerator& g) {
    std::vector<std::string> dumps;
    for (int play = 0; play < 300; ++play) {
        auto spin1 =
            g.getBaseGameSpin1Results(play % 2 ? Stake::STAKE_BASE_50 : Stake::STAKE_BASE_100);
        dumps.push_back(spin1->toString());
        // Each nudge returns a new record that replaces spin1, so spin 2 is played from the last
        // nudged state. The loop ends when a record has no nudges left.
        while (spin1->hasNudges()) {
            spin1 = g.getBaseGameSpin1NudgedResults(spin1, 3);
            dumps.push_back(spin1->toString());
        }
        dumps.push_back(g.getBaseGameSpin2Results(*spin1)->toString());
        dumps.push_back(g.getTopGameSpinResults(Stake::STAKE_TOP_200)->toString());
        dumps.push_back(g.getTopGameBonusResults(Stake::STAKE_TOP_200)->toString());
        dumps.push_back(g.getBaseGameBonusResults(Stake::STAKE_BASE_50)->toString());
    }
    return dumps;
}

TEST(Determinism, ASeedRepeatsEveryResultAndDebugChangesNothing) {
    Kelvoro_ResultsGenerator first(123);
    const std::vector<std::string> expected = sessionDumps(first);
    Kelvoro_ResultsGenerator second(123);
    second.setDebug(true);
    EXPECT_TRUE(second.debug());
    // The two sessions match only if debug mode makes no extra draws and leaves the records' text
    // alone, since one additional draw would shift the random stream for what follows.
    EXPECT_EQ(sessionDumps(second), expected);
    Kelvoro_ResultsGenerator other(124);
    EXPECT_NE(sessionDumps(other), expected);
}

TEST(BLACKBOX, ResetRebuildsTheOneGeneratorWithTheSeed) {
    IKelvoroResultsGenerator& clockSeeded = BLACKBOX();
    EXPECT_EQ(&BLACKBOX(), &clockSeeded);
    IKelvoroResultsGenerator& seeded = resetBLACKBOX(77);
    // A reset rebuilds the generator in place, so references taken before it still refer to the
    // current one.
    EXPECT_EQ(&seeded, &clockSeeded);
    const std::vector<std::string> fromBlackbox = sessionDumps(BLACKBOX());
    Kelvoro_ResultsGenerator reference(77);
    EXPECT_EQ(sessionDumps(reference), fromBlackbox);
    // The first session moved the cycle positions, the game id and the random stream, so only
    // another reset with the same seed makes the dumps repeat.
    resetBLACKBOX(77);
    EXPECT_EQ(sessionDumps(BLACKBOX()), fromBlackbox);
}

} // namespace
