/*
 * Drives tweens, which move a value from its current reading to a target through a named curve,
 * both by hand with advanceTime and through the main clock's juggler. A tween reads and writes its
 * value through a getter and a setter, waits out its delay, runs once or repeatedly and reports
 * its progress through callbacks. The tests cover exact landing, rounding of frame steps, callback
 * order, repeats, and callbacks that change the tween or the juggler while it is being advanced.
 * The clock and the curve table are shared state, so the fixture resets both around each test.
 */
#include "platform/time/Tween.h"
#include "platform/time/Clock.h"
#include "platform/time/Transitions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::Clock;
using platform::Transitions;
using platform::Tween;

class TweenTest : public testing::Test {
protected:
    void SetUp() override {
        Clock::main().reset();
        Transitions::resetToStock();
    }
    void TearDown() override {
        Clock::main().reset();
        Transitions::resetToStock();
    }
    // A tween of x, held by the test.
    std::shared_ptr<Tween> tweenOfX(double target, double duration,
                                    std::string transition = "linear") {
        // The tween is not added to a juggler here, so it moves just when the test calls
        // advanceTime. Its getter and setter capture the fixture, which has to outlive it.
        auto t = std::make_shared<Tween>(duration, std::move(transition));
        t->animate([this] { return x; }, [this](double v) { x = v; }, target);
        return t;
    }
    // The animated value. The tween does not own it, so a test may change it between steps.
    double x = 0;
};

TEST_F(TweenTest, ReadsTheStartValueWhenItFirstMovesAfterItsDelay) {
    auto t = tweenOfX(10, 1.0);
    t->setDelay(0.5);
    t->advanceTime(0.25);
    EXPECT_EQ(x, 0);
    x = 6;               // changed during the delay: the tween starts from here
    // The first 0.25 s of this step use up the delay and the rest goes into the run. From 6 to 10
    // at a quarter of the way gives 6 + 4 * 0.25 = 7; a start value read at creation would have
    // given 2.5.
    t->advanceTime(0.5); // 0.25 s into the run
    EXPECT_DOUBLE_EQ(x, 7);
    EXPECT_DOUBLE_EQ(t->currentTime(), 0.25);
    EXPECT_DOUBLE_EQ(t->progress(), 0.25);
}

TEST_F(TweenTest, LastStepLandsExactlyOnTheTargetWithEveryStockCurve) {
    const char* names[] = {
        "linear",          "easeIn",           "easeOut",          "easeInOut",     "easeOutIn",
        "easeInBack",      "easeOutBack",      "easeInOutBack",    "easeOutInBack", "easeInElastic",
        "easeOutElastic",  "easeInOutElastic", "easeOutInElastic", "easeInBounce",  "easeOutBounce",
        "easeInOutBounce", "easeOutInBounce"};
    for (const char* name : names) {
        Clock::main().reset();
        x = 0.1;
        // A third of a second is not exactly representable, and 0.1 to 0.3 invites rounding in the
        // interpolation. Together they test that the last step delivers the target itself instead
        // of a computed neighbour.
        auto t = Clock::main().juggler().tween([this] { return x; }, [this](double v) { x = v; },
                                               0.3, 1.0 / 3.0, name);
        int completions = 0;
        t->onComplete([&] { ++completions; });
        // One second is well past the end, so the counter would also catch a completion that is
        // reported again in a later frame.
        Clock::main().advance(1000);
        EXPECT_EQ(x, 0.3) << name; // exact, not merely near
        EXPECT_EQ(t->progress(), 1.0) << name;
        EXPECT_EQ(completions, 1) << name;
        EXPECT_TRUE(t->isComplete()) << name;
        EXPECT_EQ(t->transitionName(), name);
    }
}

TEST_F(TweenTest, EndsInTheFrameThatReachesItsDurationDespiteRoundedSteps) {
    // Sixtieth-of-a-second steps add up to a hair under 0.5 s, 0.85 s or 1 s.
    struct Case {
        double duration;
        double delay;
        double advanceMs;
    };
    // The last case puts the delay in front: 2 s + 0.5 s must end at 2500 ms. Without some
    // tolerance in the end test, the accumulated time would fall just short and the tween would
    // need one frame more.
    const Case cases[] = {{0.5, 0, 500}, {0.85, 0, 850}, {1.0, 0, 1000}, {0.5, 2, 2500}};
    for (const auto& c : cases) {
        Clock::main().reset();
        x = 0;
        bool done = false;
        auto t = Clock::main().juggler().tween([this] { return x; }, [this](double v) { x = v; }, 1,
                                               c.duration, "linear", c.delay);
        t->onComplete([&] { done = true; });
        bool called = false;
        // A delayed call of the same total length has to fire in that same frame, so code that
        // waits by either means stays in step.
        Clock::main().juggler().delayCall([&] { called = true; }, c.duration + c.delay);
        Clock::main().advance(c.advanceMs);
        EXPECT_TRUE(done) << c.duration << " after " << c.delay;
        EXPECT_TRUE(called) << c.duration << " after " << c.delay;
        EXPECT_EQ(x, 1);
    }
}

