#pragma once
// Shared rules for the times and counts that the time layer accepts.

namespace platform::timevalues {

// Frame steps add up with rounding errors (thirty steps of 1/60 s fall short of 0.5 s by a few
// ulps): a tween or delayed call within this many seconds of its end has reached it.
inline constexpr double TOLERANCE_SECONDS = 1e-9;

// A delay or duration as given, with negative values and NaN taken as 0.
inline double nonNegative(double time) {
    return time >= 0 ? time : 0;
}

// A repeat count as given (0 meaning without end), with negative counts taken as 1.
inline int repeatCount(int count) {
    return count < 0 ? 1 : count;
}

} // namespace platform::timevalues
