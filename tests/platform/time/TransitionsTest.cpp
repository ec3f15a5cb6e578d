/*
 * Checks a process-wide table of easing curves that are looked up by name. The stock curves are
 * held to exact end values and to known points on their shapes, then the table is changed by
 * registering, replacing and resetting curves. Because the table is static state, the fixture puts
 * it back to stock before and after each test, so a replaced curve cannot leak into the next one.
 */
#include "platform/time/Transitions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::Transitions;

class TransitionsTest : public testing::Test {
protected:
    void SetUp() override { Transitions::resetToStock(); }
    void TearDown() override { Transitions::resetToStock(); }
};

const std::vector<std::string> kStock = {
    "linear",          "easeIn",           "easeOut",          "easeInOut",     "easeOutIn",
    "easeInBack",      "easeOutBack",      "easeInOutBack",    "easeOutInBack", "easeInElastic",
    "easeOutElastic",  "easeInOutElastic", "easeOutInElastic", "easeInBounce",  "easeOutBounce",
    "easeInOutBounce", "easeOutInBounce"};

TEST_F(TransitionsTest, EveryStockCurveHasExactEnds) {
    for (const auto& name : kStock) {
        ASSERT_TRUE(Transitions::has(name)) << name;
        const auto& f = Transitions::get(name);
        EXPECT_EQ(f(0.0), 0.0) << name;
        EXPECT_EQ(f(1.0), 1.0) << name;
        // Input outside 0 to 1 is clamped to the nearer end: -0.5 gives 0 and 1.5 gives 1. The
        // comparison is exact, so a curve that merely comes near its end fails.
        EXPECT_EQ(f(-0.5), 0.0) << name;
        EXPECT_EQ(f(1.5), 1.0) << name;
    }
}

TEST_F(TransitionsTest, StockCurvesFollowTheStandardForms) {
    struct Case {
        const char* name;
        double t;
        double expected;
    };
    // The combined curves are two half-size copies of the simple ones. With easeIn as t cubed,
    // easeInOut at 0.25 is half of easeIn(0.5), 0.125 / 2 = 0.0625, and at 0.75 it is 0.5 + 0.875
    // / 2 = 0.9375. The in form mirrors the out form: easeInBounce(0.5) = 1 - 0.765625 = 0.234375.
    const Case cases[] = {
        {"linear", 0.3, 0.3},
        {"easeIn", 0.5, 0.125},
        {"easeOut", 0.5, 0.875},
        {"easeInOut", 0.25, 0.0625},
        {"easeInOut", 0.75, 0.9375},
        {"easeOutIn", 0.25, 0.4375},
        {"easeInBack", 0.5, -0.0876975},
        {"easeOutBack", 0.5, 1.0876975},
        {"easeInOutBack", 0.5, 0.5},
        {"easeOutBounce", 0.5, 0.765625},
        {"easeInBounce", 0.5, 0.234375},
        {"easeInOutBounce", 0.25, 0.1171875},
        {"easeOutInBounce", 0.75, 0.6171875},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Transitions::get(c.name)(c.t), c.expected, 1e-7) << c.name << " " << c.t;
    // Elastic curves: a decaying sine of period 0.3 that crosses its end value a quarter period
    // after the start of each swing.
    const auto& out = Transitions::get("easeOutElastic");
    EXPECT_NEAR(out(0.075), 1.0, 1e-12);
    // A quarter period past the crossing at 0.075 the sine is at its peak of 1, which leaves just
    // the decay 2^(-10 * 0.15) above the end value.
    EXPECT_NEAR(out(0.15), 1.0 + std::pow(2.0, -1.5), 1e-12);
    const auto& in = Transitions::get("easeInElastic");
    // The in curve is the out curve mirrored, 1 - out(0.15), so the overshoot appears below 0.
    EXPECT_NEAR(in(0.85), -std::pow(2.0, -1.5), 1e-12);
}

TEST_F(TransitionsTest, RegisteringReplacesAStockCurveUntilResetToStock) {
    // Kept as a number, taken before the replacement, to compare with after the reset.
    const double stock = Transitions::get("easeOutBack")(0.5);
    Transitions::registerTransition("easeOutBack", [](double t) { return t * t; });
    EXPECT_EQ(Transitions::get("easeOutBack")(0.5), 0.25);
    Transitions::registerTransition("easeOutBack", [](double t) { return t; });
    EXPECT_EQ(Transitions::get("easeOutBack")(0.5), 0.5);
    Transitions::registerTransition("JI_JI", [](double t) { return t; });
    EXPECT_TRUE(Transitions::has("JI_JI"));
    Transitions::resetToStock();
    EXPECT_EQ(Transitions::get("easeOutBack")(0.5), stock);
    EXPECT_FALSE(Transitions::has("JI_JI"));
}

TEST_F(TransitionsTest, ACurveMayLookUpAnotherByNameEachTime) {
    Transitions::registerTransition(
        "half", [](double t) { return 0.5 * Transitions::get("easeOutElastic")(t); });
    // Replaced after "half" was registered. The lookup inside "half" runs at each call, so it now
    // yields 0.5 * 0.5 = 0.25.
    Transitions::registerTransition("easeOutElastic", [](double t) { return t; });
    EXPECT_EQ(Transitions::get("half")(0.5), 0.25);
}

TEST_F(TransitionsTest, UnknownNamesAndEmptyCurvesAreRejectedByName) {
    EXPECT_FALSE(Transitions::has("WheelInOutBounce"));
    try {
        Transitions::get("WheelInOutBounce");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        // The message must carry the name in double quotes, so that a misspelt curve can be found
        // from the error alone.
        EXPECT_NE(std::string(e.what()).find("\"WheelInOutBounce\""), std::string::npos);
    }
    // An empty function is refused at registration rather than at its first call, and the failed
    // attempt leaves no entry behind.
    EXPECT_THROW(Transitions::registerTransition("empty", nullptr), std::invalid_argument);
    EXPECT_FALSE(Transitions::has("empty"));
}

} // namespace
