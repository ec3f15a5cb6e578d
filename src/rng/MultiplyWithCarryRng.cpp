/*
 * Steps two multiply-with-carry halves and scales their joined output to the requested range. The
 * range and boolean draws go through getRandom, which moves the state the same way whatever n is,
 * so the sequence of states depends on the seed and the number of draws, not on their ranges.
 */
#include "rng/MultiplyWithCarryRng.h"

#include <chrono>

void MultiplyWithCarryRng::init(std::uint32_t seed) {
    if (seed == 0) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        initFromClock(static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
        return;
    }
    _mW = seed;
    _mZ = seed * 2u;
}

void MultiplyWithCarryRng::initFromClock(std::uint64_t millisecondsSinceEpoch) {
    _mW = static_cast<std::uint32_t>(millisecondsSinceEpoch);
    // Halved before the cast, so bit 32 of the reading becomes the top bit of z.
    _mZ = static_cast<std::uint32_t>(millisecondsSinceEpoch / 2u);
    if (_mW == 0 || _mW == MW_MAX) {
        _mW = 100;
    }
    if (_mZ == 0 || _mZ == MZ_MAX) {
        _mZ = 9071;
    }
}

std::uint32_t MultiplyWithCarryRng::getRandom(std::uint32_t n) {
    // Low 16 bits are the value, high 16 the carry: from 1, z becomes 36969.
    _mZ = 36969u * (_mZ & 65535u) + (_mZ >> 16);
    _mW = 18000u * (_mW & 65535u) + (_mW >> 16);
    const std::uint32_t x = (_mZ << 16) + _mW;
    const double scaled = static_cast<double>(x) / 4294967295.0 * static_cast<double>(n);
    const auto result = static_cast<std::uint32_t>(scaled);
    // The scaling reaches n itself when x is 2^32 - 1; that draw belongs to the top value.
    return (n > 0 && result >= n) ? n - 1 : result;
}

std::uint32_t MultiplyWithCarryRng::getRandomInRange(std::uint32_t lo, std::uint32_t hi) {
    return getRandom(hi - lo) + lo;
}

bool MultiplyWithCarryRng::getRandomBoolean() {
    return getRandom(2) == 0;
}
