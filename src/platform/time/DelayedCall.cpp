#include "platform/time/DelayedCall.h"

#include "platform/time/TimeValues.h"

#include <algorithm>

namespace platform {

DelayedCall::DelayedCall(std::function<void()> fn, double delaySeconds) {
    reset(std::move(fn), delaySeconds);
}

void DelayedCall::reset(std::function<void()> fn, double delaySeconds) {
    fn_ = std::move(fn);
    totalTime_ = timevalues::nonNegative(delaySeconds);
    currentTime_ = 0;
    repeatCount_ = 1;
    calls_ = 0;
    complete_ = false;
}

void DelayedCall::setRepeatCount(int count) {
    repeatCount_ = timevalues::repeatCount(count);
}

double DelayedCall::nextDueIn() const {
    return complete_ ? NEVER_DUE : std::max(0.0, totalTime_ - currentTime_);
}

void DelayedCall::advanceTime(double seconds) {
    if (complete_ || !(seconds > 0))
        return;
    currentTime_ += seconds;
    if (currentTime_ < totalTime_ - timevalues::TOLERANCE_SECONDS)
        return;
    ++calls_;
    const bool last = repeatCount_ != 0 && calls_ >= repeatCount_;
    // One call per step at most; the time beyond it counts towards the next wait.
    currentTime_ = last ? totalTime_ : std::clamp(currentTime_ - totalTime_, 0.0, totalTime_);
    complete_ = last;
    auto fn = fn_; // the call may reset this object
    if (fn)
        fn();
}

} // namespace platform
