/*
 * Moves properties from their start values to their targets through an easing curve, over one or
 * more cycles. time_ is negative while a delay or repeat delay runs and counts from 0 within a
 * cycle. Each advance starts the tween if needed, applies the eased ratio and, at the end of a
 * cycle, repeats or completes. Getters, setters and callbacks may reset the tween, which changes
 * serial_; the step compares it with the value it began with and stops when they differ.
 */
#include "platform/time/Tween.h"

#include "platform/time/TimeValues.h"

#include <algorithm>

namespace platform {

namespace {

using timevalues::nonNegative;
using timevalues::TOLERANCE_SECONDS;

// The exact ends keep a tween from landing a rounding error away from its target.
double blend(double start, double target, double eased) {
    if (eased == 1.0)
        return target;
    if (eased == 0.0)
        return start;
    return start + (target - start) * eased;
}
} // namespace

Tween::Tween(double durationSeconds, std::string transition) {
    reset(durationSeconds, std::move(transition));
}

void Tween::reset(double durationSeconds, std::string transition) {
    // This comes first because an unknown name throws, and the tween then keeps its old state
    // whole.
    setTransition(std::move(transition));
    totalTime_ = nonNegative(durationSeconds);
    properties_.clear();
    time_ = 0;
    delay_ = 0;
    repeatDelay_ = 0;
    progress_ = 0;
    repeatCount_ = 1;
    cycle_ = 0;
    reverse_ = false;
    started_ = false;
    complete_ = false;
    ++serial_;
}

void Tween::setTransition(std::string transition) {
    curve_ = Transitions::get(transition);
    transitionName_ = std::move(transition);
}

void Tween::animate(std::function<double()> get, std::function<void(double)> set, double target) {
    if (!get || !set)
        return;
    properties_.push_back({std::move(get), std::move(set), 0, target, false});
}

void Tween::setDelay(double seconds) {
    seconds = nonNegative(seconds);
    // Keeps the time already waited: 0.1 s into a 0.5 s delay time_ is -0.4, and a new delay of
    // 0.2 makes it -0.1.
    time_ += delay_ - seconds;
    delay_ = seconds;
}

void Tween::setRepeatCount(int count) {
    repeatCount_ = timevalues::repeatCount(count);
}

void Tween::setRepeatDelay(double seconds) {
    repeatDelay_ = nonNegative(seconds);
}

double Tween::currentTime() const {
    return std::clamp(time_, 0.0, totalTime_);
}

double Tween::nextDueIn() const {
    if (complete_)
        return NEVER_DUE;
    // While the tween moves, 0 asks for every frame.
    return time_ < 0 ? -time_ : 0;
}

void Tween::advanceTime(double seconds) {
    if (complete_ || !(seconds > 0))
        return;
    const std::uint64_t serial = serial_;
    time_ += seconds;
    // A tween with a duration has nothing to show at the very end of its delay and waits for a
    // later step. One without a duration must land right there, so its limit lies just below 0 to
    // absorb rounding.
    if (time_ < (totalTime_ > 0 ? TOLERANCE_SECONDS : -TOLERANCE_SECONDS))
        return; // still waiting for the delay
    if (!started_ && !start(serial))
        return;
    // With a zero duration this is true whenever the limit above is passed, so the division below
    // never sees 0.
    const bool ends = time_ >= totalTime_ - TOLERANCE_SECONDS;
    const double ratio = ends ? 1.0 : time_ / totalTime_;
    if (!applyRatio(ratio, serial))
        return;
    if (ends)
        endRun(serial);
}

bool Tween::start(std::uint64_t serial) {
    // Stays set through repeats, so the start values are read and onStart_ is called once per
    // reset, after the delay.
    started_ = true;
    for (auto& p : properties_)
        readStart(p);
    return call(onStart_, serial);
}

void Tween::readStart(Property& p) {
    auto get = p.get; // a getter may add properties and move p's storage
    const double start = get();
    p.start = start;
    p.hasStart = true;
}

bool Tween::applyRatio(double ratio, std::uint64_t serial) {
    // Cycles count from 0, so with reverse_ the second, fourth and so on run back: a ratio of 0.25
    // there evaluates the curve at 0.75.
    const bool backwards = reverse_ && cycle_ % 2 == 1;
    progress_ = curve_(backwards ? 1.0 - ratio : ratio);
    for (std::size_t i = 0; i < properties_.size(); ++i) {
        // A property added after the start reads its start value here and takes on the current
        // progress at once.
        if (!properties_[i].hasStart) {
            readStart(properties_[i]);
            if (serial != serial_ || i >= properties_.size())
                return false;
        }
        const Property& p = properties_[i];
        auto set = p.set; // a setter may add properties and move p's storage
        set(blend(p.start, p.target, progress_));
        if (serial != serial_)
            return false;
    }
    return call(onUpdate_, serial);
}

void Tween::endRun(std::uint64_t serial) {
    // With a count of 3, cycles 0 and 1 lead to a repeat and cycle 2 completes.
    if (repeatCount_ == 0 || cycle_ + 1 < repeatCount_) {
        ++cycle_;
        // Time beyond the end of the cycle is dropped, so one advance finishes at most one cycle.
        time_ = -repeatDelay_;
        call(onRepeat_, serial);
        return;
    }
    // Set before the callback, so a reset made there is not overwritten.
    complete_ = true;
    call(onComplete_, serial);
}

bool Tween::call(const Callback& fn, std::uint64_t serial) {
    if (fn) {
        Callback copy = fn; // the callback may replace itself
        copy();
    }
    return serial == serial_;
}

} // namespace platform
