#include "screen/othertransisions.h"

#include "platform/time/Transitions.h"

#include <cmath>
#include <numbers>
#include <string>

namespace screen {
namespace {

using platform::Transitions;

// Dips below 0 first, then accelerates to 1.
double backIn(double t, double s) {
    return t * t * ((s + 1.0) * t - s);
}

// Rises past 1 and comes back to it.
double backOut(double t, double s) {
    const double u = t - 1.0;
    return u * u * ((s + 1.0) * u + s) + 1.0;
}

// The curve registered under `name` now: composites look their parts up at every evaluation.
double registered(std::string_view name, double t) {
    return Transitions::get(name)(t);
}

// First half from one registered curve, second half from another, each squeezed into half the
// time and half the change.
double halves(std::string_view first, std::string_view second, double t) {
    if (t < 0.5) {
        return 0.5 * registered(first, 2.0 * t);
    }
    return 0.5 * registered(second, 2.0 * (t - 0.5)) + 0.5;
}

// Rises at `factor` up to the knee at 0.9, then falls in a straight line to 1 at t = 1. The line
// misses 1 by a rounding error, so anything just below 1 is returned as exactly 1.
double overshootLine(double t, double factor) {
    constexpr double knee = 0.9;
    const double slope = (1.0 - factor * knee) / (1.0 - knee);
    const double intercept = factor * knee - knee * slope;
    const double r = t < knee ? factor * t : slope * t + intercept;
    return (r >= 0.9999 && r < 1.0) ? 1.0 : r;
}

double easeOutElastic(double t) {
    if (t == 0.0 || t == 1.0) {
        return t;
    }
    return std::pow(2.0, -10.0 * t) * std::sin((t - 0.6) * 0.9 * std::numbers::pi / 0.2) + 1.0;
}

double easeOutBack(double t) {
    if (t < 0.5) {
        return 0.4 * registered(othertransisions::WHEEL_IN_BOUNCE, 2.0 * t);
    }
    return backOut(t, 0.1); // taken in t itself: the curve leaps at t = 0.5
}

void add(std::string_view name, Transitions::Curve curve) {
    Transitions::registerTransition(std::string(name), std::move(curve));
}

} // namespace

void othertransisions::RegisterDefaults() {
    using T = othertransisions;
    add(WHEEL_IN_BOUNCE, [](double t) { return backIn(t, 0.75); });
    add(WHEEL_IN_BOUNCE2, [](double t) { return backIn(t, 0.95); });
    add(WHEEL_OUT_BOUNCE, [](double t) { return backOut(t, 0.3); });
    add(WHEEL_IN_OUT_BOUNCE,
        [](double t) { return halves(T::WHEEL_IN_BOUNCE2, T::EASE_OUT_ELASTIC, t); });
    add(WHEEL_IN_OUT_BOUNCE2,
        [](double t) { return halves(T::WHEEL_IN_BOUNCE, T::EASE_OUT_ELASTIC, t); });
    add(EASE_OUT_BACK, easeOutBack);
    add(WHEEL_OUT_BOUNCE_PLAIN, [](double t) { return overshootLine(t, 1.2); });
    add(JI_JI, [](double t) { return overshootLine(t, 1.15); });
    add(EASE_OUT_ELASTIC, easeOutElastic);
    add(JI_JI2, [](double t) { return halves(T::WHEEL_IN_BOUNCE, T::WHEEL_OUT_BOUNCE, t); });
}

} // namespace screen
