// The two passes of the top game's win-line show: which cells each line lights, for how long,
// in which order, when the controls come back, the count-up and the points refresh, and how the
// next spin ends the show.
#include "InGameTestSupport.h"

#include <gmock/gmock.h>

#include <deque>
#include <map>

namespace {

using namespace ingametest;
using ::testing::DoubleNear;

// Times are doubles built up from many small steps, so they are compared within a millionth of a
// millisecond, far finer than the 1 ms the shortest step takes.
constexpr double kEps = 1e-6;

// heldMs carries two expectations: the time between the line's two ticks, and, by being above 1,
// that its cells light at all. Rows for melon, star and seven use 1 and so expect darkness.
struct Lit {
    std::string_view code;
    std::string_view symbol;
    double heldMs; // 1 for a line that passes unlit in its two 1 ms ticks
};

// Every win pays the same 10, because these rows check only timing and cells; the hold expected of
// a line varies from row to row while the amount does not.
std::vector<Win> winsOf(const std::vector<Lit>& lines) {
    std::vector<Win> wins;
    for (const auto& l : lines) {
        wins.push_back({l.code, l.symbol, 10});
    }
    return wins;
}

// Each row is one spin; every line of it is probed in the first pass.
const std::vector<std::vector<Lit>> kFirstPassCases = {
    {{"012", "plum", 500},
     {"015", "cherry", 500},
     {"045", "strawberry", 1000},
     {"078", "strawberry", 100},
     {"042", "bell", 200},
     {"018", "cherry", 100},
     {"315", "orange", 100},
     {"372", "lemon", 200},
     {"378", "grape", 500},
     {"612", "shamrock", 100},
     {"645", "plum", 1000},
     {"648", "orange", 1000},
     {"675", "melon", 1}},
    {{"045", "cherry", 500},
     {"048", "star", 1},
     {"018", "shamrock", 500},
     {"312", "orange", 500},
     {"342", "seven", 1},
     {"315", "plum", 100},
     {"318", "lemon", 100},
     {"372", "strawberry", 500},
     {"612", "bell", 100},
     {"645", "bell", 100},
     {"675", "shamrock", 1000}},
    {{"045", "plum", 100}, {"315", "grape", 100}, {"378", "bell", 500}, {"678", "cherry", 100}},
    {{"315", "bell", 100}, {"012", "melon", 1}},
};

// Each row's expected length is worked out from kFirstPass first, then the clock runs just past it
// and the probes are read. The rows share one screen, so each must leave it ready for the next
// spin.
TEST_F(TopGameTest, TheFirstPassLightsEachWinningLineForItsHoldTimeInItsTurn) {
    enter(9000, 0, 100000000);
    for (const auto& lines : kFirstPassCases) {
        script.push_back(record(winsOf(lines)));
        const double stop = spinToStop();
        // Probes are added while earlier ones are already attached to their timers. A deque leaves
        // its existing elements in place when it grows at the end, where a vector could move them.
        std::deque<Probe> probes;
        for (const auto& l : lines) {
            probes.emplace_back(*top.tlimogOf(l.code), top.iboni, cellsOf(l.code));
        }
        // For the last row, bell on 315 gives 1 + 100, melon on 012 counts as unlit, and the 26
        // lines other than 315 take 2 ms each: 101 + 52 = 153 ms.
        double pass = 0; // 1 ms plus the hold for a lit line, 2 ms for any other
        for (const auto& turn : screen::ingame::kFirstPass) {
            const auto code = screen::ingame::lineCode(turn.line);
            const auto lit = std::find_if(lines.begin(), lines.end(),
                                          [&](const Lit& l) { return l.code == code; });
            pass += lit != lines.end() && lit->heldMs > 1 ? 1 + lit->heldMs : 2;
        }
        advanceTo(stop + pass + 1);

        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto& l = lines[i];
            const auto& p = probes[i];
            SCOPED_TRACE(std::string(l.symbol) + " on " + std::string(l.code));
            // A line of this pass has two ticks: the first shows its cells, the second closes the
            // hold. The order of rows in the table does not matter, since each line is found by
            // its code.
            ASSERT_EQ(p.ticks.size(), 2u);
            EXPECT_NEAR(p.heldMs(), l.heldMs, kEps);
            EXPECT_EQ(p.shownAtTicks[0], l.heldMs > 1);
            // The probe counts visible members of the whole iboni family, not just this line's
            // cells. Exactly 3 therefore means that no other line was lit at the same moment.
            EXPECT_EQ(p.familyShownAtFirstTick, l.heldMs > 1 ? 3 : 0) << "one line at a time";
            EXPECT_FALSE(p.shownAtCompletion);
        }
        // The end of the pass: the cash register and the second pass start together.
        const auto cash = playsOf("Cashreg", stop);
        ASSERT_EQ(cash.size(), 1u);
        EXPECT_NEAR(cash[0], pass, kEps);
        EXPECT_TRUE(top.tlimoggOf("012")->running() || top.tlimoggOf("012")->currentCount() > 0);
        EXPECT_EQ(controls(), kAllOff) << "the first pass leaves the controls off";
        // The controls are still off at this point, and the next row begins with a spin, so the
        // loop has to wait for them.
        untilControlsBack();
    }
}

