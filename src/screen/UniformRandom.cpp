#include "screen/UniformRandom.h"

#include <random>

namespace screen {
namespace {

// splitmix64: tiny, fast and good enough for layout and cosmetic draws.
struct SplitMix64 {
    std::uint64_t state;
    std::uint64_t operator()() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
};

SplitMix64& generator() {
    static SplitMix64 gen{(std::uint64_t(std::random_device{}()) << 32) ^ std::random_device{}()};
    return gen;
}

} // namespace

double UniformRandom::next() {
    // The top 53 bits make an evenly spaced real below 1.
    return double(generator()() >> 11) * 0x1.0p-53;
}

void UniformRandom::seed(std::uint64_t seed) {
    generator().state = seed;
}

} // namespace screen
