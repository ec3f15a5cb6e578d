#pragma once
// The fixed data of the game: symbols, win types, reel strips, prize tables, forced wins, hold
// combinations, bonus prizes and the control tables of the win cycles. Read by
// Kelvoro_ResultsGenerator, and by the build, which draws the reel pictures from the strips and
// the symbol names here. The tables at the end are derived from the strips at compile time.

#include "resultsGenerator/WinPattern.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelvoro {

using u32 = std::uint32_t;

constexpr u32 TOTAL_NUM_SYM = 12;
constexpr u32 NUM_SYMBOLS_IN_REEL = 24;
constexpr u32 TOTAL_REELS = 3;
constexpr u32 REEL_1 = 0;
constexpr u32 REEL_2 = 1;
constexpr u32 REEL_3 = 2;
constexpr u32 TOTAL_WIN_TYPES = 12;
constexpr u32 TOTAL_WIN_LINES = 27;
constexpr u32 BASE_GAME_WIN_LINE = 14;

constexpr u32 SYM_CHERRY = 1;
constexpr u32 SYM_LEMON = 2;
constexpr u32 SYM_ORANGE = 3;
constexpr u32 SYM_PLUM = 4;
constexpr u32 SYM_STRAWBERRY = 5;
constexpr u32 SYM_QAL = 6;
constexpr u32 SYM_SHAMROCK = 7;
constexpr u32 SYM_GRAPE = 8;
constexpr u32 SYM_MELON = 9;
constexpr u32 SYM_STAR = 10;
constexpr u32 SYM_BELL = 11;
constexpr u32 SYM_SEVEN = 12;

constexpr u32 SYM_CHERRY_PATTERN = 1;
constexpr u32 SYM_LEMON_PATTERN = 2;
constexpr u32 SYM_ORANGE_PATTERN = 4;
constexpr u32 SYM_PLUM_PATTERN = 8;
constexpr u32 SYM_STRAWBERRY_PATTERN = 16;
constexpr u32 SYM_QAL_PATTERN = 32;
constexpr u32 SYM_SHAMROCK_PATTERN = 64;
constexpr u32 SYM_GRAPE_PATTERN = 128;
constexpr u32 SYM_MELON_PATTERN = 256;
constexpr u32 SYM_STAR_PATTERN = 512;
constexpr u32 SYM_BELL_PATTERN = 1024;
constexpr u32 SYM_SEVEN_PATTERN = 2048;
constexpr u32 SYMBOL_ALL_PATTERN = 4095;

constexpr u32 WIN_NONE = 0;
constexpr u32 WIN_CHERRY_X3 = 1;
constexpr u32 WIN_LEMON_X3 = 2;
constexpr u32 WIN_ORANGE_X3 = 3;
constexpr u32 WIN_PLUM_X3 = 4;
constexpr u32 WIN_STRAWBERRY_X3 = 5;
constexpr u32 WIN_QAL_X3 = 6;
constexpr u32 WIN_SHAMROCK_X3 = 7;
constexpr u32 WIN_GRAPE_X3 = 8;
constexpr u32 WIN_MELON_X3 = 9;
constexpr u32 WIN_STAR_X3 = 10;
constexpr u32 WIN_BELL_X3 = 11;
constexpr u32 WIN_SEVEN_X3 = 12;

// Indexed by symbol id - 1.
constexpr std::array<std::string_view, TOTAL_NUM_SYM> SYMBOL_TO_NAME_TABLE = {
    "cherry",   "lemon", "orange", "plum", "strawberry", "qal",
    "shamrock", "grape", "melon",  "star", "bell",       "seven"};
