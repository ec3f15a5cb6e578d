/*
 * Drives single reels through their controller and checks the layout, the stop, the moment the
 * target is written and the order of states. A rotation runs over a ring of entries: the three
 * rows' own values come first, then those given to SetIcons. The cursor is the distance travelled
 * in pixels, 200 to a step, and after k steps row 0 shows entry -k modulo the ring's size. The
 * calls go SetIcons, SetTransition, BeginRotation, setTarget where there is a target, then
 * gotAnswer, after which advancing the clock brings the reel to its stop.
 */
#include "ReelFixture.h"

#include <cmath>
#include <numeric>
#include <set>

namespace {

using reeltest::pictureIndex;
using reeltest::ReelTest;
using screen::movingcontrols;
using screen::setimages;
using screen::trueModulo;

constexpr double kFrameMs = 1000.0 / 60.0;

// Counts the "end_rotation" events of a reel.
struct StopCounter {
    int count = 0;
    void listen(platform::EventDispatcher& d) {
        // The listener holds a pointer to this counter, so the counter must stay in place as long
        // as the reel can send events.
        d.addEventListener(setimages::EVENT_END_ROTATION, [this](platform::Event&) { ++count; });
    }
};

class SpinTest : public ReelTest {
protected:
    // A reel of 28 pictures whose rotation values are 0..27, so that entry e shows picture e.
    std::shared_ptr<setimages> reelWithIdentityValues() {
        auto reel = makeReel(28);
        for (int i = 0; i < 3; ++i) {
            // The rows supply entries 0 to 2 of the ring; the 25 values below fill entries 3 to
            // 27.
            reel->img_icons[std::size_t(i)]->value = i;
        }
        std::vector<std::int32_t> rest(25);
        std::iota(rest.begin(), rest.end(), 3);
        controls(*reel).SetIcons(rest);
        return reel;
    }
    static platform::Image& spare(setimages& reel) {
        // The spare is the fourth child, after the three rows, and exists only during a rotation:
        // a stopped reel has three children.
        return static_cast<platform::Image&>(*reel.childAt(3));
    }
    // Runs SetIcons(25 values), SetTransition, BeginRotation, setTarget and gotAnswer.
    static void fullSpin(setimages& reel, std::string curve, int steps, double seconds,
                         std::vector<std::int32_t> target) {
        auto& c = controls(reel);
        // The filler 4 appears in none of the targets passed here, so a written target can be told
        // from it.
        c.SetIcons(std::vector<std::int32_t>(25, 4));
        c.SetTransition(std::move(curve), steps, seconds);
        c.BeginRotation(0, 0, 0);
        c.setTarget(std::move(target));
        c.gotAnswer();
    }
};

TEST(TrueModulo, IsNeverNegative) {
    struct Case {
        std::int64_t x, r, expected;
    };
    // The % operator keeps the sign of its left side, so -40 % 28 is -12; the ring needs 16, which
    // is -40 + 56.
    for (const auto& c : {Case{5, 28, 5}, Case{-1, 28, 27}, Case{-28, 28, 0}, Case{-29, 28, 27},
                          Case{-40, 28, 16}, Case{56, 28, 0}, Case{-3, 4, 1}}) {
        EXPECT_EQ(trueModulo(c.x, c.r), c.expected) << c.x << " mod " << c.r;
    }
}

TEST_F(SpinTest, LayoutFollowsTheCursorAlone) {
    struct Case {
        double cursor;
        std::vector<int> rows;
        std::vector<float> ys;
        int spareEntry;
        float spareY;
    };
    // At 450.5 two whole steps are done and 50.5 pixels remain, drawn at 51. Row 0 then shows
    // entry -2, which is 26 of 28, and the spare sits one row higher at 51 - 200 = -149 with entry
    // 25.
    const Case cases[] = {
        {0, {0, 1, 2}, {0, 200, 400}, 27, -200},
        {10, {0, 1, 2}, {10, 210, 410}, 27, -190},
        {200, {27, 0, 1}, {0, 200, 400}, 26, -200},
        {450.5, {26, 27, 0}, {51, 251, 451}, 25, -149},
        {8000, {16, 17, 18}, {0, 200, 400}, 15, -200},
        // Below 0 the reel moves up and the spare fills the gap under the last row.
        {-10, {0, 1, 2}, {-10, 190, 390}, 3, 590},
        {-210, {1, 2, 3}, {-10, 190, 390}, 4, 590},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        auto reel = reelWithIdentityValues();
        auto& ctl = controls(*reel);
        ctl.SetTransition("linear", 1, 1);
        // Starts the rotation but never advances the clock, so the cursor set by hand is the only
        // thing that moves the rows.
        ctl.BeginRotation(0);
        ctl.set_cursor_rotation(c.cursor);
        EXPECT_EQ(shown(*reel), c.rows);
        EXPECT_EQ(rowYs(*reel), c.ys);
        EXPECT_EQ(pictureIndex(spare(*reel).texture()), c.spareEntry);
        EXPECT_EQ(spare(*reel).y(), c.spareY);
        EXPECT_EQ(ctl.cursor_rotation(), c.cursor);
    }
}

TEST_F(SpinTest, AFullSpinLandsOnItsTargetAfterItsTime) {
    for (double seconds : {2.1, 2.4, 2.7}) {
        SCOPED_TRACE(seconds);
        auto reel = makeReel();
        StopCounter stops;
        stops.listen(*reel);
        fullSpin(*reel, "easeOutBack", 40, seconds, {23, 24, 25});
        EXPECT_EQ(reel->state, setimages::_ROTATING_);
        // The rows hold -1 while the reel turns and get real values again at the stop.
        EXPECT_EQ(values(*reel), (std::vector<int>{-1, -1, -1}));

        // The stop comes at 0.85 of the duration: 2.1 s gives 1785 ms. The test looks two frames
        // before that and one frame after it.
        const double stopMs = 850 * seconds;
        advance(stopMs - 2 * kFrameMs);
        EXPECT_EQ(reel->state, setimages::_ROTATING_);
        EXPECT_EQ(stops.count, 0);
        advance(3 * kFrameMs);
        EXPECT_EQ(reel->state, setimages::_STABLE_);
        EXPECT_EQ(stops.count, 1);
        EXPECT_EQ(values(*reel), (std::vector<int>{23, 24, 25}));
        EXPECT_EQ(shown(*reel), values(*reel));
        EXPECT_EQ(rowYs(*reel), (std::vector<float>{0, 200, 400}));
        EXPECT_EQ(reel->numChildren(), 3); // the spare picture is gone
        EXPECT_EQ(controls(*reel).state(), movingcontrols::_READY_);
        EXPECT_TRUE(controls(*reel).rotation_values().empty());
        EXPECT_EQ(controls(*reel).cursor_rotation(), 0);
        platform::Clock::main().reset();
    }
}

TEST_F(SpinTest, TargetsAreWrittenOnlyWhileTheirEntriesAreOutOfView) {
    struct Case {
        std::string curve;
        int steps;
        double seconds;
        // The entries the three rows show at the stop. For 40 steps row 0 lands on -40 modulo 28,
        // which is 16, so they are 16, 17 and 18.
        std::vector<std::size_t> landing;
        int stepsBeforeWrite; // whole steps travelled when the target is written
    };
    // Thirty steps land on entries 26, 27 and 0, and entry 0 is in view at the start. After four
    // steps row 2 still shows 26; at step 5 the rows show 23 to 25 and the spare 22, so only then
    // can the target be written unseen.
    const Case cases[] = {
        {"easeOutBack", 40, 2.1, {16, 17, 18}, 0},
        {"WheelInOutBounce", 16, 1.8, {12, 13, 14}, 0},
        {"WheelInOutBounce", 23, 2.0, {5, 6, 7}, 0},
        {"WheelInOutBounce", 30, 2.3, {26, 27, 0}, 5},
        {"WheelInOutBounce2", 46, 1.5, {10, 11, 12}, 0},
    };
    const std::vector<std::int32_t> target{21, 22, 23};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        auto reel = makeReel();
        fullSpin(*reel, c.curve, c.steps, c.seconds, target);
        auto& ctl = controls(*reel);
        bool written = false;
        std::vector<int> lastShown = shown(*reel);
        std::int64_t lastSteps = 0;
        while (reel->state == setimages::_ROTATING_) {
            advance(kFrameMs);
            // The stop empties rotation_values, so the entries must not be read after it.
            if (reel->state != setimages::_ROTATING_) {
                break;
            }
            // Truncation rounds toward zero, so a curve that first dips a little below 0 still
            // counts as step 0, as in the layout, where a cursor of -10 keeps the rows' entries.
            const auto steps = std::int64_t(std::trunc(ctl.cursor_rotation() / 200));
            // Within one step no row changes its picture: nothing in view is replaced.
            if (steps == lastSteps) {
                EXPECT_EQ(shown(*reel), lastShown) << "cursor " << ctl.cursor_rotation();
            }
            const auto& v = ctl.rotation_values();
            const bool nowWritten = v[c.landing[0]] == target[0] && v[c.landing[1]] == target[1] &&
                                    v[c.landing[2]] == target[2];
            if (nowWritten && !written) {
                EXPECT_EQ(steps, c.stepsBeforeWrite);
            }
            written = written || nowWritten;
            lastShown = shown(*reel);
            lastSteps = steps;
        }
        EXPECT_TRUE(written);
        EXPECT_EQ(values(*reel), (std::vector<int>{21, 22, 23}));
        platform::Clock::main().reset();
    }
}

