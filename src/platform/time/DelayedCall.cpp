#include "platform/time/DelayedCall.h"

#include <algorithm>

namespace platform {

DelayedCall::DelayedCall(std::function<void()> fn, double delaySeconds) {
    reset(std::move(fn), delaySeconds);
}

void DelayedCall::reset(std::function<void()> fn, double delaySeconds) {
    fn_ = std::move(fn);
    totalTime_ = delaySeconds >= 0 ? delaySeconds : 0; // also maps NaN to 0
    currentTime_ = 0;
    repeatCount_ = 1;
    calls_ = 0;
    complete_ = false;
}

void DelayedCall::setRepeatCount(int count) {
    repeatCount_ = count < 0 ? 1 : count;
}

void DelayedCall::advanceTime(double seconds) {
    if (complete_ || !(seconds > 0))
        return;
    currentTime_ += seconds;
    if (currentTime_ < totalTime_)
        return;
    ++calls_;
    const bool last = repeatCount_ != 0 && calls_ >= repeatCount_;
    // One call per step at most; the time beyond it counts towards the next wait.
    currentTime_ = last ? totalTime_ : std::min(currentTime_ - totalTime_, totalTime_);
    complete_ = last;
    auto fn = fn_; // the call may reset this object
    if (fn)
        fn();
}

} // namespace platform
