/*
 * Checks when timers tick and complete, above all when a handler changes, stops or restarts its
 * own timer. A table of scripts does the bulk of the work: each gets a new Bench, sets up timers
 * whose listeners log their name, count and clock time, and the test then advances the clock and
 * compares the whole log. Order in the log matters as much as the times. The clock is shared by
 * the tests, so Bench resets it at both ends, and the two plain tests reset it themselves.
 */
#include "platform/time/Timer.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::Clock;
using platform::Event;
using platform::Timer;

// Timers named by a letter that log "A2@200" for their second tick at 200 ms and "A!@300" for
// their completion at 300 ms; a frame hook logs "|" at the end of every frame's timer phase.
struct Bench {
    Clock& clock = Clock::main();
    std::vector<std::string> log;
    std::map<std::string, std::shared_ptr<Timer>> timers;
    // Off unless a case is about frames, so that other expected logs hold timer events and nothing
    // else.
    bool logFrames = false;

    Bench() {
        clock.reset();
        // Added without a second function, so it counts as wanting every frame and long advances
        // do not skip its marks.
        clock.addFrameHook([this](double) {
            if (logFrames)
                log.push_back("|");
        });
    }
    // Drops the hook and any timers still running; their listeners point into this object.
    ~Bench() { clock.reset(); }

    std::string at(std::string what) const {
        std::ostringstream out;
        // Plain stream output keeps the times short: 350 prints as "350" and 1e-300 as "1e-300".
        out << what << '@' << clock.now();
        return out.str();
    }

    Timer& make(const std::string& name, double delay, int repeat) {
        auto timer = Timer::create(delay, repeat);
        // The listener gets a raw pointer because a shared one would make the timer own itself. It
        // is valid whenever the listener runs, since the timer is then alive.
        Timer* raw = timer.get();
        timer->addEventListener(platform::events::TIMER, [this, name, raw](Event&) {
            log.push_back(at(name + std::to_string(raw->currentCount())));
        });
        timer->addEventListener(platform::events::TIMER_COMPLETE,
                                [this, name](Event&) { log.push_back(at(name + "!")); });
        // Keeps a timer alive while it is stopped; the returned reference relies on that.
        timers[name] = timer;
        return *timer;
    }
    // Runs fn on the given tick of a timer (after the logging listener).
    void onTick(Timer& timer, int count, std::function<void()> fn) {
        timer.addEventListener(platform::events::TIMER, [&timer, count, fn](Event&) {
            // Matches the count, not the number of calls, so it fires again when a timer is reset
            // and reaches the same count once more.
            if (timer.currentCount() == count)
                fn();
        });
    }
    void onComplete(Timer& timer, std::function<void()> fn) {
        timer.addEventListener(platform::events::TIMER_COMPLETE, [fn](Event&) { fn(); });
    }
};

struct TimerCase {
    const char* name;
    std::function<void(Bench&)> script; // sets up and may advance time itself
    double thenAdvanceMs;
    std::vector<std::string> expected;
};

// Lets a failing test print the case's name instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const TimerCase& c) {
    return out << c.name;
}

class TimerRules : public testing::TestWithParam<TimerCase> {};

TEST_P(TimerRules, TickAndCompletionLog) {
    const TimerCase& c = GetParam();
    Bench bench;
    c.script(bench);
    bench.clock.advance(c.thenAdvanceMs);
    EXPECT_EQ(bench.log, c.expected);
}