constexpr std::array<u32, TOTAL_NUM_SYM> SYMBOL_TO_PATTERN_TABLE = {
    SYM_CHERRY_PATTERN,     SYM_LEMON_PATTERN, SYM_ORANGE_PATTERN,   SYM_PLUM_PATTERN,
    SYM_STRAWBERRY_PATTERN, SYM_QAL_PATTERN,   SYM_SHAMROCK_PATTERN, SYM_GRAPE_PATTERN,
    SYM_MELON_PATTERN,      SYM_STAR_PATTERN,  SYM_BELL_PATTERN,     SYM_SEVEN_PATTERN};

// Indexed by win type.
constexpr std::array<u32, TOTAL_WIN_TYPES + 1> WINTYPE_TO_SYMBOL_TABLE = {0, 1, 2, 3,  4,  5, 6,
                                                                          7, 8, 9, 10, 11, 12};
constexpr std::array<std::string_view, TOTAL_WIN_TYPES + 1> WINTYPE_TO_NAME_TABLE = {
    "none",        "cherry_x3", "lemon_x3", "orange_x3", "plum_x3", "strawberry_x3", "qal_x3",
    "shamrock_x3", "grape_x3",  "melon_x3", "star_x3",   "bell_x3", "seven_x3"};

// Tested in this order, highest symbol first.
constexpr std::array<WinPattern, TOTAL_WIN_TYPES> WIN_PATTERN_TABLE = {
    WinPattern(SYM_SEVEN_PATTERN, SYM_SEVEN_PATTERN, SYM_SEVEN_PATTERN, WIN_SEVEN_X3, "seven_x3"),
    WinPattern(SYM_BELL_PATTERN, SYM_BELL_PATTERN, SYM_BELL_PATTERN, WIN_BELL_X3, "bell_x3"),
    WinPattern(SYM_STAR_PATTERN, SYM_STAR_PATTERN, SYM_STAR_PATTERN, WIN_STAR_X3, "star_x3"),
    WinPattern(SYM_MELON_PATTERN, SYM_MELON_PATTERN, SYM_MELON_PATTERN, WIN_MELON_X3, "melon_x3"),
    WinPattern(SYM_GRAPE_PATTERN, SYM_GRAPE_PATTERN, SYM_GRAPE_PATTERN, WIN_GRAPE_X3, "grape_x3"),
    WinPattern(SYM_SHAMROCK_PATTERN, SYM_SHAMROCK_PATTERN, SYM_SHAMROCK_PATTERN, WIN_SHAMROCK_X3,
               "shamrock_x3"),
    WinPattern(SYM_QAL_PATTERN, SYM_QAL_PATTERN, SYM_QAL_PATTERN, WIN_QAL_X3, "qal_x3"),
    WinPattern(SYM_STRAWBERRY_PATTERN, SYM_STRAWBERRY_PATTERN, SYM_STRAWBERRY_PATTERN,
               WIN_STRAWBERRY_X3, "strawberry_x3"),
    WinPattern(SYM_PLUM_PATTERN, SYM_PLUM_PATTERN, SYM_PLUM_PATTERN, WIN_PLUM_X3, "plum_x3"),
    WinPattern(SYM_ORANGE_PATTERN, SYM_ORANGE_PATTERN, SYM_ORANGE_PATTERN, WIN_ORANGE_X3,
               "orange_x3"),
    WinPattern(SYM_LEMON_PATTERN, SYM_LEMON_PATTERN, SYM_LEMON_PATTERN, WIN_LEMON_X3, "lemon_x3"),
    WinPattern(SYM_CHERRY_PATTERN, SYM_CHERRY_PATTERN, SYM_CHERRY_PATTERN, WIN_CHERRY_X3,
               "cherry_x3"),
};

// The three reel strips, indexed by strip position.
constexpr std::array<std::array<u32, NUM_SYMBOLS_IN_REEL>, TOTAL_REELS> REELBANDS = {{
    {12, 2, 6, 2, 2, 2, 6, 2, 3, 3, 11, 3, 3, 7, 7, 8, 8, 1, 8, 8, 9, 10, 4, 5},
    {12, 2, 1, 1, 1, 11, 1, 8, 4, 4, 5, 5, 4, 1, 5, 4, 4, 5, 5, 7, 6, 10, 9, 3},
    {12, 7, 1, 9, 1, 1, 1, 7, 1, 2, 2, 6, 2, 10, 2, 2, 3, 3, 5, 3, 3, 8, 11, 4},
}};

