#pragma once

#include <limits>

namespace platform {

// "Nothing is due": no advance will change anything until something else changes the object.
inline constexpr double NEVER_DUE = std::numeric_limits<double>::infinity();

// Anything the per-frame animation scheduler advances: tweens, clips, delayed calls, loaders.
class Animatable {
public:
    virtual ~Animatable() = default;
    // Moves the object forward by the given virtual time, in seconds.
    virtual void advanceTime(double seconds) = 0;
    // True once the object has nothing more to do; the scheduler then drops it.
    virtual bool finished() const { return false; }
    // Seconds of virtual time before an advance can next change anything (a value, a picture,
    // a callback): 0 when any advance may, the default; NEVER_DUE when none will. An app that
    // lets the clock rest while nothing is due asks this; the advances themselves stay the same.
    virtual double nextDueIn() const { return 0; }
};

} // namespace platform