TEST_F(TopGameTest, TheFirstPassStartsTheSecondOnceTheLastLineHasEnded) {
    enter(1000);
    script.push_back(record({{"012", "cherry"}}));
    const double stop = spinToStop();
    Probe last(*top.tlimogOf("648"), top.iboni, cellsOf("648"));
    Probe second(*top.tlimoggOf("012"), top.boni, cellsOf("012"));
    h.advance(1000);
    // 012 lit for 500 ms after its 1 ms start, then 26 lines of 2 ms.
    EXPECT_NEAR(last.completedAt - stop, 501 + 52, kEps);
    ASSERT_FALSE(second.ticks.empty());
    EXPECT_NEAR(second.ticks[0] - last.completedAt, 1, kEps);
}

struct Shown {
    std::string_view code;
    std::string_view symbol;
    // A pointer to member lets a table row name the animation family to watch on the screen. For
    // "no win" and "seven" the family is there to prove that none of it shows.
    const screen::InGame::Family screen::InGame::*family;
};

// Each row is one spin; the second pass shows each line's symbol on its own three cells.
const std::vector<std::vector<Shown>> kSecondPassCases = {
    {{"078", "plum", &screen::InGame::oboni},
     {"642", "shamrock", &screen::InGame::ggoni},
     {"615", "grape", &screen::InGame::goni},
     {"048", "lemon", &screen::InGame::loni},
     {"312", "orange", &screen::InGame::koni},
     {"375", "strawberry", &screen::InGame::soni},
     {"018", "cherry", &screen::InGame::boni},
     {"345", "bell", &screen::InGame::gggoni}},
    {{"615", "bell", &screen::InGame::gggoni},
     {"075", "grape", &screen::InGame::goni},
     {"015", "no win", &screen::InGame::goni},
     {"372", "bell", &screen::InGame::gggoni},
     {"375", "no win", &screen::InGame::gggoni},
     {"678", "seven", &screen::InGame::gggoni}},
};

// A shown line holds 1000 ms for each tick after its first: 078 has two ticks and holds 1000 ms,
// 642 has five and holds 4000 ms. The probes sit on the first cycle's timers, so the exact tick
// counts hold even if later cycles run within the same advance.
TEST_F(TopGameTest, TheSecondPassShowsEachLinesSymbolOnItsCellsOneSecondPerRepeat) {
    enter(100000, 0, 100000000);
    for (const auto& lines : kSecondPassCases) {
        std::vector<Win> wins;
        for (const auto& l : lines) {
            // A "no win" row is probed but left out of the record. Its family belongs to a real
            // win elsewhere in the same spin, as goni does for grape on 075 while 015 is watched,
            // so a symbol leaking onto a losing line would show.
            if (l.symbol != "no win") {
                wins.push_back({l.code, l.symbol, 10});
            }
        }
        script.push_back(record(wins));
        spinToStop();
        std::deque<Probe> probes;
        for (const auto& l : lines) {
            probes.emplace_back(*top.tlimoggOf(l.code), top.*l.family, cellsOf(l.code));
        }
        // After every end step no symbol animation is shown.
        int endSteps = 0, endStepsWithSprites = 0;
        // The listeners go on all 27 lines, not only the probed ones. Each timer should complete
        // once, so a count other than 27 means a line was skipped or the cycle did not finish.
        for (int i = 0; i < 27; ++i) {
            top.tlimogg[std::size_t(i)]->addEventListener(
                platform::events::TIMER_COMPLETE, [&](platform::Event&) {
                    ++endSteps;
                    endStepsWithSprites += anySpriteShown() ? 1 : 0;
                });
        }
        // The first row is the longest: three lines of 1001 ms, five of 4001 ms and 77 ms for the
        // others make about 23 seconds for the second pass, well inside the minute.
        h.advance(60000); // longer than the first pass and one cycle of the second
        EXPECT_EQ(endSteps, 27);
        EXPECT_EQ(endStepsWithSprites, 0);

        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto& l = lines[i];
            const auto& p = probes[i];
            SCOPED_TRACE(std::string(l.symbol) + " on " + std::string(l.code));
            const bool animated = l.symbol != "no win" && l.symbol != "seven";
            // In the first cycle a line whose code starts with 0 gets two ticks and any other gets
            // five. Restarted cycles use five for all lines, so this rule fits only the timers
            // probed here.
            const std::size_t repeats = l.code.front() == '0' ? 2 : 5;
            ASSERT_EQ(p.ticks.size(), repeats);
            EXPECT_EQ(p.shownAtTicks[0], animated);
            EXPECT_EQ(p.familyShownAtFirstTick, animated ? 3 : 0);
            // An unshown line still runs through all its ticks, 1 ms apart, so it holds 1 ms with
            // two ticks and 4 ms with five.
            EXPECT_NEAR(p.heldMs(), animated ? double(repeats - 1) * 1000 : double(repeats - 1),
                        kEps);
            EXPECT_FALSE(p.shownAtCompletion);
        }
        script.push_back(record({}));
        h.tap(*top.spin_btn); // the next spin ends this show
        ASSERT_FALSE(anySpriteShown());
        // The empty spin needs time to finish before the next row can start its own.
        h.advance(2500);
    }
}