// Per reel, the reel positions whose window shows the bonus symbol.
struct ScatterPositions {
    std::array<u32, 6> positions;
    u32 count;
};
constexpr std::array<ScatterPositions, TOTAL_REELS> SCATTER_POSITIONS = {{
    {{0, 1, 2, 4, 5, 6}, 6},
    {{18, 19, 20, 0, 0, 0}, 3},
    {{9, 10, 11, 0, 0, 0}, 3},
}};

// The prize of one winning line, by stake index (row) and win type (column).
constexpr std::array<std::array<u32, TOTAL_WIN_TYPES + 1>, 4> REELS_PRIZE_TABLE = {{
    {0, 100, 200, 400, 600, 800, 400, 1000, 1200, 2000, 3000, 4000, 5000},
    {0, 200, 400, 800, 1200, 1600, 800, 2000, 2500, 4000, 6000, 10000, 10000},
    {0, 200, 300, 400, 600, 800, 500, 1000, 1500, 2000, 2500, 3000, 10000},
    {0, 400, 600, 800, 1200, 1600, 1000, 2000, 3000, 4000, 5000, 10000, 10000},
}};

// By win type and reel: a strip position two places before a symbol of that win type.
constexpr std::array<std::array<u32, TOTAL_REELS>, TOTAL_WIN_TYPES + 1> FORCED_WIN_TABLE = {{
    {22, 22, 22},
    {15, 11, 6},
    {5, 23, 13},
    {10, 21, 18},
    {20, 10, 21},
    {21, 12, 16},
    {0, 18, 9},
    {12, 17, 5},
    {17, 5, 19},
    {18, 20, 1},
    {19, 19, 11},
    {8, 3, 20},
    {22, 22, 22},
}};

constexpr u32 HOLDS_OFF = 0;
constexpr u32 HOLDS_ON = 1;
constexpr u32 HOLD_POTENTIAL = 2;
constexpr u32 MAX_NUM_COMBINATION = 6;
constexpr u32 NUM_PAIR_COMBINATIONS = 3;
// The three held pairs (the third reel would complete them), then the three single holds.
constexpr std::array<std::array<u32, TOTAL_REELS>, MAX_NUM_COMBINATION> HOLD_COMBINATIONS = {{
    {1, 1, 2},
    {1, 2, 1},
    {2, 1, 1},
    {1, 0, 0},
    {0, 1, 0},
    {0, 0, 1},
}};

// Bonus prizes by stake index: twelve for the base stakes, seven for the top stakes.
struct PrizeRow {
    std::array<u32, 12> prizes;
    u32 count;
};
constexpr std::array<PrizeRow, 4> BONUS_PRIZE_TABLE = {{
    {{100, 200, 400, 600, 800, 1000, 2000, 3000, 4000, 5000, 6000, 8000}, 12},
    {{200, 400, 600, 800, 1000, 2000, 3000, 4000, 5000, 6000, 8000, 10000}, 12},
    {{400, 600, 1000, 1200, 2500, 3000, 5000, 0, 0, 0, 0, 0}, 7},
    {{1000, 1200, 2000, 2500, 5000, 6000, 8000, 0, 0, 0, 0, 0}, 7},
}};

// How many entries of each value the win cycles hold.
constexpr std::array<u32, TOTAL_WIN_TYPES + 1> TOP_GAME_CONTROL_TABLE = {
    2281, 360, 105, 40, 36, 23, 120, 13, 9, 6, 4, 2, 1};
