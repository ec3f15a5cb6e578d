#pragma once
// Random single-cycle orders for the win cycles.

#include "rng/RNG.h"

#include <cstdint>
#include <vector>

class Shuffle {
public:
    // Puts v in place into a random order that is one cycle through all its places (Sattolo's
    // algorithm), so no entry keeps its place; takes v.size() - 1 draws (none for 0 or 1 entries).
    static void sattoloShuffle(std::vector<std::uint32_t>& v, IRng& rng = RNG());
};
