#include "platform/time/Timer.h"

#include "platform/events/Event.h"
#include "platform/time/Clock.h"
#include "platform/time/TimeValues.h"

#include <algorithm>

namespace platform {

namespace {
// Ticks of a timer without end closer together than this (in ms) come once per frame at most.
constexpr double kLeastInterval = 1e-3;

} // namespace

std::shared_ptr<Timer> Timer::create(double delayMs, int repeatCount) {
    return std::make_shared<Timer>(Token{}, Clock::main(), delayMs, repeatCount);
}

Timer::Timer(Token, Clock& clock, double delayMs, int repeatCount)
    : clock_(clock), delay_(timevalues::nonNegative(delayMs)),
      repeatCount_(timevalues::repeatCount(repeatCount)) {}

void Timer::start() {
    if (running_)
        return;
    running_ = true;
    inTick_ = false;
    ++run_;
    due_ = clock_.now() + delay_;
    startSerial_ = clock_.nextStartSerial();
    deferredFrame_ = 0;
    clock_.hold(std::static_pointer_cast<Timer>(shared_from_this()));
}

void Timer::stop() {
    if (!running_)
        return;
    auto self = weak_from_this().lock(); // the clock may hold the last reference
    running_ = false;
    inTick_ = false;
    ++run_;
    clock_.release(this);
}

void Timer::reset() {
    stop();
    currentCount_ = 0;
}

void Timer::setDelay(double ms) {
    delay_ = timevalues::nonNegative(ms);
    if (running_ && !(inTick_ && countReached())) {
        due_ = clock_.now() + delay_;
        deferredFrame_ = 0;
    }
}

void Timer::setRepeatCount(int count) {
    repeatCount_ = timevalues::repeatCount(count);
}

bool Timer::countReached() const {
    return repeatCount_ != 0 && currentCount_ >= repeatCount_;
}

void Timer::detach() {
    running_ = false;
    inTick_ = false;
    ++run_;
}

void Timer::tick(double frameEnd) {
    const std::uint64_t run = run_;
    const double tickTime = due_;
    ++currentCount_;
    due_ = tickTime + delay_;
    inTick_ = true;
    dispatchEventWith(events::TIMER);
    if (run != run_)
        return; // stopped, reset or restarted by a handler
    inTick_ = false;
    if (countReached()) {
        stop();
        dispatchEventWith(events::TIMER_COMPLETE);
        return;
    }
    if (repeatCount_ == 0 && due_ - tickTime < kLeastInterval) {
        // Next to no time would pass before the next tick: it waits for the next frame, so a
        // timer without end cannot hold the frame in an endless loop.
        due_ = std::max(due_, frameEnd);
        deferredFrame_ = clock_.frameSerial() + 1;
    }
}

} // namespace platform
