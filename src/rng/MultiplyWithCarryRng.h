#pragma once
// Marsaglia's multiply-with-carry generator with two 16-bit halves (multipliers 36969 and 18000).
// A non-zero seed gives a fixed sequence; seed 0 seeds from the wall clock.

#include "rng/IRng.h"

#include <cstdint>

class MultiplyWithCarryRng : public IRng {
public:
    // The one non-zero value that each half maps to itself forever; clock seeding avoids them.
    static constexpr std::uint32_t MW_MAX = 1179647999u; // 18000 * 2^16 - 1
    static constexpr std::uint32_t MZ_MAX = 2422800383u; // 36969 * 2^16 - 1

    // Seed s > 0: w = s, z = 2s (mod 2^32). Seed 0: initFromClock with the current time.
    void init(std::uint32_t seed = 0) override;
    // Steps both halves and scales the 32-bit output to 0 .. n - 1.
    std::uint32_t getRandom(std::uint32_t n) override;
    std::uint32_t getRandomInRange(std::uint32_t lo, std::uint32_t hi) override;
    bool getRandomBoolean() override;

    // Seeds from a clock reading in milliseconds since the Unix epoch, as init(0) does with the
    // current time: w = its low 32 bits, z = half of it (mod 2^32), fixed points replaced.
    void initFromClock(std::uint64_t millisecondsSinceEpoch);

    // The two halves, for inspection.
    std::uint32_t mZ() const { return _mZ; }
    std::uint32_t mW() const { return _mW; }

private:
    std::uint32_t _mZ = 1;
    std::uint32_t _mW = 1;
};
