#pragma once
// Interval timers on the virtual clock. A timer ticks one delay after it starts and then once
// every delay, dispatching "timer" with currentCount() already counting the tick; after the
// handlers of its last tick it stops and dispatches "timerComplete" at the same instant.
// - Changing the delay of a running timer restarts its current interval from now and keeps the
//   ticks counted; in the handlers of the last tick, or on a stopped timer, it only stores the
//   new delay.
// - Starting a running timer changes nothing; a stopped timer never completes.
// - While it runs the clock holds it, so a timer its owner drops runs on to its end.
// - A timer that repeats without end and whose delay is 0 (or under a microsecond) ticks at most
//   once per frame; a 0 ms timer with a repeat count ticks that many times at once.

#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <memory>

namespace platform {

class Clock;

class Timer : public EventDispatcher {
    struct Token {};

public:
    // A stopped timer on the main clock: delay in ms (negative or NaN counts as 0) and a repeat
    // count (0 ticks without end, negative counts as 1).
    static std::shared_ptr<Timer> create(double delayMs, int repeatCount = 0);
    Timer(Token, Clock& clock, double delayMs, int repeatCount);

    // Starts ticking; the first tick comes one delay from now. Does nothing while running.
    void start();
    // Stops ticking; the ticks counted stay.
    void stop();
    // Stops and sets the count back to 0.
    void reset();

    double delay() const { return delay_; }
    // Sets the delay; see the rules above.
    void setDelay(double ms);
    int repeatCount() const { return repeatCount_; }
    // Sets the number of ticks; a running timer whose count reaches it completes at its next tick.
    void setRepeatCount(int count);
    // Ticks since the last reset.
    int currentCount() const { return currentCount_; }
    bool running() const { return running_; }

private:
    friend class Clock;
    // Fires the tick due now; called by the clock, which keeps the timer alive meanwhile.
    void tick(double frameEnd);
    // The clock let go of the timer without a tick (clock reset).
    void detach();
    bool countReached() const;

    Clock& clock_;
    double delay_;
    int repeatCount_;
    int currentCount_ = 0;
    bool running_ = false;
    bool inTick_ = false;             // in the handlers of its own tick, in this run
    double due_ = 0;                  // virtual time of the next tick
    std::uint64_t startSerial_ = 0;   // orders ticks due at the same instant
    std::uint64_t run_ = 0;           // changes on every start and stop
    std::uint64_t deferredFrame_ = 0; // frame before which the next tick may not fire
};

} // namespace platform
