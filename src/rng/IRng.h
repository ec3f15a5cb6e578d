#pragma once
// The source of every chance decision of the outcome engine.

#include <cstdint>

class IRng {
public:
    virtual ~IRng() = default;

    // Seeds the generator; seed 0 seeds it from the wall clock.
    virtual void init(std::uint32_t seed = 0) = 0;
    // Steps the generator once and returns a value from 0 to n - 1 (0 when n is 0).
    virtual std::uint32_t getRandom(std::uint32_t n) = 0;
    // One getRandom draw below hi - lo, plus lo: a value from lo to hi - 1 (lo below hi).
    virtual std::uint32_t getRandomInRange(std::uint32_t lo, std::uint32_t hi) = 0;
    // One getRandom draw below 2; true when it gives 0.
    virtual bool getRandomBoolean() = 0;
};