struct ControlsCase : NamedCase {
    std::string_view symbol;
    std::string_view code;
    double backAfterSecondPassStart; // ms
};

class TopGameControlsBack : public TopGameTest,
                            public ::testing::WithParamInterface<ControlsCase> {};

TEST_P(TopGameControlsBack, AtTheEndOfLine012InTheSecondPass) {
    const auto& c = GetParam();
    enter(1000);
    script.push_back(record({{c.code, c.symbol}}));
    spinToStop();
    Probe second012(*top.tlimoggOf("012"), top.boni, cellsOf("012"));
    std::vector<std::array<bool, 4>> atTicks;
    // The state is sampled at both ticks of 012, and both must still be off: the controls come
    // back with the line's end step, not while it is being shown.
    top.tlimoggOf("012")->addEventListener(
        platform::events::TIMER, [&](platform::Event&) { atTicks.push_back(controls()); });
    // A negative start value lets the assertion below tell a first pass that never ended from one
    // that did.
    double firstPassEnd = -1;
    top.tlimogOf("648")->addEventListener(platform::events::TIMER_COMPLETE, [&](platform::Event&) {
        firstPassEnd = h.now();
        EXPECT_EQ(controls(), kAllOff);
    });
    h.advance(8000);
    ASSERT_GT(firstPassEnd, 0);
    ASSERT_EQ(atTicks.size(), 2u);
    EXPECT_EQ(atTicks[0], kAllOff);
    EXPECT_EQ(atTicks[1], kAllOff);
    EXPECT_NEAR(second012.completedAt - firstPassEnd, c.backAfterSecondPassStart, kEps);
    EXPECT_EQ(controls(), kAllOn);
    EXPECT_TRUE(top.infi->enabled());
}

INSTANTIATE_TEST_SUITE_P(Table, TopGameControlsBack,
                         ::testing::Values(ControlsCase{{"cherry on 012"}, "cherry", "012", 1001},
                                           ControlsCase{{"bell on 345"}, "bell", "345", 2},
                                           ControlsCase{{"melon on 012"}, "melon", "012", 2}),
                         CaseName());

