/*
 * Tests the result records of spins and bonuses as plain data: their starting values, hold flags,
 * reuse through pools and text dumps. Small templates run the same checks over several record
 * classes. A record is taken from its class's pool with getInstance and handed back with dispose,
 * and it keeps its old field values on the way. The dumps are compared character by character or
 * by line count, so a changed label, padding or field order shows up here.
 */
#include "results/concrete/BaseGameBonusResults.h"
#include "results/concrete/BaseGameSpin1Results.h"
#include "results/concrete/BaseGameSpin2Results.h"
#include "results/concrete/TopGameBonusResults.h"
#include "results/concrete/TopGameSpinResults.h"
#include "results/concrete/WinlineWin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts line ends, so a last line without one would be missed; the dumps finish with a newline
// after the closing brace.
std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Makes a new object on each call, so a record given two of these holds two separate wins.
std::shared_ptr<WinlineWin> cherryOnLine14() {
    auto win = std::make_shared<WinlineWin>();
    win->setWinlineID(14).setAmountWon(200);
    win->setSymbol(1);
    win->setSymbolName("cherry");
    win->setWintype(1);
    return win;
}

// The record is const, so what is read here goes through its const accessors. Record must be
// default constructible, and the expected stake is passed in because it differs between the base
// and top games.
template <class Record> void expectNewSpinRecord(const Stake& stake) {
    const Record record;
    EXPECT_EQ(record.stake(), stake);
    EXPECT_EQ(record.gameId(), 0u);
    EXPECT_FALSE(record.hasWinlines());
    EXPECT_EQ(record.totalWinnings(), 0u);
    EXPECT_FALSE(record.hasScatterWin());
    EXPECT_EQ(record.scatterWinlineID(), 0u);
}

template <class Record> void expectNewBonusRecord(const Stake& stake) {
    const Record record;
    EXPECT_EQ(record.stake(), stake);
    EXPECT_EQ(record.gameId(), 0u);
    EXPECT_EQ(record.prizeValue(), 0u);
}

TEST(Records, NewRecordsStartEmptyWithTheirGamesStake) {
    expectNewSpinRecord<BaseGameSpin1Results>(Stake::STAKE_BASE_50);
    expectNewSpinRecord<BaseGameSpin2Results>(Stake::STAKE_BASE_50);
    expectNewSpinRecord<TopGameSpinResults>(Stake::STAKE_TOP_100);
    expectNewBonusRecord<BaseGameBonusResults>(Stake::STAKE_BASE_50);
    expectNewBonusRecord<TopGameBonusResults>(Stake::STAKE_TOP_100);
    const BaseGameSpin1Results spin1;
    // Nudge and points state exist on the base game records, so they are checked apart from the
    // shared template.
    EXPECT_EQ(spin1.state(), BaseGameSpinResults::STATE_INITIAL);
    EXPECT_FALSE(spin1.hasNudges());
    EXPECT_FALSE(spin1.fromPoints());
}

TEST(Records, HasHoldsNeedsOneOfThreeFlagsSet) {
    struct Case {
        std::vector<bool> holds;
        bool expected;
    };
    // The pattern must have exactly three entries before any flag counts: {true, true} gives false
    // in spite of two set flags, and the empty list of a new record gives false as well.
    const Case cases[] = {
        {{}, false},
        {{false, false, false}, false},
        {{true, false, false}, true},
        {{false, true, false}, true},
        {{false, false, true}, true},
        {{true, true}, false},
        {{false, false, false, true}, false},
    };
    for (const Case& c : cases) {
        BaseGameSpin1Results record;
        record.holdsPattern() = c.holds;
        EXPECT_EQ(record.hasHolds(), c.expected) << c.holds.size();
    }
}

TEST(Records, HoldFlagsAreWritableThroughTheScreensInterface) {
    auto concrete = std::make_shared<BaseGameSpin1Results>();
    concrete->holdsPattern() = {false, false, false};
    const std::shared_ptr<IBaseGameSpin1Results> held = concrete;
    // Writing through the interface must reach the list inside the concrete object. If the
    // accessor returned a copy, the flag set here would be lost.
    held->holdsPattern()[1] = true;
    EXPECT_TRUE(concrete->holdsPattern()[1]);
    EXPECT_TRUE(held->hasHolds());
}