TEST_F(SpinTest, AFullSpinLeapsAtHalfTimeSoTheLandingPicturesPassOnceBeforeTheStop) {
    // Frames of 1 ms keep the fast part of the curve from jumping over a whole step such as step
    // 12.
    platform::Clock::main().setFrameMs(1);
    auto reel = makeReel();
    const auto former = values(*reel);
    fullSpin(*reel, "easeOutBack", 40, 2.1, {23, 24, 25});
    auto& ctl = controls(*reel);
    std::set<std::int64_t> stepsDrawn;
    bool landingSeenEarly = false;
    while (reel->state == setimages::_ROTATING_) {
        advance(1);
        const auto steps = std::int64_t(std::trunc(ctl.cursor_rotation() / 200));
        stepsDrawn.insert(steps);
        // Step 12 is 40 - 28, one full turn of the ring before the landing, so its rows read the
        // same entries 16, 17 and 18.
        if (steps == 12 && shown(*reel) == std::vector<int>{23, 24, 25}) {
            landingSeenEarly = true;
        }
        // The former pictures are entries 0 to 2, which would return at step 28; the leap passes
        // over that step.
        if (steps > 0 && steps < 40) {
            EXPECT_NE(shown(*reel), former) << "the former pictures came back at step " << steps;
        }
    }
    EXPECT_TRUE(landingSeenEarly);
    EXPECT_EQ(*stepsDrawn.rbegin(), 40);
    // The first half of the curve stays below 0.4, or 16 of the 40 steps, and the second begins at
    // 0.8875, which is step 35.5. Steps 16 to 34 are therefore not drawn.
    for (std::int64_t k = 16; k < 35; ++k) {
        EXPECT_EQ(stepsDrawn.count(k), 0u) << "step " << k << " was drawn";
    }
}

