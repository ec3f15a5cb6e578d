#pragma once
// The 27 lines of the top game's 3 x 3 window as the screen names them, and the two orders in
// which the win-line show visits them.
//
// Cells: 0 to 2 the middle row, 3 to 5 the top row, 6 to 8 the bottom row, each left to right;
// cell c lies on reel (c mod 3) + 1. A line code is the three cells a line takes on reels 1, 2
// and 3 ("012" the middle row). Lines are indexed 0 to 26 by the engine's line id minus one.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace screen::ingame {

inline constexpr int kCells = 9;
inline constexpr int kLines = 27;

// Line codes by the engine's line id (1 + 9 r1 + 3 r2 + r3 for rows 0 top, 1 middle, 2 bottom);
// entry 0 stands for no line.
inline constexpr std::array<std::string_view, kLines + 1> kLineCodes = {
    "0",   "345", "342", "348", "315", "312", "318", "375", "372", "378",
    "045", "042", "048", "015", "012", "018", "075", "072", "078", "645",
    "642", "648", "615", "612", "618", "675", "672", "678"};

// Symbol names by the engine's symbol number; entry 0 is never compared.
inline constexpr std::array<std::string_view, 13> kSymbolNames = {
    "0",        "cherry", "lemon", "orange", "plum", "strawberry", "qal",
    "shamrock", "grape",  "melon", "star",   "bell", "seven"};

// The eight symbols that have an animation, in the order the second pass tests them.
enum class Animated { Lemon, Cherry, Orange, Strawberry, Plum, Grape, Bell, Shamrock };
inline constexpr std::size_t kAnimatedCount = 8;
inline constexpr std::array<std::string_view, kAnimatedCount> kAnimatedNames = {
    "lemon", "cherry", "orange", "strawberry", "plum", "grape", "bell", "shamrock"};
// The order the first pass tests them in (at most one matches, so only the names matter).
inline constexpr std::array<Animated, kAnimatedCount> kFirstPassTests = {
    Animated::Lemon,    Animated::Cherry, Animated::Strawberry, Animated::Orange,
    Animated::Shamrock, Animated::Plum,   Animated::Grape,      Animated::Bell};

// The index (0 to 26) of the line with that code, or -1.
constexpr int lineIndex(std::string_view code) {
    for (int i = 1; i <= kLines; ++i) {
        if (kLineCodes[std::size_t(i)] == code) {
            return i - 1;
        }
    }
    return -1;
}

// The code of the line at index 0 to 26.
constexpr std::string_view lineCode(int index) {
    return kLineCodes[std::size_t(index + 1)];
}

// The three cells of the line at index 0 to 26, reels 1 to 3.
constexpr std::array<int, 3> lineCells(int index) {
    const auto code = lineCode(index);
    return {code[0] - '0', code[1] - '0', code[2] - '0'};
}

// One turn of the first pass: the line and how long a lit line stays lit, per animated symbol.
struct FirstPassTurn {
    int line;
    std::array<double, kAnimatedCount> holdMs;
};

struct HoldException {
    Animated symbol;
    double ms;
};

constexpr FirstPassTurn turn(std::string_view code, double holdMs,
                             std::initializer_list<HoldException> others = {}) {
    FirstPassTurn t{lineIndex(code), {}};
    t.holdMs.fill(holdMs);
    for (const auto& other : others) {
        t.holdMs[std::size_t(other.symbol)] = other.ms;
    }
    return t;
}

// The first pass, in its order. A strawberry on line 372 is held 500 ms like most symbols there.
inline constexpr std::array<FirstPassTurn, kLines> kFirstPass = {
    turn("012", 500),
    turn("045", 500, {{Animated::Strawberry, 1000}, {Animated::Plum, 100}}),
    turn("078", 500, {{Animated::Strawberry, 100}}),
    turn("042", 500, {{Animated::Bell, 200}}),
    turn("048", 500),
    turn("072", 500),
    turn("075", 500),
    turn("015", 500),
    turn("018", 500, {{Animated::Cherry, 100}}),
    turn("345", 500),
    turn("312", 500),
    turn("378", 500),
    turn("342", 500),
    turn("348", 500),
    turn("315", 500,
         {{Animated::Orange, 100},
          {Animated::Plum, 100},
          {Animated::Grape, 100},
          {Animated::Bell, 100}}),
    turn("318", 100),
    turn("372", 500, {{Animated::Lemon, 200}}),
    turn("375", 500),
    turn("678", 100),
    turn("612", 100),
    turn("645", 100, {{Animated::Plum, 1000}}),
    turn("618", 1000),
    turn("615", 1000),
    turn("672", 1000),
    turn("675", 1000),
    turn("642", 1000),
    turn("648", 1000),
};

// The second pass, in its order; after the last line it starts over.
inline constexpr std::array<int, kLines> kSecondPass = {
    lineIndex("012"), lineIndex("045"), lineIndex("078"), lineIndex("042"), lineIndex("048"),
    lineIndex("072"), lineIndex("075"), lineIndex("015"), lineIndex("018"), lineIndex("345"),
    lineIndex("312"), lineIndex("378"), lineIndex("342"), lineIndex("348"), lineIndex("372"),
    lineIndex("375"), lineIndex("315"), lineIndex("318"), lineIndex("612"), lineIndex("645"),
    lineIndex("678"), lineIndex("642"), lineIndex("648"), lineIndex("672"), lineIndex("675"),
    lineIndex("615"), lineIndex("618")};

} // namespace screen::ingame
