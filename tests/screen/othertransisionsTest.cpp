/*
 * Checks the reel's easing curves by name through the Transitions registry: their values at fixed
 * points, their exact ends, their jumps and their behaviour outside 0 to 1. Some curves are
 * composites that call other registered curves for their halves, so replacing one curve changes
 * those built on it. The registry is shared, which is why the fixture sets it back before and
 * after each test.
 */
#include "screen/othertransisions.h"

#include "platform/time/Transitions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using platform::Transitions;
using screen::othertransisions;

class EasingCurves : public ::testing::Test {
protected:
    void SetUp() override {
        Transitions::resetToStock();
        // Builds on the stock set just restored, so a curve replaced by an earlier test has its
        // own formula again.
        othertransisions::RegisterDefaults();
    }
    void TearDown() override { Transitions::resetToStock(); }

    static double at(std::string_view name, double t) { return Transitions::get(name)(t); }
};

struct CurveValues {
    std::string_view name;
    double at025, at05, at075, at09;
};

// Values to five places, exact where they are short.
const CurveValues kValues[] = {
    {"WheelInBounce", -0.01953125, 0.03125, 0.31640625, 0.66825},
    {"WheelInBounce2", -0.02890625, 0.00625, 0.28828125, 0.65205},
    {"WheelOutBounce", 0.6203125, 0.9125, 0.9984375, 1.0017},
    {"WheelInOutBounce", 0.003125, 0.5, 0.98457, 1.00060},
    {"WheelInOutBounce2", 0.015625, 0.5, 0.98457, 1.00060},
    {"easeOutBack", 0.0125, 0.8875, 0.9890625, 0.9999},
    {"WheelInOutBouncePlain", 0.3, 0.6, 0.9, 1.08},
    {"JI_JI", 0.2875, 0.575, 0.8625, 1.035},
    {"easeOutElastic", 1.17189, 0.96913, 1.00471, 0.99826},
    {"JI_JI2", 0.015625, 0.5, 0.95625, 1.0008},
};

TEST_F(EasingCurves, EachCurveKeepsItsShapeAtAQuarterAHalfThreeQuartersAndNineTenths) {
    for (const auto& c : kValues) {
        SCOPED_TRACE(std::string(c.name));
        // The tolerance matches the five places of the table; a tighter one would fail on the
        // rounded entries.
        EXPECT_NEAR(at(c.name, 0.25), c.at025, 1e-5);
        EXPECT_NEAR(at(c.name, 0.5), c.at05, 1e-5);
        EXPECT_NEAR(at(c.name, 0.75), c.at075, 1e-5);
        EXPECT_NEAR(at(c.name, 0.9), c.at09, 1e-5);
    }
}

TEST_F(EasingCurves, EveryCurveStartsAtZeroAndEndsAtExactlyOne) {
    for (const auto& c : kValues) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(at(c.name, 0.0), 0.0);
        // Compared exactly, because a curve ending a hair off 1 would leave its animation beside
        // its goal.
        EXPECT_EQ(at(c.name, 1.0), 1.0);
    }
}

TEST_F(EasingCurves, ConstantsNameTheRegisteredCurves) {
    // The constant and the registered name differ in wording, so the text is pinned here, while
    // the others are only checked for being registered.
    EXPECT_EQ(othertransisions::WHEEL_OUT_BOUNCE_PLAIN, "WheelInOutBouncePlain");
    for (auto name : {othertransisions::WHEEL_IN_BOUNCE, othertransisions::WHEEL_IN_BOUNCE2,
                      othertransisions::WHEEL_OUT_BOUNCE, othertransisions::WHEEL_IN_OUT_BOUNCE,
                      othertransisions::WHEEL_IN_OUT_BOUNCE2, othertransisions::EASE_OUT_BACK,
                      othertransisions::WHEEL_OUT_BOUNCE_PLAIN, othertransisions::JI_JI,
                      othertransisions::EASE_OUT_ELASTIC, othertransisions::JI_JI2}) {
        EXPECT_TRUE(Transitions::has(name)) << name;
    }
}