// Times in the expected logs are absolute clock times. A repeat count of 0 means without end, and
// a completion directly follows its timer's last tick.
const TimerCase kTimerCases[] = {
    {"FirstTickOneDelayAfterStartCompletionAtTheLastTick",
     [](Bench& b) {
         // Shows that the delay counts from start and not from time zero: 50 + 100 = 150.
         b.clock.advance(50);
         b.make("A", 100, 3).start();
     },
     1000,
     {"A1@150", "A2@250", "A3@350", "A!@350"}},
    {"DelayChangeOnARunningTimerRestartsTheIntervalAndKeepsTheCount",
     [](Bench& b) {
         b.make("A", 100, 3).start();
         b.clock.advance(150);
         // Made at 150, halfway to the second tick. The interval starts over from here, so A2
         // comes at 150 + 200 = 350 and A3 at 550.
         b.timers["A"]->setDelay(200);
     },
     1000,
     {"A1@100", "A2@350", "A3@550", "A!@550"}},
    {"DelaySetRightAfterStartGivesTheFirstTickOneNewDelayLater",
     [](Bench& b) {
         Timer& a = b.make("A", 100, 2);
         a.start();
         a.setDelay(1000);
     },
     5000,
     {"A1@1000", "A2@2000", "A!@2000"}},
    {"DelayChangeInATickHandlerSpacesTheFollowingTicks",
     [](Bench& b) {
         Timer& a = b.make("A", 1280, 3);
         // The new delay already applies to the interval that begins with this tick: 1280 + 270 =
         // 1550, then 1820.
         b.onTick(a, 1, [&a] { a.setDelay(270); });
         a.start();
     },
     5000,
     {"A1@1280", "A2@1550", "A3@1820", "A!@1820"}},
    {"DelayChangeInTheLastTickHandlerOnlyStoresTheDelay",
     [](Bench& b) {
         Timer& a = b.make("A", 1, 1);
         b.onTick(a, 1, [&a] { a.setDelay(3000); });
         b.onComplete(a, [&b, &a] {
             // By the time completion is announced the timer is already stopped, and the new delay
             // did not set it going again.
             b.log.push_back(a.running() ? "running" : "stopped");
             b.log.push_back("delay " + std::to_string(int(a.delay())));
         });
         a.start();
     },
     10000,
     {"A1@1", "A!@1", "stopped", "delay 3000"}},
    {"DelayChangeOnAStoppedTimerDoesNotStartIt",
     [](Bench& b) {
         b.make("A", 100, 3).setDelay(10);
         b.log.push_back(b.timers["A"]->running() ? "running" : "stopped");
     },
     1000,
     {"stopped"}},
    {"StartingARunningTimerChangesNothing",
     [](Bench& b) {
         b.make("A", 100, 2).start();
         b.clock.advance(50);
         // A restart of the interval would move the first tick to 150; it stays at 100.
         b.timers["A"]->start();
     },
     1000,
     {"A1@100", "A2@200", "A!@200"}},
    {"AStoppedTimerNeverCompletes",
     [](Bench& b) {
         b.make("A", 100, 3).start();
         b.clock.advance(250);
         b.timers["A"]->stop();
     },
     1000,
     {"A1@100", "A2@200"}},
    {"StopInTheLastTickHandlerMeansNoCompletion",
     [](Bench& b) {
         Timer& a = b.make("A", 100, 2);
         // Stopping counts even in the tick that reaches the repeat count, so no completion
         // follows.
         b.onTick(a, 2, [&a] { a.stop(); });
         a.start();
     },
     1000,
     {"A1@100", "A2@200"}},
    {"StopInAnOwnTickHandlerEndsTheTicks",
     [](Bench& b) {
         Timer& a = b.make("A", 10, 0);
         b.onTick(a, 2, [&a] { a.stop(); });
         a.start();
     },
     1000,
     {"A1@10", "A2@20"}},
    {"ResetInAnOwnTickHandlerEndsTheTicksAndClearsTheCount",
     [](Bench& b) {
         Timer& a = b.make("A", 10, 3);
         b.onTick(a, 2, [&b, &a] {
             a.reset();
             b.log.push_back("count " + std::to_string(a.currentCount()));
         });
         a.start();
     },
     1000,
     {"A1@10", "A2@20", "count 0"}},
    {"RestartInAnOwnLastTickHandlerRunsAnotherRound",
     [](Bench& b) {
         Timer& a = b.make("A", 10, 1);
         b.onTick(a, 1, [&a] {
             // The reset takes the count back to 0, so each round ticks as A1 and meets this
             // handler again. No completion is logged, because the timer is running anew when the
             // handler returns. The advance of 35 ms leaves room for three rounds.
             a.reset();
             a.start();
         });
         a.start();
     },
     35,
     {"A1@10", "A1@20", "A1@30"}},
    {"RestartedInItsLastTickHandlerTheDelayCountsAgain",
     [](Bench& b) {
         Timer& a = b.make("A", 10, 2);
         b.onTick(a, 2, [&a] {
             // Stop and start keep the count at 2, which already equals the repeat count. The
             // timer still ticks once more, at 20 + 50 = 70, and completes with a count of 3.
             a.stop();
             a.start();
             a.setDelay(50);
         });
         a.start();
     },
     1000,
     {"A1@10", "A2@20", "A3@70", "A!@70"}},
    {"TimersDueTogetherTickInTheOrderTheyWereStarted",
     [](Bench& b) {
         Timer& a = b.make("A", 100, 1);
         Timer& z = b.make("Z", 50, 1);
         Timer& m = b.make("M", 100, 1);
         m.start();
         a.start();
         // Brings Z's due time to 50 + 50 = 100, the same as the others. The order M, A, Z then
         // follows the starts and not the order of creation, and each timer completes before the
         // next one ticks.
         b.clock.advance(50);
         z.start();
     },
     1000,
     {"M1@100", "M!@100", "A1@100", "A!@100", "Z1@100", "Z!@100"}},
    {"ADroppedRunningTimerRunsToItsEnd",
     [](Bench& b) {
         b.make("A", 100, 3).start();
         // Gives up the test's references. The running timer must be kept alive elsewhere until
         // its last tick.
         b.timers.clear();
     },
     1000,
     {"A1@100", "A2@200", "A3@300", "A!@300"}},
    {"SeveralTicksInOneFrameFireAtTheirOwnTimesBeforeTheFrameEnds",
     [](Bench& b) {
         b.logFrames = true;
         b.make("A", 4, 3).start();
         b.make("B", 5, 2);
         // B starts at 12 and ticks at 17 and 22. The first frame ends at 16.7 ms, so both ticks
         // come after its mark, and the advance cuts the second frame at 25.
         b.onComplete(*b.timers["A"], [&b] { b.timers["B"]->start(); });
     },
     25,
     {"A1@4", "A2@8", "A3@12", "A!@12", "|", "B1@17", "B2@22", "B!@22", "|"}},
    {"TimerStartedInAHandlerTicksInTheSameFrameWhenDue",
     [](Bench& b) {
         b.logFrames = true;
         b.make("A", 1, 2).start();
         b.make("B", 1, 2);
         // Started at 2 in the middle of a frame, B is due at 3 and 4 and does not wait for the
         // next frame.
         b.onComplete(*b.timers["A"], [&b] { b.timers["B"]->start(); });
     },
     10,
     {"A1@1", "A2@2", "A!@2", "B1@3", "B2@4", "B!@4", "|"}},
    {"AChainHoldsEachStepForTheDelaySetAtItsFirstTick",
     [](Bench& b) {
         Timer& a = b.make("A", 1, 2);
         Timer& n = b.make("B", 1, 2);
         // Set at 1 ms, so the second tick is at 101. B starts there and runs at 102 and 103.
         b.onTick(a, 1, [&a] { a.setDelay(100); });
         b.onComplete(a, [&n] { n.start(); });
         a.start();
     },
     1000,
     {"A1@1", "A2@101", "A!@101", "B1@102", "B2@103", "B!@103"}},
    {"ZeroDelayTicksAreDueAtOnce",
     [](Bench& b) {
         b.clock.advance(5);
         b.logFrames = true;
         // With a limit of three, the ticks can all fire at the same moment without time moving.
         b.make("A", 0, 3).start();
     },
     10,
     {"A1@5", "A2@5", "A3@5", "A!@5", "|"}},
    {"ZeroDelayWithoutEndTicksOncePerFrame",
     [](Bench& b) {
         b.clock.setFrameMs(10);
         b.logFrames = true;
         // Without a limit, ticks due at once would hold the clock at the same moment for ever, so
         // there is one per frame, at the frame's start.
         b.make("A", 0, 0).start();
     },
     30,
     {"A1@0", "|", "A2@10", "|", "A3@20", "|"}},
    {"DelaySetToZeroInAnOwnHandlerTicksOncePerFrame",
     [](Bench& b) {
         b.clock.setFrameMs(10);
         b.logFrames = true;
         Timer& a = b.make("A", 5, 0);
         // The delay becomes 0 at 5 ms, but the next tick waits for the frame starting at 10.
         a.addEventListener(platform::events::TIMER, [&a](Event&) { a.setDelay(0); });
         a.start();
     },
     30,
     {"A1@5", "|", "A2@10", "|", "A3@20", "|"}},
    {"DelayTooSmallToMoveTimeTicksOncePerFrame",
     [](Bench& b) {
         b.clock.setFrameMs(10);
         b.logFrames = true;
         // Greater than zero, yet 10 + 1e-300 is still 10 in a double, so it needs the same
         // one-per-frame limit as a delay of zero.
         b.make("A", 1e-300, 0).start();
     },
     20,
     {"A1@1e-300", "|", "A2@10", "|"}},
    {"LoweringTheRepeatCountCompletesAtTheNextTick",
     [](Bench& b) {
         b.make("A", 100, 5).start();
         b.clock.advance(250);
         // The count is already 2, above the new limit. Completion does not come at once but with
         // the next tick, at 300.
         b.timers["A"]->setRepeatCount(1);
     },
     1000,
     {"A1@100", "A2@200", "A3@300", "A!@300"}},
    {"NegativeDelayCountsAsZeroNegativeRepeatAsOne",
     [](Bench& b) { b.make("A", -5, -2).start(); },
     100,
     {"A1@0", "A!@0"}},
};

