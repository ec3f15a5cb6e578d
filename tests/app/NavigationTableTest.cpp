// The navigation table on small recording screens: which counters are copied, and which entry
// methods run in which order, for every id.
#include "Game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Prints l cut to a whole number, then credits and highs, so one text comparison covers all three:
// 1000.0, 120 and 9000 give "(1000,120,9000)".
std::string counters(double l, std::int32_t credits, std::int32_t highs) {
    std::ostringstream out;
    out << '(' << std::int64_t(l) << ',' << credits << ',' << highs << ')';
    return out.str();
}

// Recording screen shared by the base and top game: its methods only append their name with the
// counters as they stand at that moment. A copy made before a call therefore shows in the entry,
// as in "play", where top.initialize already reports the base game's 1000, 120 and 9000. The list
// behind calls must outlive the screen, and the field order must match the brace initialisers in
// the tests.
struct GameScreen {
    std::string who;
    Calls* calls;
    double l;
    std::int32_t credits, highs;
    void log(const char* method) const {
        calls->push_back(who + "." + method + counters(l, credits, highs));
    }
    void initialize() { log("initialize"); }
    void runit() { log("runit"); }
    void disposeTemporarily() { log("disposeTemporarily"); }
    void cashreg() { log("cashreg"); }
};

struct Base : GameScreen {
    // A double here but an integer in Top, so "playBonus" has to convert it for B1 while
    // "playBonus2" does not.
    double p1;
    void runit2() { log("runit2"); }
    void forchange() { log("forchange"); }
    void forchange2() { log("forchange2"); }
};

struct Top : GameScreen {
    std::int32_t p1;
    void initialize2() { log("initialize2"); }
    void runit5() { log("runit5"); }
    // Records the flag instead of the counters; to_string turns true into 1, hence "top.visible=1"
    // in the table.
    void setVisible(bool v) { calls->push_back("top.visible=" + std::to_string(v)); }
};

struct Bonus {
    std::string who;
    Calls* calls;
    std::int32_t B1;
    // Logs B1 as it is at the call, so "playoff2" shows the prize of 11 still in place when the
    // bonus screen is disposed of.
    void log(const char* method) const {
        calls->push_back(who + "." + method + "(" + std::to_string(B1) + ")");
    }
    void initialize() { log("initialize"); }
    void disposeTemporarily2() { log("disposeTemporarily2"); }
};

// One id with the calls it must cause, in order, and the counters it must leave; an id that does
// nothing has an empty list and the starting values.
struct Row {
    std::string id;
    Calls calls;
    std::string baseAfter, topAfter; // counters after the id
    std::int32_t bonusB1After, bonus2B1After;
};

// Base holds (1000, 120, 9000) and p1 500; top (2000, 300, 9500) and p1 700; B1 11 and 22.
const Row kRows[] = {
    {"play",
     {"base.disposeTemporarily(1000,120,9000)", "top.initialize(1000,120,9000)", "top.visible=1",
      "top.runit(1000,120,9000)"},
     "(1000,120,9000)",
     "(1000,120,9000)",
     11,
     22},
    {"play2",
     {"base.disposeTemporarily(1000,120,9000)", "top.initialize2(1000,120,9000)", "top.visible=1",
      "top.runit(1000,120,9000)"},
     "(1000,120,9000)",
     "(1000,120,9000)",
     11,
     22},
    {"playBonus", {"bonus.initialize(11)"}, "(1000,120,9000)", "(2000,300,9500)", 500, 22},
    {"playBonus2", {"bonus2.initialize(22)"}, "(1000,120,9000)", "(2000,300,9500)", 11, 700},
    {"playoff",
     {"base.initialize(2000,300,9500)", "top.disposeTemporarily(2000,300,9500)",
      "base.runit(2000,300,9500)"},
     "(2000,300,9500)",
     "(2000,300,9500)",
     11,
     22},
    {"playchangeline",
     {"top.disposeTemporarily(2000,300,9500)", "base.initialize(2000,300,9500)",
      "base.forchange(2000,300,9500)"},
     "(2000,300,9500)",
     "(2000,300,9500)",
     11,
     22},
    {"playoff2",
     {"bonus.disposeTemporarily2(11)", "base.cashreg(1000,131,9000)",
      "base.forchange2(1000,131,9000)", "base.runit2(1000,131,9000)"},
     "(1000,131,9000)",
     "(2000,300,9500)",
     11,
     22},
    {"playoff4",
     {"bonus2.disposeTemporarily2(22)", "top.cashreg(2000,322,9500)", "top.runit5(2000,322,9500)"},
     "(1000,120,9000)",
     "(2000,322,9500)",
     11,
     22},
    {"playBonus3", {}, "(1000,120,9000)", "(2000,300,9500)", 11, 22},
    {"", {}, "(1000,120,9000)", "(2000,300,9500)", 11, 22},
};

TEST(NavigationTable, EachIdCopiesAndCallsInItsOrder) {
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.id);
        // Fresh screens for each row keep the copies of one id out of the next. All four write to
        // this one list, so the order between screens is compared too.
        Calls calls;
        Base base{{"base", &calls, 1000, 120, 9000}, 500};
        Top top{{"top", &calls, 2000, 300, 9500}, 700};
        Bonus bonus{"bonus", &calls, 11};
        Bonus bonus2{"bonus2", &calls, 22};
        Game::navigate(row.id, base, top, bonus, bonus2);
        EXPECT_EQ(calls, row.calls);
        EXPECT_EQ(counters(base.l, base.credits, base.highs), row.baseAfter);
        EXPECT_EQ(counters(top.l, top.credits, top.highs), row.topAfter);
        // B1 stays at 11 except after "playBonus", which replaces it with the base game's p1 of
        // 500.
        EXPECT_EQ(bonus.B1, row.bonusB1After);
        EXPECT_EQ(bonus2.B1, row.bonus2B1After);
    }
}

TEST(NavigationTable, ABonusPrizeIsAddedToThePointsAlreadyHeld) {
    Calls calls;
    Base base{{"base", &calls, 0, 120, 0}, 0};
    Top top{{"top", &calls, 0, 0, 0}, 0};
    Bonus bonus{"bonus", &calls, 500};
    Bonus bonus2{"bonus2", &calls, 0};
    Game::navigate("playoff2", base, top, bonus, bonus2);
    // 120 points held plus the prize of 500; overwriting the points would leave 500.
    EXPECT_EQ(base.credits, 620);
}

TEST(NavigationTable, ThePrizeTakesTheWholePartOfTheBaseGamePrize) {
    struct Case {
        double p1;
        std::int32_t b1;
    };
    // NaN has no whole part, and casting it straight to an integer is undefined, so the last case
    // pins the result to 0.
    for (const auto& c : {Case{500, 500}, Case{1200.0, 1200}, Case{std::nan(""), 0}}) {
        Calls calls;
        Base base{{"base", &calls, 0, 0, 0}, c.p1};
        Top top{{"top", &calls, 0, 0, 0}, 0};
        // Starts at 7, a value that no case expects, so a B1 left untouched fails the NaN case
        // too.
        Bonus bonus{"bonus", &calls, 7};
        Bonus bonus2{"bonus2", &calls, 0};
        Game::navigate("playBonus", base, top, bonus, bonus2);
        EXPECT_EQ(bonus.B1, c.b1) << c.p1;
    }
}

} // namespace
