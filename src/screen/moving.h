#pragma once
// The base of a reel's spin controller: it knows its reel and ends a spin.

namespace screen {

class setimages;

class moving {
public:
    // A controller of `wheel`; the reel owns its controller and outlives it.
    explicit moving(setimages& wheel) : wheel(&wheel) {}
    virtual ~moving() = default;
    moving(const moving&) = delete;
    moving& operator=(const moving&) = delete;

    // Marks the reel stopped and makes it dispatch "end_rotation" (not bubbling).
    virtual void end_rotation();
    // Records that the spin's result is known; the base does nothing.
    virtual void gotAnswer() {}

protected:
    setimages* wheel;
};

} // namespace screen