TEST_F(TweenTest, CallbackOrderAndTimeBeyondTheEndIsDropped) {
    std::vector<std::string> log;
    auto t = tweenOfX(1, 1.0);
    t->setRepeatCount(2);
    t->onStart([&] { log.push_back("start"); });
    t->onUpdate([&] { log.push_back("update " + std::to_string(x)); });
    t->onRepeat([&] { log.push_back("repeat"); });
    t->onComplete([&] { log.push_back("complete"); });
    // Half of the first run: start is reported before the first update, and it is not reported
    // again when the second run begins.
    t->advanceTime(0.5);
    t->advanceTime(0.75); // ends the first run; the 0.25 s beyond are dropped
    // The time is back at 0, not at 0.25, because a step that ends a run does not carry its
    // surplus into the next one.
    EXPECT_EQ(t->currentTime(), 0);
    t->advanceTime(0.5);
    // Five seconds finish the second run and no more: one update at the target, then complete.
    t->advanceTime(5);
    EXPECT_EQ(log,
              (std::vector<std::string>{"start", "update 0.500000", "update 1.000000", "repeat",
                                        "update 0.500000", "update 1.000000", "complete"}));
    // A completed tween ignores further time, so the log keeps its seven entries.
    t->advanceTime(1);
    EXPECT_EQ(log.size(), 7u);
}

TEST_F(TweenTest, RepeatsRunFromTheStartValueOrBackwardsWhenReversed) {
    struct Case {
        int repeatCount;
        bool reverse;
        double repeatDelay;
        std::vector<double> valuesEveryHalfSecond;
        bool complete;
    };
    // Each value is x after another half second of a 1 s run from 0 to 8. Without reverse each run
    // starts at 0 again, and with it the second run goes from 8 back to 0. In the third case the
    // step after the first 8 is spent in the repeat delay, so 8 appears twice. A repeat count of 0
    // means no limit: after four runs the tween is still not complete. The extra step at the end
    // of the first two rows shows that x then rests.
    const Case cases[] = {
        {3, false, 0, {4, 8, 4, 8, 4, 8, 8}, true},
        {2, true, 0, {4, 8, 4, 0, 0}, true},
        {2, false, 0.5, {4, 8, 8, 4, 8}, true},
        {0, true, 0, {4, 8, 4, 0, 4, 8, 4, 0}, false},
    };
    for (const auto& c : cases) {
        x = 0;
        auto t = tweenOfX(8, 1.0);
        t->setRepeatCount(c.repeatCount);
        t->setReverse(c.reverse);
        t->setRepeatDelay(c.repeatDelay);
        std::vector<double> values;
        for (std::size_t i = 0; i < c.valuesEveryHalfSecond.size(); ++i) {
            t->advanceTime(0.5);
            values.push_back(x);
        }
        EXPECT_EQ(values, c.valuesEveryHalfSecond) << c.repeatCount << " " << c.reverse;
        EXPECT_EQ(t->isComplete(), c.complete) << c.repeatCount << " " << c.reverse;
    }
}

TEST_F(TweenTest, CompletionMayAddATweenThatRunsFromTheNextFrame) {
    auto& juggler = Clock::main().juggler();
    double y = 0;
    std::shared_ptr<Tween> second;
    auto first = juggler.tween([this] { return x; }, [this](double v) { x = v; }, 1, 0.1);
    // The second tween is added while the juggler is advancing the first. It must not receive the
    // frame in progress, or it would start with time that passed before it existed.
    first->onComplete(
        [&] { second = juggler.tween([&] { return y; }, [&](double v) { y = v; }, 1, 0.1); });
    // At 50 ms a frame each 0.1 s tween takes two frames, so the first ends exactly at the end of
    // the first advance and the second at the end of the next.
    Clock::main().setFrameMs(50);
    Clock::main().advance(100);
    EXPECT_EQ(x, 1);
    ASSERT_TRUE(second);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(juggler.contains(second.get()));
    EXPECT_FALSE(juggler.contains(first.get()));
    Clock::main().advance(100);
    EXPECT_EQ(y, 1);
}

