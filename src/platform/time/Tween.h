#pragma once
// A tween moves numeric properties from their values at its start to targets over a duration,
// shaped by a named easing curve, taken from the registry when the tween is made or reset (a
// curve registered later under that name serves later tweens). It reads each start value when it
// first advances past its delay. Its last step evaluates the curve at exactly 1 and, for a curve
// that gives exactly 1 there, sets every property exactly to its target; a step within a
// nanosecond of the end counts as reaching it. Time left over beyond the end of a step is
// dropped, not carried into a repeat or into anything else.

#include "platform/time/Animatable.h"
#include "platform/time/Transitions.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Tween : public Animatable {
public:
    using Callback = std::function<void()>;

    // A tween of the given duration (negative or NaN counts as 0) with the named curve; an
    // unknown curve name throws std::invalid_argument.
    explicit Tween(double durationSeconds, std::string transition = "linear");

    // Back to time 0 with a new duration and curve: drops the animated properties, the delay,
    // the repeat settings and the completion state; the callbacks stay.
    void reset(double durationSeconds, std::string transition);

    // Animates a property read by get and written by set towards target. The start value is
    // read when the tween first advances past its delay.
    void animate(std::function<double()> get, std::function<void(double)> set, double target);

    // Waiting time before the tween starts moving, in seconds.
    void setDelay(double seconds);
    double delay() const { return delay_; }
    // Number of runs; 0 repeats without end, negative counts as 1. Default 1.
    void setRepeatCount(int count);
    int repeatCount() const { return repeatCount_; }
    // Waiting time before each repeat, in seconds.
    void setRepeatDelay(double seconds);
    double repeatDelay() const { return repeatDelay_; }
    // When set, every second run goes backwards.
    void setReverse(bool reverse) { reverse_ = reverse; }
    bool reverse() const { return reverse_; }
    // Changes the curve for the steps to come; an unknown name throws std::invalid_argument.
    void setTransition(std::string transition);
    const std::string& transitionName() const { return transitionName_; }

    // Called when the tween first moves, after every step, at each repeat and at the end.
    void onStart(Callback fn) { onStart_ = std::move(fn); }
    void onUpdate(Callback fn) { onUpdate_ = std::move(fn); }
    void onRepeat(Callback fn) { onRepeat_ = std::move(fn); }
    void onComplete(Callback fn) { onComplete_ = std::move(fn); }

    void advanceTime(double seconds) override;

    // The eased fraction of the change applied at the last step (0 before the first).
    double progress() const { return progress_; }
    // Time into the current run, from 0 to totalTime().
    double currentTime() const;
    // The duration of one run.
    double totalTime() const { return totalTime_; }
    // True once the last run has ended.
    bool isComplete() const { return complete_; }
    bool finished() const override { return complete_; }
    // Until the end of a delay or repeat delay; 0 while it moves.
    double nextDueIn() const override;

private:
    struct Property {
        std::function<double()> get;
        std::function<void(double)> set;
        double start = 0;
        double target = 0;
        bool hasStart = false;
    };
    bool start(std::uint64_t serial);
    static void readStart(Property& p);
    bool applyRatio(double ratio, std::uint64_t serial);
    void endRun(std::uint64_t serial);
    bool call(const Callback& fn, std::uint64_t serial);

    Transitions::Curve curve_;
    std::string transitionName_;
    std::vector<Property> properties_;
    Callback onStart_, onUpdate_, onRepeat_, onComplete_;
    double totalTime_ = 0;
    double time_ = 0; // negative while waiting for the delay or a repeat delay
    double delay_ = 0;
    double repeatDelay_ = 0;
    double progress_ = 0;
    int repeatCount_ = 1;
    int cycle_ = 0;
    bool reverse_ = false;
    bool started_ = false;
    bool complete_ = false;
    std::uint64_t serial_ = 0; // changes on reset, so a callback that resets ends the step
};

} // namespace platform
