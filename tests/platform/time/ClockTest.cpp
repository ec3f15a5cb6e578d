/*
 * Drives the shared clock by hand with advance() and checks what runs in a frame, in which order
 * and at what time, with no real waiting. Timers, frame hooks and juggler objects write to logs or
 * counters held by the test, and the assertions read them after advance() returns. Later tests ask
 * nextDue() when something will next happen and check that a long advance skips idle frames. Clock
 * times are in milliseconds, while hook steps, tweens and delayed calls use seconds. Each test
 * starts and ends with reset(), because the clock outlives it.
 */
#include "platform/time/Clock.h"
#include "platform/time/DelayedCall.h"
#include "platform/time/Timer.h"
#include "platform/time/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using platform::Clock;
using platform::Event;
using platform::Timer;

// Passes each juggler step to a function the test can replace; the default does nothing, for tests
// that just need something scheduled.
struct Probe : platform::Animatable {
    std::function<void(double)> fn = [](double) {};
    void advanceTime(double seconds) override { fn(seconds); }
};

class ClockTest : public testing::Test {
protected:
    void SetUp() override { clock.reset(); }
    // Hooks capture the fixture and locals of the test by reference, so they must be dropped
    // before those go away.
    void TearDown() override { clock.reset(); }

    // Has to be called again after each reset(), which removes the hook.
    void recordSteps() {
        clock.addFrameHook([this](double step) { steps.push_back(step); });
    }

    Clock& clock = Clock::main();
    std::vector<double> steps;
};

TEST_F(ClockTest, SplitsTimeIntoFramesOfAtMostTheFrameLength) {
    struct Case {
        double frameMs;
        double advanceMs;
        std::vector<double> steps; // seconds
    };
    const Case cases[] = {
        {16, 40, {0.016, 0.016, 0.008}},
        {10, 30, {0.01, 0.01, 0.01}},
        {50, 20, {0.02}},
    };
    for (const auto& c : cases) {
        // Resetting removes the hook of the previous row, which would otherwise record each step
        // twice, and sets the time back to 0 for the check of now(). It also restores the default
        // frame length, so setFrameMs() must come after it.
        clock.reset();
        steps.clear();
        recordSteps();
        clock.setFrameMs(c.frameMs);
        clock.advance(c.advanceMs);
        ASSERT_EQ(steps.size(), c.steps.size()) << c.frameMs << " / " << c.advanceMs;
        for (std::size_t i = 0; i < steps.size(); ++i)
            EXPECT_NEAR(steps[i], c.steps[i], 1e-12) << c.frameMs << " / " << c.advanceMs;
        EXPECT_EQ(clock.now(), c.advanceMs);
    }
}

// 100 ms is six frames of 16.67 ms, but the length has no exact binary form, so a tiny remainder
// could turn up as a seventh step. Sixty advances of one frame each then add exactly 60 steps.
// Their sum is compared with a tolerance because the additions round.
TEST_F(ClockTest, DefaultFramesAreASixtiethAndLeaveNoRoundingSliver) {
    recordSteps();
    EXPECT_EQ(clock.frameMs(), 1000.0 / 60.0);
    clock.advance(100);
    EXPECT_EQ(steps.size(), 6u);
    EXPECT_EQ(clock.now(), 100);
    for (int i = 0; i < 60; ++i)
        clock.advance(1000.0 / 60.0);
    EXPECT_EQ(steps.size(), 66u);
    EXPECT_NEAR(clock.now(), 1100, 1e-9);
}

// The timer fires at its own times, 5 and 10, inside the 20 ms frame, while the hooks already see
// the time of the frame's end.
TEST_F(ClockTest, EachFrameRunsTimersThenHooksThenTheJuggler) {
    std::vector<std::string> log;
    auto timer = Timer::create(5, 2);
    timer->addEventListener(platform::events::TIMER, [&](Event&) {
        log.push_back("timer@" + std::to_string(int(clock.now())));
    });
    timer->start();
    clock.addFrameHook([&](double) { log.push_back("hook1@" + std::to_string(int(clock.now()))); });
    clock.addFrameHook([&](double) { log.push_back("hook2"); });
    auto probe = std::make_shared<Probe>();
    probe->fn = [&](double s) { log.push_back("juggler " + std::to_string(int(s * 1000))); };
    clock.juggler().add(probe);
    clock.setFrameMs(20);
    clock.advance(20);
    EXPECT_EQ(log,
              (std::vector<std::string>{"timer@5", "timer@10", "hook1@20", "hook2", "juggler 20"}));
}

