#pragma once

namespace platform {

// Anything the per-frame animation scheduler advances: tweens, clips, delayed calls, reels.
class Animatable {
public:
    virtual ~Animatable() = default;
    // Moves the object forward by the given virtual time, in seconds.
    virtual void advanceTime(double seconds) = 0;
};

} // namespace platform
