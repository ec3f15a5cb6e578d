#pragma once

namespace platform {

// Anything the per-frame animation scheduler advances: tweens, clips, delayed calls, loaders.
class Animatable {
public:
    virtual ~Animatable() = default;
    // Moves the object forward by the given virtual time, in seconds.
    virtual void advanceTime(double seconds) = 0;
    // True once the object has nothing more to do; the scheduler then drops it.
    virtual bool finished() const { return false; }
};

} // namespace platform