// In the first frame A removes C before its turn and adds D, which has to wait: A, B. The second
// frame runs A, B, D. The variable c is filled in after A is registered, which works because A
// captures it by reference.
TEST_F(ClockTest, HooksAddedDuringAFrameWaitAndRemovedOnesStop) {
    std::vector<std::string> log;
    int c = 0;
    bool once = true;
    clock.addFrameHook([&](double) {
        log.push_back("A");
        if (once) {
            once = false;
            clock.removeFrameHook(c);
            clock.addFrameHook([&](double) { log.push_back("D"); });
        }
    });
    clock.addFrameHook([&](double) { log.push_back("B"); });
    c = clock.addFrameHook([&](double) { log.push_back("C"); });
    clock.setFrameMs(10);
    clock.advance(20);
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "A", "B", "D"}));
}

// 100 ms would give six runs. The hook is removed while its own function is executing, so the
// clock has to cope with its list changing under it.
TEST_F(ClockTest, AHookThatRemovesItselfStopsAtOnce) {
    int runs = 0;
    int id = 0;
    id = clock.addFrameHook([&](double) {
        ++runs;
        clock.removeFrameHook(id);
    });
    clock.advance(100);
    EXPECT_EQ(runs, 1);
}

TEST_F(ClockTest, ResetGoesBackToZeroAndDropsEverything) {
    int hooks = 0;
    clock.addFrameHook([&](double) { ++hooks; });
    clock.setFrameMs(5);
    auto timer = Timer::create(10, 0);
    timer->start();
    clock.juggler().add(std::make_shared<Probe>());
    clock.advance(12);
    clock.reset();
    EXPECT_EQ(clock.now(), 0);
    EXPECT_EQ(clock.frameMs(), Clock::DEFAULT_FRAME_MS);
    EXPECT_FALSE(timer->running());
    EXPECT_EQ(clock.juggler().size(), 0u);
    // The 12 ms above ran the hook at 5, 10 and 12, so the count starts again before checking that
    // the hook is gone.
    hooks = 0;
    clock.advance(100);
    EXPECT_EQ(hooks, 0);
}

// The timer fires in the second frame, before that frame's hooks, so the hook count stays at 1 and
// the rest of the 1000 ms is dropped.
TEST_F(ClockTest, ResetInsideAdvanceEndsIt) {
    int hooks = 0;
    auto timer = Timer::create(30, 1);
    timer->addEventListener(platform::events::TIMER, [&](Event&) { clock.reset(); });
    timer->start();
    clock.addFrameHook([&](double) { ++hooks; });
    clock.advance(1000);
    EXPECT_EQ(hooks, 1); // the frame ending at 16.7 ms; the reset came in the next one
    EXPECT_EQ(clock.now(), 0);
    EXPECT_FALSE(timer->running());
}

TEST_F(ClockTest, ResetFromAScheduledObjectEndsTheFrameSafely) {
    int later = 0;
    auto first = std::make_shared<Probe>();
    // The reset runs inside this object's own advanceTime() and empties the juggler that holds it,
    // so the object must survive until the call returns. The second object must not be advanced
    // any more in that frame.
    first->fn = [&](double) { clock.reset(); };
    auto second = std::make_shared<Probe>();
    second->fn = [&](double) { ++later; };
    clock.juggler().add(first);
    clock.juggler().add(second);
    first.reset(); // the juggler held the last reference until the reset
    clock.advance(100);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(clock.now(), 0);
    EXPECT_EQ(clock.juggler().size(), 0u);
}

TEST_F(ClockTest, IgnoresTimeThatDoesNotMoveForwardAndNestedAdvances) {
    int hooks = 0;
    clock.addFrameHook([&](double) {
        ++hooks;
        // If this were honoured, the inner advance would run the hook again, which would advance
        // again without end.
        clock.advance(1000); // nested: ignored
    });
    const double bad[] = {0, -5, std::nan(""), std::numeric_limits<double>::infinity()};
    for (double ms : bad) {
        clock.advance(ms);
        EXPECT_EQ(clock.now(), 0) << ms;
    }
    EXPECT_EQ(hooks, 0);
    clock.advance(10);
    EXPECT_EQ(hooks, 1);
    EXPECT_EQ(clock.now(), 10);
}

// A refused length leaves the earlier one in force, here the default.
TEST_F(ClockTest, IgnoresFrameLengthsThatAreNotPositive) {
    for (double ms : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        clock.setFrameMs(ms);
        EXPECT_EQ(clock.frameMs(), Clock::DEFAULT_FRAME_MS) << ms;
    }
}

