#pragma once
// The shell's own source of uniform random reals, apart from the outcome engine's generator so
// that drawing here never disturbs the engine's sequence of draws. Seeded from the system's
// entropy on first use; tests seed it to repeat a run.

#include <cstdint>

namespace screen {

class UniformRandom {
public:
    UniformRandom() = delete;

    // A uniform real in [0, 1).
    static double next();
    // Restarts the sequence from `seed`.
    static void seed(std::uint64_t seed);
};

} // namespace screen