constexpr std::array<u32, TOTAL_WIN_TYPES + 1> BASE_GAME_CONTROL_TABLE = {
    2057, 420, 280, 30, 16, 8, 75, 5, 4, 2, 1, 1, 1};
constexpr std::array<u32, 7> TOP_GAME_BONUS_CONTROL_TABLE = {96, 10, 5, 3, 3, 2, 1};
constexpr std::array<u32, 12> BASE_GAME_BONUS_CONTROL_LOW_TABLE = {64, 1, 1, 1, 1, 1,
                                                                   1,  1, 1, 1, 1, 1};
constexpr std::array<u32, 12> BASE_GAME_BONUS_CONTROL_HIGH_TABLE = {32, 9, 7, 6, 5, 4,
                                                                    3,  3, 2, 2, 1, 1};

constexpr u32 MIN_NUM_NUDGES = 5;
constexpr u32 MAX_NUM_NUDGES = 12;
constexpr u32 MAX_EXTRA_NUDGES = 4;
constexpr u32 NUDGES_CHANCE_SPIN_1 = 15;
constexpr u32 NUDGES_CHANCE_SPIN_2 = 25;
// The draw value that selects the rarer branch of a chance decision.
constexpr u32 LUCKY_DRAW = 7;
constexpr u32 SEARCH_MODE_CHANCE = 12;

// ---- Derived from the tables above ----

constexpr u32 patternOfSymbol(u32 symbol) {
    return (symbol >= 1 && symbol <= TOTAL_NUM_SYM) ? SYMBOL_TO_PATTERN_TABLE[symbol - 1] : 0;
}

using ReelTable = std::array<std::array<u32, NUM_SYMBOLS_IN_REEL>, TOTAL_REELS>;

// The patterns of the three symbols in view at each reel position, combined.
constexpr ReelTable makeWindowPatterns() {
    ReelTable table{};
    for (u32 k = 0; k < TOTAL_REELS; ++k) {
        for (u32 p = 0; p < NUM_SYMBOLS_IN_REEL; ++p) {
            for (u32 r = 0; r < 3; ++r) {
                table[k][p] |= patternOfSymbol(REELBANDS[k][(p + r) % NUM_SYMBOLS_IN_REEL]);
            }
        }
    }
    return table;
}
constexpr ReelTable WINDOW_PATTERNS = makeWindowPatterns();

// 1 where the reel position is listed in SCATTER_POSITIONS.
constexpr ReelTable makeScatterFlags() {
    ReelTable table{};
    for (u32 k = 0; k < TOTAL_REELS; ++k) {
        for (u32 i = 0; i < SCATTER_POSITIONS[k].count; ++i) {
            table[k][SCATTER_POSITIONS[k].positions[i]] = 1;
        }
    }
    return table;
}
constexpr ReelTable SCATTER_FLAGS = makeScatterFlags();

// The win type of every triple of symbol ids 0 to 12, found by the ordered pattern test.
using WinTypeCube =
    std::array<std::array<std::array<std::uint8_t, TOTAL_NUM_SYM + 1>, TOTAL_NUM_SYM + 1>,
               TOTAL_NUM_SYM + 1>;
constexpr WinTypeCube makeWinTypeCube() {
    WinTypeCube cube{};
    for (u32 a = 0; a <= TOTAL_NUM_SYM; ++a) {
        for (u32 b = 0; b <= TOTAL_NUM_SYM; ++b) {
            for (u32 c = 0; c <= TOTAL_NUM_SYM; ++c) {
                for (const WinPattern& entry : WIN_PATTERN_TABLE) {
                    if (entry.matches(patternOfSymbol(a), patternOfSymbol(b), patternOfSymbol(c))) {
                        cube[a][b][c] = static_cast<std::uint8_t>(entry.winType());
                        break;
                    }
                }
            }
        }
    }
    return cube;
}
constexpr WinTypeCube WIN_TYPE_OF_SYMBOLS = makeWinTypeCube();

} // namespace kelvoro