// Covers three idle states: an empty clock, a timer that was created but not started, and a tween
// of 1 s that has run out after 2 s.
TEST_F(ClockTest, NothingScheduledIsNeverDue) {
    EXPECT_EQ(clock.nextDue(), platform::NEVER_DUE);
    auto stopped = Timer::create(100);
    clock.juggler().add(std::make_shared<platform::Tween>(1.0)); // runs out
    clock.advance(2000);
    EXPECT_EQ(clock.nextDue(), platform::NEVER_DUE);
}

// Started at 100, the timers are due at 350 and 140. At 150 the delayed call is due at 150 + 100 =
// 250 and the waiting tween at 150 + 50 = 200. At 210 that tween is past its delay and moving, so
// the answer is the current time.
TEST_F(ClockTest, NextDueIsTheSoonestTimerTickOrScheduledCall) {
    clock.advance(100);
    auto slow = Timer::create(250);
    slow->start();
    EXPECT_EQ(clock.nextDue(), 350);
    auto fast = Timer::create(40, 1);
    fast->start();
    EXPECT_EQ(clock.nextDue(), 140);
    clock.advance(50); // the fast timer has ticked and stopped
    EXPECT_EQ(clock.nextDue(), 350);
    clock.juggler().delayCall([] {}, 0.1);
    EXPECT_NEAR(clock.nextDue(), 250, 1e-9);
    auto waiting = std::make_shared<platform::Tween>(1.0);
    waiting->setDelay(0.05);
    clock.juggler().add(waiting);
    EXPECT_NEAR(clock.nextDue(), 200, 1e-9); // a tween waiting for its delay is due at its start
    clock.advance(60);
    EXPECT_EQ(clock.nextDue(), clock.now()); // a moving tween: every frame
}

TEST_F(ClockTest, AFrameHookIsBusyEveryFrameUnlessItSaysOtherwise) {
    bool wants = false;
    // The second function tells whether the hook wants frames. nextDue() sees a change of its
    // answer without a new registration.
    const int quiet = clock.addFrameHook([](double) {}, [&] { return wants; });
    EXPECT_EQ(clock.nextDue(), platform::NEVER_DUE);
    wants = true;
    EXPECT_EQ(clock.nextDue(), clock.now());
    clock.removeFrameHook(quiet);
    clock.addFrameHook([](double) {});
    EXPECT_EQ(clock.nextDue(), clock.now());
}

// A long advance with nothing due and no hook wanting frames skips the idle frames' hooks, yet
// what falls due fires at its own time, and a hook that starts wanting frames gets every one
// from then on.
TEST_F(ClockTest, ALongAdvanceSkipsIdleHooksButNothingThatFallsDue) {
    struct Case {
        const char* wakes;
        double atMs;
    };
    for (const Case c : {Case{"timer", 250}, Case{"delayed call", 500}}) {
        SCOPED_TRACE(c.wakes);
        // Also drops the hook of the previous round, whose captured locals no longer exist.
        clock.reset();
        bool wants = false;
        double wokeAt = -1;
        std::vector<double> idleCalls, busyCalls; // now() at each run of the hook
        // The list is chosen at each run, so a run counts as busy from the moment wake() has set
        // the flag.
        clock.addFrameHook([&](double) { (wants ? busyCalls : idleCalls).push_back(clock.now()); },
                           [&] { return wants; });
        auto wake = [&] {
            wants = true;
            wokeAt = clock.now();
        };
        // Created in both rounds but started in just one; in the other it stays idle and the
        // delayed call does the waking.
        auto timer = Timer::create(c.atMs, 1);
        if (std::string(c.wakes) == "timer") {
            timer->addEventListener(platform::events::TIMER, [&](Event&) { wake(); });
            timer->start();
        } else {
            clock.juggler().delayCall(wake, c.atMs / 1000.0);
        }
        clock.advance(1000);

        EXPECT_NEAR(wokeAt, c.atMs, 1e-6);
        EXPECT_LE(idleCalls.size(), 1u) << "idle frames ran the hook";
        ASSERT_FALSE(busyCalls.empty());
        // Once woken, the hook must get its first run within one frame.
        EXPECT_LE(busyCalls.front(), c.atMs + Clock::DEFAULT_FRAME_MS + 1e-6);
        // Both wake times are whole numbers of default frames from the start and from the end: 250
        // ms is 15 frames and the remaining 750 ms is 45. A time off that grid could leave a
        // shorter gap and break this check.
        for (std::size_t i = 1; i < busyCalls.size(); ++i)
            EXPECT_NEAR(busyCalls[i] - busyCalls[i - 1], Clock::DEFAULT_FRAME_MS, 1e-6) << i;
        EXPECT_EQ(busyCalls.back(), 1000);
    }
}

} // namespace