TEST_F(SpinTest, ANudgeMovesOneStepAndNeverWritesItsTarget) {
    auto reel = makeReel();
    const auto before = values(*reel);
    auto& ctl = controls(*reel);
    ctl.SetIcons(9);
    ctl.SetTransition("WheelInOutBounce", 1, 1);
    ctl.BeginRotation(0, 0.5, 0);
    ctl.setTarget(1, 2, 3);
    ctl.gotAnswer();
    // Three rows and one new value make a ring of four. The rows and the spare together show all
    // four entries, so no target entry is ever out of view.
    EXPECT_EQ(ctl.rotation_values().size(), 4u);
    advance(900);
    EXPECT_EQ(reel->state, setimages::_STABLE_);
    // One step puts row 0 on entry -1 modulo 4, which is 3, the new value 9; the former rows 0 and
    // 1 move down one place.
    EXPECT_EQ(values(*reel), (std::vector<int>{9, before[0], before[1]}));
    EXPECT_EQ(shown(*reel), values(*reel));
}

TEST_F(SpinTest, APauseOfNoStepsMovesNothingAndStillEnds) {
    auto reel = makeReel();
    const auto before = values(*reel);
    StopCounter stops;
    stops.listen(*reel);
    auto& ctl = controls(*reel);
    ctl.SetIcons(5);
    ctl.SetTransition("JI_JI", 0, 1);
    ctl.BeginRotation(0, 0.5, 0);
    ctl.gotAnswer();
    // The stop is due at 850 ms, so the test looks 10 ms before it and 10 ms after it.
    advance(840);
    EXPECT_EQ(stops.count, 0);
    EXPECT_EQ(rowYs(*reel), (std::vector<float>{0, 200, 400}));
    advance(20);
    EXPECT_EQ(stops.count, 1);
    // With no steps to travel the landing is on entries 0 to 2, the rows' own values, and the 5 is
    // never brought in.
    EXPECT_EQ(values(*reel), before);
    EXPECT_EQ(shown(*reel), before);
}

TEST_F(SpinTest, StatesFollowTheCallingOrder) {
    auto reel = makeReel();
    auto& ctl = controls(*reel);
    EXPECT_EQ(ctl.state(), movingcontrols::_INITIALIZED_);
    ctl.SetIcons(1, 2, 3);
    EXPECT_EQ(ctl.state(), movingcontrols::_READY_);
    ctl.SetTransition("WheelInOutBounce", 1, 1);
    ctl.BeginRotation(0, 0.5, 0);
    EXPECT_EQ(ctl.state(), movingcontrols::_MAIN_PHASE_);
    ctl.gotAnswer();
    EXPECT_EQ(ctl.state(), movingcontrols::_GOT_ANSWER_);
    advance(400);
    EXPECT_EQ(ctl.state(), movingcontrols::_GOT_ANSWER_);
    // The answer came at time 0, but the reel enters its stopping phase only between 400 and 500
    // ms of this one-second rotation.
    advance(100);
    EXPECT_EQ(ctl.state(), movingcontrols::_STOPPING_);
    advance(400);
    EXPECT_EQ(ctl.state(), movingcontrols::_READY_);
}

TEST_F(SpinTest, ValuesOutsideThePictureListLeaveTheRowPictureAsItWas) {
    auto reel = makeReel();
    const auto before = shown(*reel);
    auto& ctl = controls(*reel);
    // The ring has six entries, the last three being -1, 99 and -1, and none of those is an index
    // into the 26 pictures.
    ctl.SetIcons(-1, 99, -1);
    ctl.SetTransition("linear", 1, 1);
    ctl.BeginRotation(0);
    ctl.set_cursor_rotation(200); // row 0 now reads the last value given, -1
    EXPECT_EQ(shown(*reel)[0], before[0]);
    // Row 1 now reads entry 0, the value row 0 began with, so both rows show the same picture.
    EXPECT_EQ(shown(*reel)[1], before[0]);
}

} // namespace
