#pragma once
// A function called once (or a given number of times) after a delay of animation time.

#include "platform/time/Animatable.h"

#include <functional>

namespace platform {

class DelayedCall : public Animatable {
public:
    // Calls fn after delaySeconds (negative or NaN delays count as 0).
    DelayedCall(std::function<void()> fn, double delaySeconds);

    // Starts over with a new function and delay, repeat count back to 1.
    void reset(std::function<void()> fn, double delaySeconds);
    // How many times fn is called, one delay apart; 0 calls it without end. Negative counts as 1.
    void setRepeatCount(int count);
    int repeatCount() const { return repeatCount_; }

    void advanceTime(double seconds) override;
    // True once the last call has been made.
    bool isComplete() const { return complete_; }
    bool finished() const override { return complete_; }
    // Until the next call.
    double nextDueIn() const override;
    // Time since the current wait began, and the delay.
    double currentTime() const { return currentTime_; }
    double totalTime() const { return totalTime_; }

private:
    std::function<void()> fn_;
    double totalTime_ = 0;
    double currentTime_ = 0;
    int repeatCount_ = 1;
    int calls_ = 0;
    bool complete_ = false;
};

} // namespace platform
