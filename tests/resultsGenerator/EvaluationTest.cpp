/*
 * Checks how reel positions become a window of symbols, line wins, a bonus trigger and a total,
 * using fixed positions with known results. The same windows are evaluated with all 27 lines for
 * the top game and with the middle line alone for the base game. Other tests cover the lookups
 * beneath this, with indices just outside their tables, and the exact debug text. Apart from
 * building the generator, the tests do not depend on draws, because they pass positions in
 * directly.
 */
#include "resultsGenerator/EngineTestSupport.h"
#include "resultsGenerator/WinPattern.h"

#include "results/concrete/TopGameSpinResults.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace enginetest;

struct Line {
    std::uint32_t id, wintype, amount;
    std::string_view name;
    bool operator==(const Line&) const = default;
};

// Flattens the wins into values that compare as a whole. The order of the record is kept, so
// expected lines must be listed by rising id. On the way it checks that a win's symbol number
// equals its win type.
std::vector<Line> linesOf(const ISpinResults& record) {
    std::vector<Line> lines;
    for (const auto& win : record.winlineWins()) {
        lines.push_back({win->winlineID(), win->wintype(), win->amountWon(), win->symbolName()});
        EXPECT_EQ(win->symbol(), win->wintype());
    }
    return lines;
}

TEST(Evaluation, WindowsPayTheirLines) {
    struct Case {
        Positions positions;
        bool allLines;
        Stake stake;
        std::vector<Line> lines;
        bool scatter;
        std::uint32_t total;
    };
    std::vector<Line> cherryColumn; // reel 1 shows cherry low, reels 2 and 3 cherry in every row
    for (std::uint32_t id = 19; id <= 27; ++id) {
        cherryColumn.push_back({id, 1, 200, "cherry"});
    }
    // The bonus symbol triggers on any row, even when only the middle line is played, and gives
    // neither a line win nor a payment. In the last case stake index 9 has no prize column, so the
    // win is still reported but with amount 0.
    const Case cases[] = {
        {{0, 0, 0}, true, Stake::STAKE_TOP_100, {{1, 12, 10000, "seven"}}, false, 10000},
        {{0, 0, 0}, false, Stake::STAKE_BASE_100, {}, false, 0},
        {{16, 12, 7}, true, Stake::STAKE_BASE_100, {{14, 1, 200, "cherry"}}, false, 200},
        {{16, 12, 7}, false, Stake::STAKE_BASE_100, {{14, 1, 200, "cherry"}}, false, 200},
        {{15, 2, 4}, true, Stake::STAKE_TOP_100, cherryColumn, false, 1800},
        {{15, 2, 4}, false, Stake::STAKE_TOP_100, {}, false, 0},
        {{1, 19, 10}, true, Stake::STAKE_TOP_100, {}, true, 0},
        {{1, 19, 10}, false, Stake::STAKE_BASE_50, {}, true, 0},
        {{0, 18, 9}, false, Stake::STAKE_BASE_50, {}, true, 0}, // the trigger on the bottom row
        {{15, 11, 6},
         true,
         Stake::STAKE_TOP_100,
         {{25, 1, 200, "cherry"}, {27, 1, 200, "cherry"}},
         false,
         400},
        {{23, 23, 23}, true, Stake::STAKE_TOP_200, {{14, 12, 10000, "seven"}}, false, 10000},
        {{16, 12, 7}, false, Stake(9, 100, false), {{14, 1, 0, "cherry"}}, false, 0},
    };
    Engine engine;
    for (const Case& c : cases) {
        TopGameSpinResults record;
        engine.generator.findAllWinsForPositions(c.positions, c.stake, c.allLines, record);
        const std::string where = engine.generator.getSymbolsOnReelsAsString(c.positions);
        EXPECT_EQ(linesOf(record), c.lines) << where;
        EXPECT_EQ(record.hasWinlines(), !c.lines.empty()) << where;
        EXPECT_EQ(record.hasScatterWin(), c.scatter) << where;
        EXPECT_EQ(record.totalWinnings(), c.total) << where;
    }
}

TEST(Evaluation, WindowShowsThreeRowsFromEachReelPosition) {
    Engine engine;
    using Window = Kelvoro_ResultsGenerator::Window;
    EXPECT_EQ(engine.generator.extractReelSymbolsWindow({0, 0, 0}),
              (Window{{{12, 12, 12}, {2, 2, 7}, {6, 1, 1}}}));
    // The strip has 24 places and wraps. Reel 2 at 22 shows places 22, 23 and 0, which puts its
    // seven on the bottom row.
    EXPECT_EQ(engine.generator.extractReelSymbolsWindow({23, 22, 22}),
              (Window{{{5, 9, 11}, {12, 3, 4}, {2, 12, 12}}}));
}