INSTANTIATE_TEST_SUITE_P(Timer, TimerRules, testing::ValuesIn(kTimerCases),
                         [](const testing::TestParamInfo<TimerCase>& info) {
                             // These become part of the test names, so a case name may hold
                             // letters, digits and underscores and must be unique.
                             return std::string(info.param.name);
                         });

TEST(Timer, ResetStopsAndClearsTheCountAndKeepsTheSettings) {
    Clock::main().reset();
    auto timer = Timer::create(10, 4);
    timer->start();
    // Ticks at 10 and 20, leaving the timer halfway to its third tick and still running when it is
    // reset.
    Clock::main().advance(25);
    EXPECT_EQ(timer->currentCount(), 2);
    timer->reset();
    EXPECT_FALSE(timer->running());
    EXPECT_EQ(timer->currentCount(), 0);
    EXPECT_EQ(timer->delay(), 10);
    EXPECT_EQ(timer->repeatCount(), 4);
}

TEST(Timer, ClockResetStopsRunningTimersWithoutEvents) {
    Clock::main().reset();
    auto timer = Timer::create(10, 0);
    int events = 0;
    timer->addEventListener(platform::events::TIMER, [&](Event&) { ++events; });
    timer->start();
    Clock::main().reset();
    EXPECT_FALSE(timer->running());
    Clock::main().advance(100);
    EXPECT_EQ(events, 0);
    timer->start(); // usable again on the fresh clock
    Clock::main().advance(10);
    EXPECT_EQ(events, 1);
    // The timer has no end and its listener writes to a local, so it must be stopped before the
    // test returns.
    Clock::main().reset();
}

} // namespace
