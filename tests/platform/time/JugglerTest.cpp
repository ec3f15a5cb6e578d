/*
 * Checks the order in which a juggler advances its objects, what happens when objects are added,
 * removed or purged in the middle of a pass, and when finished ones are dropped. Probes append
 * their names to a shared log as they are advanced and may run an action that changes the juggler
 * right then, so the log shows who got a turn. The table of scripts replays such changes over two
 * passes on a fresh World. The remaining tests cover destructors that call back into the juggler,
 * unusable time values, delayed calls and tweens.
 */
#include "platform/time/Juggler.h"
#include "platform/time/DelayedCall.h"
#include "platform/time/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::Animatable;
using platform::Juggler;

// Logs its name on each advance, runs an optional action then, and finishes when told to.
struct Probe : Animatable {
    std::string name;
    std::vector<std::string>* log;
    // Runs after the name is logged, so an object that removes itself still shows up for that
    // pass.
    std::function<void()> action;
    bool done = false;
    Probe(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void advanceTime(double) override {
        log->push_back(name);
        if (action)
            action();
    }
    bool finished() const override { return done; }
};

// Bundles a juggler with its log and probes so that a table case can have one of its own, while
// the fixture inherits the same members. The probes list holds a second reference to each probe
// until a test clears it.
struct World {
    std::shared_ptr<Probe> probe(const std::string& name) {
        auto p = std::make_shared<Probe>(name, &log);
        probes.push_back(p);
        return p;
    }
    Juggler juggler;
    std::vector<std::string> log;
    std::vector<std::shared_ptr<Probe>> probes;
};

class JugglerTest : public testing::Test, public World {};

TEST_F(JugglerTest, AdvancesInTheOrderAddedAndHoldsEachObjectOnce) {
    auto a = probe("a"), b = probe("b");
    juggler.add(b);
    juggler.add(a);
    // Adding b again neither gives it a second turn nor moves it behind a. Adding null below is
    // ignored as well.
    juggler.add(b);
    juggler.add(nullptr);
    EXPECT_EQ(juggler.size(), 2u);
    juggler.advanceTime(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    EXPECT_TRUE(juggler.contains(a.get()));
    juggler.remove(a.get());
    // Removing an object that is no longer held is allowed and changes nothing.
    juggler.remove(a.get());
    EXPECT_FALSE(juggler.contains(a.get()));
    EXPECT_EQ(juggler.size(), 1u);
}

TEST_F(JugglerTest, ChangesDuringAPassFollowTheRules) {
    struct Case {
        const char* name;
        std::function<void(World&)> script; // adds objects and their actions
        std::vector<std::string> expected;  // over two passes, "|" between them
    };
    const Case cases[] = {
        {"AddedDuringAPassWaitsForTheNext",
         [](World& t) {
             auto a = t.probe("a"), late = t.probe("late");
             // The lambda holds late by shared pointer, since the probes list is cleared before
             // the first pass. In the second pass this adds it again, which has no effect because
             // it is already held.
             a->action = [&t, late] { t.juggler.add(late); };
             t.juggler.add(a);
         },
         {"a", "|", "a", "late"}},
        {"RemovedDuringAPassIsNotAdvanced",
         [](World& t) {
             auto a = t.probe("a"), b = t.probe("b");
             // Runs in both passes, so b is kept alive by the capture and its address stays valid
             // after the juggler has dropped it.
             a->action = [&t, b] { t.juggler.remove(b.get()); };
             t.juggler.add(a);
             t.juggler.add(b);
         },
         {"a", "|", "a"}},
        {"RemovedAndAddedAgainDuringAPassWaits",
         [](World& t) {
             auto a = t.probe("a"), b = t.probe("b");
             // Acts in the first pass only. If it repeated, b would be put back to waiting in
             // every pass and never get a turn.
             a->action = [&t, b, once = true]() mutable {
                 if (std::exchange(once, false)) {
                     t.juggler.remove(b.get());
                     t.juggler.add(b);
                 }
             };
             t.juggler.add(a);
             t.juggler.add(b);
         },
         {"a", "|", "a", "b"}},
        {"AnObjectRemovingItselfFinishesItsAdvance",
         [](World& t) {
             auto a = t.probe("a"), b = t.probe("b");
             // Captures a raw pointer, because a shared one stored in the object's own action
             // would keep it alive for ever. The juggler has the last reference here, so the
             // object must be kept until this call returns.
             a->action = [&t, a = a.get()] { t.juggler.remove(a); };
             t.juggler.add(a);
             t.juggler.add(b);
         },
         {"a", "b", "|", "b"}},
        {"FinishedAfterItsAdvanceIsDropped",
         [](World& t) {
             auto a = t.probe("a"), b = t.probe("b");
             // Finishing is looked at after the advance, so a logs once, is dropped, and b still
             // gets its turn in the same pass.
             a->action = [a = a.get()] { a->done = true; };
             t.juggler.add(a);
             t.juggler.add(b);
         },
         {"a", "b", "|", "b"}},
        {"FinishedButStartedAgainInItsAdvanceStays",
         [](World& t) {
             auto a = t.probe("a");
             // Already finished when added, yet it is advanced first and clears the flag in that
             // advance, so it is there for the second pass.
             a->done = true;
             a->action = [a = a.get()] { a->done = false; };
             t.juggler.add(a);
         },
         {"a", "|", "a"}},
        {"PurgeDuringAPassStopsItAndLaterAddsWait",
         [](World& t) {
             auto a = t.probe("a"), b = t.probe("b"), c = t.probe("c");
             a->action = [&t, c] {
                 // Ends the pass before b is reached. c, added after the purge but within the same
                 // pass, waits for the next one.
                 t.juggler.purge();
                 t.juggler.add(c);
             };
             t.juggler.add(a);
             t.juggler.add(b);
         },
         {"a", "|", "c"}},
    };
    for (const auto& c : cases) {
        World w;
        c.script(w);
        w.probes.clear(); // the juggler alone keeps them alive
        w.juggler.advanceTime(0.1);
        // Marks the border between the two passes in the log.
        w.log.push_back("|");
        w.juggler.advanceTime(0.1);
        EXPECT_EQ(w.log, c.expected) << c.name;
    }
}

// An object whose destructor talks to the juggler, as a screen that removes its loader does.
struct RemovesOnDestruction : Animatable {
    // Used in the destructor, so the juggler has to outlive this object.
    Juggler* juggler;
    const Animatable* other;
    RemovesOnDestruction(Juggler* j, const Animatable* o) : juggler(j), other(o) {}
    ~RemovesOnDestruction() override { juggler->remove(other); }
    void advanceTime(double) override {}
    bool done = false;
    bool finished() const override { return done; }
};

TEST_F(JugglerTest, DestructorsThatCallTheJugglerAreSafe) {
    auto other = probe("other");
    {
        // The inner scope gives up the test's own reference, so the destructor runs inside the
        // juggler's purge and not at the end of the test.
        auto a = std::make_shared<RemovesOnDestruction>(&juggler, other.get());
        juggler.add(a);
        juggler.add(other);
    }
    juggler.purge(); // destroys a, which removes other
    EXPECT_EQ(juggler.size(), 0u);

    {
        auto a = std::make_shared<RemovesOnDestruction>(&juggler, other.get());
        a->done = true;
        juggler.add(a);
        juggler.add(other);
    }
    juggler.advanceTime(0.1); // drops a, whose destructor removes other during the pass
    EXPECT_FALSE(juggler.contains(other.get()));
    // Nothing was logged: other was removed before its turn came in the pass that dropped a.
    EXPECT_EQ(log, (std::vector<std::string>{}));
    EXPECT_EQ(juggler.size(), 0u);
}

TEST_F(JugglerTest, IgnoresNegativeAndNaNTime) {
    auto a = probe("a");
    juggler.add(a);
    // Such a step does not reach the objects at all; a probe would log even a step of zero size.
    juggler.advanceTime(-1);
    juggler.advanceTime(std::nan(""));
    EXPECT_TRUE(log.empty());
}

TEST_F(JugglerTest, DelayedCallRunsOnceAfterItsDelayAndIsDropped) {
    int calls = 0;
    auto call = juggler.delayCall([&] { ++calls; }, 0.25);
    EXPECT_TRUE(juggler.contains(call.get()));
    // Two steps reach 0.2 s, short of the 0.25 s delay. The third reaches 0.3 and makes the call,
    // after which the juggler lets the object go.
    for (int i = 0; i < 2; ++i)
        juggler.advanceTime(0.1);
    EXPECT_EQ(calls, 0);
    juggler.advanceTime(0.1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(call->isComplete());
    EXPECT_FALSE(juggler.contains(call.get()));
}

TEST_F(JugglerTest, DelayedCallRepeatsOneDelayApartOnePerStepAtMost) {
    struct Case {
        int repeatCount;
        double step;
        int steps;
        int calls;
        bool complete;
    };
    const Case cases[] = {
        {3, 0.1, 10, 3, true},   // at 0.1, 0.2, 0.3
        {0, 0.1, 10, 10, false}, // without end
        {2, 1.0, 1, 1, false},   // one call per step even when the step spans two delays
        {2, 1.0, 2, 2, true},
    };
    for (const auto& c : cases) {
        int calls = 0;
        // Lives on the stack and is stepped directly, so the repeat rules are checked without a
        // juggler that would drop it on completion.
        platform::DelayedCall call([&] { ++calls; }, 0.1);
        call.setRepeatCount(c.repeatCount);
        for (int i = 0; i < c.steps; ++i)
            call.advanceTime(c.step);
        EXPECT_EQ(calls, c.calls) << c.repeatCount << " " << c.step;
        EXPECT_EQ(call.isComplete(), c.complete) << c.repeatCount << " " << c.step;
    }
}

TEST_F(JugglerTest, TweenConvenienceAddsATweenWithItsDelay) {
    double x = 1;
    // Goes from the current 1 to 3 in one second after a half-second wait. At 0.5 s x is still 1,
    // at 1.0 s it is halfway at 2, and at 1.5 s it is 3 and the tween is dropped.
    auto tween = juggler.tween([&] { return x; }, [&](double v) { x = v; }, 3, 1.0, "linear", 0.5);
    EXPECT_TRUE(juggler.contains(tween.get()));
    juggler.advanceTime(0.5);
    EXPECT_EQ(x, 1);
    juggler.advanceTime(0.5);
    EXPECT_DOUBLE_EQ(x, 2);
    juggler.advanceTime(0.5);
    EXPECT_EQ(x, 3);
    EXPECT_FALSE(juggler.contains(tween.get()));
}

} // namespace