TEST_F(TopGameTest, TheSecondPassStartsOverWithFourSecondsPerShownLine) {
    enter(1000);
    script.push_back(record({{"012", "cherry"}}));
    spinToStop();
    // This copies the set of timers, so the old ones can still be compared and queried after the
    // restart has put new ones in top.tlimogg.
    const auto firstSet = top.tlimogg;
    Probe first(*top.tlimoggOf("012"), top.boni, cellsOf("012"));
    Probe last(*top.tlimoggOf("618"), top.boni, cellsOf("618"));
    // First pass 501 + 52 ms, the cherries 1001 ms, then 26 lines: the restart at 1660 ms.
    const double restart = stops.back() + 1660;
    // Half a millisecond after the restart the new 012 is running but has not reached its first
    // tick, due at 1 ms.
    advanceTo(restart + 0.5);
    ASSERT_NEAR(last.completedAt, restart, kEps);
    // The restart made all 27 timers anew, each of 5 ticks, and started the new 012.
    for (std::size_t i = 0; i < 27; ++i) {
        EXPECT_NE(top.tlimogg[i], firstSet[i]);
        EXPECT_EQ(top.tlimogg[i]->repeatCount(), 5);
        EXPECT_FALSE(firstSet[i]->running());
    }
    EXPECT_NEAR(first.heldMs(), 1000, kEps);
    // Nine lines of 2 ms and eighteen of 5 ms follow the cherries' second.
    EXPECT_NEAR(last.completedAt - first.completedAt, 8 * 2 + 18 * 5, kEps);

    // One cycle takes 4001 + 130 = 4131 ms, exactly the advance below. Every pass through the loop
    // thus begins half a millisecond after a restart, early enough for a new probe to catch all
    // five ticks of 012.
    for (int cycle = 0; cycle < 3; ++cycle) {
        Probe again(*top.tlimoggOf("012"), top.boni, cellsOf("012"));
        const auto set = top.tlimogg;
        h.advance(4001 + 26 * 5); // 012 for 4 s after its first tick, 26 lines of 5 ms
        SCOPED_TRACE(cycle);
        EXPECT_NEAR(again.heldMs(), 4000, kEps);
        EXPECT_EQ(again.shownAtTicks, std::vector<bool>(5, true));
        EXPECT_NE(top.tlimogg[0], set[0]) << "each cycle makes its own timers";
    }
}

// The spin comes in the middle of a shown line, the hardest moment for the show to stop. The old
// timers are kept so that the test can prove they were stopped as well as replaced.
TEST_F(TopGameTest, ASpinEndsTheShowAtOnceAndNoStepOfItRunsAfterwards) {
    enter(1000);
    script.push_back(record({{"345", "bell"}, {"012", "lemon"}}));
    spinToStop();
    untilControlsBack();
    // At most 25 lines lie between 012 and 345, each taking no more than 5 ms, so 300 ms lands
    // inside the 4 seconds of the bells.
    h.advance(300); // bells on 345 are shown now
    ASSERT_TRUE(top.gggoni[3]->visible());
    const auto oldFirst = top.tlimog;
    const auto oldSecond = top.tlimogg;
    Probe old345(*top.tlimoggOf("345"), top.gggoni, cellsOf("345"));

    script.push_back(record({}));
    h.tap(*top.spin_btn);
    // No time has passed since the tap, so the symbols must be cleared by the touch itself and not
    // by a later timer step.
    EXPECT_FALSE(anySpriteShown());
    for (std::size_t i = 0; i < 27; ++i) {
        EXPECT_FALSE(oldFirst[i]->running());
        EXPECT_FALSE(oldSecond[i]->running());
        EXPECT_NE(top.tlimogg[i], oldSecond[i]);
        EXPECT_FALSE(top.tlimogg[i]->running()) << "the new timers wait for a winning spin";
    }
    EXPECT_EQ(top.iconiOf("345"), "no elements");
    bool shownAfterwards = false;
    // Visibility is sampled after every frame, because a stray step of the old show could light a
    // symbol and hide it again before the loop ends.
    for (int frame = 0; frame < 600; ++frame) {
        h.advance(kFrameMs);
        shownAfterwards = shownAfterwards || anySpriteShown();
    }
    EXPECT_FALSE(shownAfterwards);
    EXPECT_LT(old345.completedAt, 0) << "the shown line's end step never ran";
    EXPECT_EQ(controls(), kAllOn);
}

// The rolling numbers do not depend on the win: 100 ticks show 2 to 101, whatever was won. Only
// the end step writes the real points, here 1000 - 100 staked + 250 won = 1150.
TEST_F(TopGameTest, TheCountUpRollsTwoToOneHundredAndOneThenShowsThePoints) {
    enter(1000);
    script.push_back(record({{"012", "melon", 250}}));
    spinToStop();
    ASSERT_NE(top.countup, nullptr);
    std::vector<std::string> shown;
    top.countup->addEventListener(platform::events::TIMER, [&](platform::Event&) {
        shown.push_back(top.creditxt->text());
        EXPECT_EQ(top.icreditxt->text(), "10000");
    });
    std::string atEnd;
    top.countup->addEventListener(platform::events::TIMER_COMPLETE,
                                  [&](platform::Event&) { atEnd = top.creditxt->text(); });
    h.advance(200);
    ASSERT_EQ(shown.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(shown[std::size_t(i)], std::to_string(i + 2));
    }
    EXPECT_EQ(atEnd, "1150");
    EXPECT_EQ(top.creditxt->text(), "1150");
}

