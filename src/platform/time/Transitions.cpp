/*
 * Builds the stock easing curves from plain formulas and keeps them in one map by name, where
 * registered curves join or replace them. The raw formulas may miss 0 and 1 slightly at the ends,
 * so each stock curve is wrapped by exactEnds() before it is stored. Between the ends values are
 * not clamped, since the back and elastic shapes leave the range 0 to 1 on purpose.
 */
#include "platform/time/Transitions.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>

namespace platform {

namespace {

using Curve = Transitions::Curve;
using Formula = double (*)(double);

constexpr double kBackOvershoot = 1.70158;
constexpr double kElasticPeriod = 0.3;

double linear(double t) {
    return t;
}
double easeIn(double t) {
    return t * t * t;
}
double easeOut(double t) {
    const double u = t - 1.0;
    return u * u * u + 1.0;
}
double easeInBack(double t) {
    // Dips below 0 before rising: at t = 0.5 it gives 0.25 * (1.35079 - 1.70158), about -0.088.
    return t * t * ((kBackOvershoot + 1.0) * t - kBackOvershoot);
}
double easeOutBack(double t) {
    const double u = t - 1.0;
    return u * u * ((kBackOvershoot + 1.0) * u + kBackOvershoot) + 1.0;
}
double easeInElastic(double t) {
    const double s = kElasticPeriod / 4.0;
    const double u = t - 1.0;
    // The quarter-period shift s puts the sine at its peak when t = 1, giving 1. At t = 0 the raw
    // result is about -0.0005, which exactEnds() replaces with 0.
    return -std::pow(2.0, 10.0 * u) * std::sin((u - s) * 2.0 * std::numbers::pi / kElasticPeriod);
}
double easeOutElastic(double t) {
    const double s = kElasticPeriod / 4.0;
    return std::pow(2.0, -10.0 * t) * std::sin((t - s) * 2.0 * std::numbers::pi / kElasticPeriod) +
           1.0;
}
double easeOutBounce(double t) {
    // Since k equals p * p, the first parabola reaches exactly 1 at t = 1/p. Each later arc is
    // centred between its limits and lifted so that it meets 1 at both: the second spans 0.5/p
    // either side of 1.5/p, and 0.25 + 0.75 = 1.
    constexpr double k = 7.5625;
    constexpr double p = 2.75;
    if (t < 1.0 / p)
        return k * t * t;
    if (t < 2.0 / p) {
        t -= 1.5 / p;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / p) {
        t -= 2.25 / p;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / p;
    return k * t * t + 0.984375;
}
double easeInBounce(double t) {
    return 1.0 - easeOutBounce(1.0 - t);
}

// The first half runs `first` at double speed over 0 to 0.5, the second `second` over 0.5 to 1.
double combined(Formula first, Formula second, double t) {
    // With the cubic pair, t = 0.25 gives 0.5 * 0.125 = 0.0625 and t = 0.75 gives 0.5 * 0.875 +
    // 0.5 = 0.9375.
    return t < 0.5 ? 0.5 * first(2.0 * t) : 0.5 * second(2.0 * t - 1.0) + 0.5;
}

// Stock curves take ratios outside 0..1 as the nearest end and return both ends exactly.
Curve exactEnds(std::function<double(double)> formula) {
    return [formula = std::move(formula)](double t) {
        // The negated test also sends NaN to 0.
        if (!(t > 0.0))
            return 0.0;
        if (t >= 1.0)
            return 1.0;
        return formula(t);
    };
}

Curve inOut(Formula in, Formula out) {
    // Only the outer ends are made exact; at the middle the raw second formula is used, so a small
    // end error of an elastic curve shows there at half size.
    return exactEnds([in, out](double t) { return combined(in, out, t); });
}

using Registry = std::map<std::string, Curve, std::less<>>;

// The in, out, in-out and out-in curves of one shape, named "easeIn" + suffix and so on.
void addFamily(Registry& r, const std::string& suffix, Formula in, Formula out) {
    r.emplace("easeIn" + suffix, exactEnds(in));
    r.emplace("easeOut" + suffix, exactEnds(out));
    r.emplace("easeInOut" + suffix, inOut(in, out));
    r.emplace("easeOutIn" + suffix, inOut(out, in));
}

Registry stockCurves() {
    Registry r;
    r.emplace(Transitions::LINEAR, exactEnds(linear));
    addFamily(r, "", easeIn, easeOut);
    addFamily(r, "Back", easeInBack, easeOutBack);
    addFamily(r, "Elastic", easeInElastic, easeOutElastic);
    addFamily(r, "Bounce", easeInBounce, easeOutBounce);
    return r;
}

Registry& registry() {
    // Built on first use, so the stock curves are there even for a caller that runs during static
    // initialisation.
    static Registry r = stockCurves();
    return r;
}

} // namespace

void Transitions::registerTransition(std::string name, Curve curve) {
    if (!curve)
        throw std::invalid_argument("empty easing curve for transition \"" + name + "\"");
    // A registered curve is stored as given, without exactEnds(), so its values at 0 and 1 are its
    // own.
    registry().insert_or_assign(std::move(name), std::move(curve));
}

// The reference points into the map: registering other names leaves it valid, but resetToStock()
// does not.
const Transitions::Curve& Transitions::get(std::string_view name) {
    auto& r = registry();
    auto it = r.find(name);
    if (it == r.end())
        throw std::invalid_argument("unknown transition \"" + std::string(name) + "\"");
    return it->second;
}

bool Transitions::has(std::string_view name) {
    return registry().contains(name);
}

void Transitions::resetToStock() {
    registry() = stockCurves();
}

} // namespace platform