TEST_F(EasingCurves, EaseOutBackLeapsAtHalfTime) {
    // The largest double below 0.5 still belongs to the first half, which climbs to 0.4; 0.5
    // itself already belongs to the second half and gives 0.8875.
    const double justBefore = at("easeOutBack", std::nextafter(0.5, 0.0));
    EXPECT_LT(justBefore, 0.4);
    EXPECT_NEAR(justBefore, 0.4, 1e-9);
    EXPECT_EQ(at("easeOutBack", 0.5), 0.8875);
}

TEST_F(EasingCurves, ElasticStepsUpJustAfterZero) {
    const double tiny = 1e-12;
    EXPECT_NEAR(at("easeOutElastic", tiny), 1 - std::sin(0.7 * std::numbers::pi), 1e-9);
    EXPECT_NEAR(at("easeOutElastic", tiny), 0.19098, 1e-5);
    // The second half is 0.5 plus half the elastic curve, so its step of 0.19098 shows up here as
    // 0.5 + 0.09549. At exactly 0.5 the value is still 0.5.
    EXPECT_NEAR(at("WheelInOutBounce", 0.5 + tiny), 0.59549, 1e-5);
    EXPECT_NEAR(at("WheelInOutBounce2", 0.5 + tiny), 0.59549, 1e-5);
}

TEST_F(EasingCurves, StraightLineCurvesSnapToOneJustBelowIt) {
    struct Case {
        std::string_view name;
        double t;
        double expected;
    };
    // The rising parts are 1.2 t and 1.15 t. A value of 0.99996 becomes 1 while 0.99984 stays as
    // it is, so the snap begins somewhere between the two.
    const Case cases[] = {
        {"WheelInOutBouncePlain", 0.8333, 1.0}, // 0.99996 on the rising part
        {"WheelInOutBouncePlain", 0.8332, 0.99984},
        {"JI_JI", 0.8695, 1.0}, // 0.999925 on the rising part
        {"JI_JI", 0.8694, 0.99981},
        {"JI_JI", 1.0 / 1.15, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(at(c.name, c.t), c.expected, 1e-5) << c.name << " at " << c.t;
    }
    // The loop's tolerance would let a value just short of 1 pass, so the snapped ones are
    // compared exactly as well.
    EXPECT_EQ(at("WheelInOutBouncePlain", 0.8333), 1.0);
    EXPECT_EQ(at("JI_JI", 0.8695), 1.0);
}

TEST_F(EasingCurves, CurvesApplyTheirFormulasOutsideZeroToOne) {
    // Time is not clamped: at -1 the formula gives -2.5, and JI_JI at 1.1 gives 0.965.
    EXPECT_DOUBLE_EQ(at("WheelInBounce", -1.0), 1.0 * (1.75 * -1.0 - 0.75));
    EXPECT_DOUBLE_EQ(at("JI_JI", 1.1), -0.35 * 1.1 + 1.35);
}

TEST_F(EasingCurves, RegisteringTwiceKeepsTheSameValues) {
    const double before = at("WheelInOutBounce", 0.6);
    othertransisions::RegisterDefaults();
    EXPECT_EQ(at("WheelInOutBounce", 0.6), before);
}

TEST_F(EasingCurves, CompositesLookTheirPartsUpAtEachEvaluation) {
    const double firstHalf = at("WheelInOutBounce", 0.25);
    Transitions::registerTransition("easeOutElastic", [](double t) { return t; });
    // With a straight line in place of the elastic curve, the second half at 0.75 is 0.5 + 0.5 *
    // 0.5 = 0.75. A composite that had kept the old curve would still give 0.98457.
    EXPECT_DOUBLE_EQ(at("WheelInOutBounce", 0.75), 0.75);
    EXPECT_DOUBLE_EQ(at("WheelInOutBounce2", 0.75), 0.75);
    EXPECT_EQ(at("WheelInOutBounce", 0.25), firstHalf);

    Transitions::registerTransition("WheelInBounce", [](double) { return 1.0; });
    // The first half scales WheelInBounce by 0.4 here and by 0.5 in JI_JI2, so a constant 1
    // exposes the factor itself.
    EXPECT_DOUBLE_EQ(at("easeOutBack", 0.25), 0.4);
    EXPECT_DOUBLE_EQ(at("JI_JI2", 0.25), 0.5);
}

} // namespace