TEST_F(TweenTest, ResetInItsCompletionStartsItOverAndTheJugglerKeepsIt) {
    auto& juggler = Clock::main().juggler();
    int runs = 0;
    auto t = tweenOfX(1, 0.1);
    t->onComplete([&] {
        // The first two completions start the tween over and the third lets it end. Since x + 1 is
        // worked out anew each time, the targets are 1, 2 and 3.
        if (++runs < 3) {
            t->reset(0.1, "linear");
            // The reset dropped the animated property, so it has to be given again for the next
            // run to move x.
            t->animate([this] { return x; }, [this](double v) { x = v; }, x + 1);
        }
    });
    juggler.add(t);
    Clock::main().setFrameMs(50);
    Clock::main().advance(1000);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(x, 3);
    // The juggler lets go of the tween only when it is still complete after its callback has
    // returned; a tween restarted there stays in.
    EXPECT_FALSE(juggler.contains(t.get()));
    t->onComplete(nullptr);
}

TEST_F(TweenTest, ResetClearsPropertiesAndSettingsButKeepsCallbacks) {
    int completions = 0;
    auto t = tweenOfX(5, 1.0);
    t->setDelay(2);
    t->setRepeatCount(4);
    t->onComplete([&] { ++completions; });
    t->reset(0.5, "easeIn");
    EXPECT_EQ(t->delay(), 0);
    EXPECT_EQ(t->repeatCount(), 1);
    EXPECT_EQ(t->totalTime(), 0.5);
    EXPECT_EQ(t->transitionName(), "easeIn");
    // One step of the new duration completes it, which shows that the old delay of 2 s and the
    // four runs are gone, while the callback still fires.
    t->advanceTime(0.5);
    EXPECT_EQ(x, 0); // the property went with the reset
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ZeroDurationJumpsToTheTargetAtTheFirstStep) {
    x = 3;
    auto t = tweenOfX(9, 0);
    // With no duration there is nothing to divide the elapsed time by, so any positive step has to
    // count as the whole run.
    t->advanceTime(0.001);
    EXPECT_EQ(x, 9);
    EXPECT_TRUE(t->finished());
}

TEST_F(TweenTest, CallbacksThatReplaceThemselvesOrAddPropertiesAreSafe) {
    double y = 0;
    auto t = tweenOfX(1, 1.0);
    // This replaces the function object that is being executed, so the tween must keep the running
    // callback alive until it returns.
    t->onUpdate([&] { t->onUpdate([] {}); });
    t->animate([&] { return y; },
               [&](double v) {
                   y = v;
                   // Adding to the list may move its storage, so references or iterators held
                   // across a setter call would dangle.
                   for (int i = 0; i < 4; ++i) // grows the property list while it is walked
                       t->animate([] { return 0.0; }, [](double) {}, 1);
               },
               2);
    t->advanceTime(0.5);
    t->advanceTime(0.5);
    // Both original properties still reach their targets although the list grew during the steps.
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    t->onUpdate(nullptr);
}

TEST_F(TweenTest, UnknownCurveNamesAreRejectedWithTheName) {
    try {
        Tween t(1.0, "noSuchCurve");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("noSuchCurve"), std::string::npos);
    }
    Tween t(1.0);
    // The name is checked before anything changes: after the failed call the tween still has its
    // former curve.
    EXPECT_THROW(t.setTransition("nope"), std::invalid_argument);
    EXPECT_EQ(t.transitionName(), "linear");
}

TEST_F(TweenTest, BadTimesAreTakenAsZero) {
    Tween t(-1.0);
    EXPECT_EQ(t.totalTime(), 0);
    // NaN compares false with everything, so a plain "less than zero" test would let it through.
    Tween n(std::nan(""));
    EXPECT_EQ(n.totalTime(), 0);
    t.setDelay(-3);
    EXPECT_EQ(t.delay(), 0);
    // A negative count becomes one run and not 0, because 0 stands for repeating without end.
    t.setRepeatCount(-2);
    EXPECT_EQ(t.repeatCount(), 1);
    // A negative or NaN step counts as no time at all. This tween has zero duration, so even the
    // smallest accepted step would have completed it.
    t.advanceTime(-1);
    t.advanceTime(std::nan(""));
    EXPECT_FALSE(t.isComplete());
}

// The curve is fixed when the tween is made. Replacing the table entry affects the tween created
// afterwards, which gives 0.5 * 0.5 = 0.25, but not the one already holding the stock curve.
TEST_F(TweenTest, KeepsTheCurveItWasMadeWith) {
    auto before = tweenOfX(1, 1.0, "easeOutBack");
    Transitions::registerTransition("easeOutBack", [](double t) { return t * t; });
    auto after = std::make_shared<Tween>(1.0, "easeOutBack");
    double y = 0;
    after->animate([&] { return y; }, [&](double v) { y = v; }, 1);
    before->advanceTime(0.5);
    after->advanceTime(0.5);
    EXPECT_NEAR(x, 1.0876975, 1e-7); // the stock back-out curve
    EXPECT_EQ(y, 0.25);
}

} // namespace