// Follows one record out of an empty pool, back in and out again. It needs the pool to be empty at
// the start and leaves it empty, so it can run again in the same process.
template <class Record> void expectPoolRoundTrip() {
    ASSERT_EQ(Record::getPoolSize(), 0u);
    // With nothing in the pool a new record is made, which is why the size stays 0.
    const auto fresh = Record::getInstance();
    EXPECT_EQ(Record::getPoolSize(), 0u);
    fresh->setGameId(77);
    fresh->dispose();
    EXPECT_EQ(Record::getPoolSize(), 1u);
    const auto again = Record::getInstance();
    // Compares pointers: the very same object comes back.
    EXPECT_EQ(again, fresh);
    // Nothing is cleared on the way through the pool, so whoever takes a record must set each
    // field it relies on.
    EXPECT_EQ(again->gameId(), 77u);
    EXPECT_EQ(Record::getPoolSize(), 0u);
}

TEST(Records, DisposedRecordsComeBackFromTheirPoolUnchanged) {
    expectPoolRoundTrip<BaseGameSpin1Results>();
    expectPoolRoundTrip<BaseGameSpin2Results>();
    expectPoolRoundTrip<TopGameSpinResults>();
    expectPoolRoundTrip<BaseGameBonusResults>();
    expectPoolRoundTrip<TopGameBonusResults>();
}

TEST(Records, DisposingARecordThatNoSharedPointerOwnsChangesNothing) {
    TopGameSpinResults onStack;
    // The pool keeps shared pointers, and a record on the stack has none to hand over. Storing its
    // address instead would leave the pool pointing at a dead object once this scope ends.
    onStack.dispose();
    EXPECT_EQ(TopGameSpinResults::getPoolSize(), 0u);
}

TEST(Records, LineWinPrintsOnOneLine) {
    EXPECT_EQ(cherryOnLine14()->toString(),
              "WinlineWin:{ID:14,amountWon:200,sym:cherry(1),wintype:1}");
}

TEST(Records, Spin1DumpShowsEveryField) {
    BaseGameSpin1Results record;
    record.setGameId(7);
    record.setStake(Stake::STAKE_BASE_100);
    record.reelPositions() = {16, 12, 7};
    record.holdsPattern() = {true, true, false};
    record.winlineWins().push_back(cherryOnLine14());
    record.setTotalWinnings(200);
    // Values start in column 19 whatever the length of the label. Wins are numbered from 1 and
    // stand between the state and the scatter lines, each in the one-line form tested above.
    EXPECT_EQ(record.toString(),
              "[BaseGameSpin1Results]\n"
              "{\n"
              "  gameId:         7\n"
              "  stake:          [Stake]:{index:1,value:100,fromPoints:false}\n"
              "  fromPoints:     false\n"
              "  reelPositions:  16,12,7\n"
              "  autoholds:      true,true,false\n"
              "  numNudges:      0\n"
              "  totalWinnings:  200\n"
              "  hasWinlines:    true\n"
              "  numWinlines:    1\n"
              "  state:          0\n"
              "  - win[1]: WinlineWin:{ID:14,amountWon:200,sym:cherry(1),wintype:1}\n"
              "  hasScatterWin:  false\n"
              "  scatterWinline: 0\n"
              "}\n");
}

TEST(Records, DumpLineCountsPerClass) {
    // One line less than the full dump above, which has one win: each win adds a line to these
    // base counts.
    EXPECT_EQ(lineCount(BaseGameSpin1Results().toString()), 15u);
    EXPECT_EQ(lineCount(BaseGameSpin2Results().toString()), 14u);
    EXPECT_EQ(lineCount(TopGameSpinResults().toString()), 12u);
    EXPECT_EQ(lineCount(BaseGameBonusResults().toString()), 6u);
}

TEST(Records, TopSpinDumpAlwaysShowsPointsAndOneLinePerWin) {
    TopGameSpinResults record;
    record.winlineWins().push_back(cherryOnLine14());
    record.winlineWins().push_back(cherryOnLine14());
    const std::string text = record.toString();
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(text.rfind("[TopGameSpinResults]\n{\n", 0), 0u);
    EXPECT_NE(text.find("  fromPoints:     true\n"), std::string::npos);
    EXPECT_NE(text.find("  - win[2]: WinlineWin:{ID:14"), std::string::npos);
    EXPECT_EQ(text.find("numNudges"), std::string::npos);
    // Twelve lines for the empty record plus one for each of the two wins.
    EXPECT_EQ(lineCount(text), 14u);
}

TEST(Records, BonusDumpPadsItsLabelsToSeventeen) {
    TopGameBonusResults record;
    record.setGameId(3);
    record.setPrizeValue(8000);
    // The prize index is set but has no line in the expected dump, so a reader of the text sees
    // the prize value alone.
    record.setPrizeIndex(6);
    EXPECT_EQ(record.toString(), "[TopGameBonusResults]\n"
                                 "{\n"
                                 "  gameId:        3\n"
                                 "  stake:         [Stake]:{index:2,value:100,fromPoints:true}\n"
                                 "  prizeValue:    8000\n"
                                 "}\n");
}

} // namespace