struct RefreshCase : NamedCase {
    std::int32_t pointsBefore;
    std::uint32_t win;
    // The four rows fit one tick per started hundred of the new points, plus one. 300 - 100 + 50 =
    // 250 gives 3 + 1 = 4, and 1000 gives 10 + 1 = 11; with 0 points there is still one tick.
    std::size_t refreshTicks;
};

class TopGameRefresh : public TopGameTest, public ::testing::WithParamInterface<RefreshCase> {};

// Two timers share the refresh: count ticks once, 10 ms after the pass, and by then count2 exists
// and takes over. The test must stop between the two to attach its listener before count2 first
// ticks at 20 ms.
TEST_P(TopGameRefresh, ThePointsRefreshTicksEveryTenMillisecondsUntilItReachesThePoints) {
    const auto& c = GetParam();
    enter(c.pointsBefore);
    script.push_back(record({{"012", "melon", c.win}}));
    const double stop = spinToStop();
    // Melon lights nothing, so all 27 lines take 2 ms and the pass ends 54 ms after the stop. A
    // win of 0 still puts a line in the record.
    const double passEnd = stop + 27 * 2;
    advanceTo(passEnd + 15); // the refresh's first timer has ticked and made the second
    ASSERT_NE(top.count2, nullptr);
    EXPECT_FALSE(top.count->running());
    std::vector<double> ticks;
    top.count2->addEventListener(platform::events::TIMER, [&](platform::Event&) {
        ticks.push_back(h.now() - passEnd);
        EXPECT_EQ(top.creditxt->text(), std::to_string(top.credits));
    });
    h.advance(500);
    ASSERT_EQ(ticks.size(), c.refreshTicks);
    EXPECT_NEAR(ticks.front(), 20, kEps);
    EXPECT_FALSE(top.count2->running());
}

INSTANTIATE_TEST_SUITE_P(Table, TopGameRefresh,
                         ::testing::Values(RefreshCase{{"50 won over 300"}, 300, 50, 4},
                                           RefreshCase{{"nothing won over 200"}, 200, 0, 2},
                                           RefreshCase{{"nothing won over 100"}, 100, 0, 1},
                                           RefreshCase{{"1000 won over 100"}, 100, 1000, 11}),
                         CaseName());

// The show cycles on while the screen is away, by either exit, but never gives its controls
// back there; on return the entry gives them back and the old lines are still shown.
class TopGameAway : public TopGameTest, public ::testing::WithParamInterface<NamedCase> {};

TEST_P(TopGameAway, TheShowGoesOnWhileTheScreenIsAwayAndIsStillThereOnReturn) {
    enter(1000);
    script.push_back(record({{"345", "bell"}}));
    spinToStop();
    untilControlsBack();
    // The parameter picks which of the two exits is touched; everything after it must hold for
    // both.
    h.tap(GetParam().name == "collect" ? *top.rnfi : *top.line); // during the second pass
    EXPECT_FALSE(top.inPlay());
    EXPECT_EQ(controls(), kAllOff);
    h.advance(600);
    EXPECT_EQ(top.y(), -930);

    // Line 345 keeps its turns out of view; line 012's end step, in each of three cycles, leaves
    // the controls off.
    bool shownAway = false;
    bool offThroughout = true;
    int restarts = 0;
    for (int frame = 0; frame < 2000 && restarts < 3; ++frame) {
        const auto middle = top.tlimoggOf("012");
        h.advance(kFrameMs);
        restarts += top.tlimoggOf("012") != middle ? 1 : 0;
        shownAway = shownAway || top.gggoni[4]->visible();
        offThroughout = offThroughout && controls() == kAllOff;
    }
    EXPECT_EQ(restarts, 3);
    EXPECT_TRUE(offThroughout);
    EXPECT_TRUE(shownAway);

    screenchange::NavigationEvent::send(h.base(), "play2");
    // The controls are back as soon as the event is sent, before the 600 ms that follow, so it is
    // the entry that returns them and not a step of the show.
    EXPECT_EQ(controls(), kAllOn);
    h.advance(600);
    bool shownBack = false;
    for (int frame = 0; frame < 500; ++frame) {
        h.advance(kFrameMs);
        shownBack = shownBack || top.gggoni[5]->visible();
    }
    EXPECT_TRUE(shownBack);
    EXPECT_EQ(controls(), kAllOn);
}

INSTANTIATE_TEST_SUITE_P(Exits, TopGameAway,
                         ::testing::Values(NamedCase{"collect"}, NamedCase{"line"}), CaseName());

} // namespace