TEST(Evaluation, LineTableKeepsLineZeroEmptyAndTheBaseGameToItsLine) {
    Engine engine;
    Kelvoro_ResultsGenerator::WinTypesByLine winTypes;
    winTypes.fill(99);
    engine.generator.evaluatePositionsForWins({15, 2, 4}, winTypes, false);
    EXPECT_EQ(std::count(winTypes.begin(), winTypes.end(), 0u), 28);
    engine.generator.evaluatePositionsForWins({15, 2, 4}, winTypes, true);
    EXPECT_EQ(winTypes[0], 0u);
    EXPECT_EQ(std::count(winTypes.begin(), winTypes.end(), 1u), 9);
}

TEST(Evaluation, LookupsOutsideTheirTablesGiveZeroOrInvalid) {
    // Binding a const reference to a member of the temporary keeps the whole Engine alive until
    // the end of the test, including the random source the generator refers to.
    const Kelvoro_ResultsGenerator& g = Engine().generator;
    EXPECT_EQ(g.getNameForSymbol(0), "invalid");
    EXPECT_EQ(g.getNameForSymbol(13), "invalid");
    EXPECT_EQ(g.getNameForSymbol(1), "cherry");
    EXPECT_EQ(g.getNameForSymbol(6), "qal");
    EXPECT_EQ(g.getNameForSymbol(12), "seven");
    EXPECT_EQ(g.getNameForWinType(0), "none");
    EXPECT_EQ(g.getNameForWinType(6), "qal_x3");
    EXPECT_EQ(g.getNameForWinType(13), "invalid");
    EXPECT_EQ(g.getPrizeForWinType(13, 1), 0u);
    EXPECT_EQ(g.getPrizeForWinType(12, 3), 10000u);
    EXPECT_EQ(g.getPrizeForWinType(6, 0), 400u);
    EXPECT_EQ(g.getPrizeForWinType(12, 4), 0u);
    EXPECT_EQ(g.getSymbolForWinType(13), 0u);
    EXPECT_EQ(g.getSymbolForWinType(8), 8u);
    EXPECT_EQ(g.getPatternForSymbol(0), 0u);
    EXPECT_EQ(g.getPatternForSymbol(13), 0u);
    EXPECT_EQ(g.getPatternForSymbol(12), 2048u);
    EXPECT_EQ(g.getSymbolOnReelForPosition(3, 0), 0u);
    EXPECT_EQ(g.getSymbolOnReelForPosition(0, 26), 6u); // strip position 2 of reel 1
    EXPECT_EQ(g.getWinTypeForSymbols(13, 13, 13), 0u);
    EXPECT_EQ(g.getWinTypeForSymbols(6, 6, 6), 6u);
    EXPECT_EQ(g.getWinTypeForSymbols(1, 1, 2), 0u);
}

TEST(Evaluation, LineIdsGiveTheirRows) {
    struct Case {
        std::uint32_t id;
        Positions rows;
    };
    // A line id is 1 + 9a + 3b + c for rows a, b and c of the three reels. Rows 2, 1, 0 give 1 +
    // 18 + 3 + 0 = 22. Ids 0 and 28 fall outside and give no rows.
    const Case cases[] = {{1, {0, 0, 0}},  {14, {1, 1, 1}}, {27, {2, 2, 2}},
                          {6, {0, 1, 2}},  {2, {0, 0, 1}},  {10, {1, 0, 0}},
                          {22, {2, 1, 0}}, {0, {}},         {28, {}}};
    Engine engine;
    for (const Case& c : cases) {
        // Four old values show that the call replaces the contents of the vector it is given and
        // does not append to them.
        Positions given{9, 9, 9, 9};
        EXPECT_EQ(&engine.generator.getWinlineOffsetsFromId(c.id, given), &given);
        EXPECT_EQ(given, c.rows) << c.id;
        EXPECT_EQ(engine.generator.getWinlineOffsetsFromId(c.id), c.rows) << c.id;
    }
}

TEST(Evaluation, DebugTextCentresEachCellInTwenty) {
    const std::string text = Engine().generator.getSymbolsOnReelsAsString({1, 19, 10});
    // The text qal(6) has 6 characters, so 7 spaces on each side fill the cell to 20. A row is 3 x
    // 20 characters plus two brackets and a line break, 63 in all, so the middle row starts at
    // offset 63.
    const std::string cell = std::string(7, ' ') + "qal(6)" + std::string(7, ' ');
    EXPECT_EQ(text.substr(63, 63), "[" + cell + cell + cell + "]\n");
    EXPECT_EQ(text.size(), 3u * 63u);
}

TEST(Evaluation, WinPatternPrintsItsPatternsInBinary) {
    EXPECT_EQ(WinPattern(2048, 2048, 2048, 12, "seven_x3").toString(), "WinPattern:\n"
                                                                       "{\n"
                                                                       "  winType: 12\n"
                                                                       "  name:    seven_x3\n"
                                                                       "  pat1:    100000000000\n"
                                                                       "  pat2:    100000000000\n"
                                                                       "  pat3:    100000000000\n"
                                                                       "}\n");
}

} // namespace
