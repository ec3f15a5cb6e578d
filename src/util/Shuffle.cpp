/*
 * Swaps each place, last to second, with a strictly earlier one drawn at random.
 */
#include "util/Shuffle.h"

#include <utility>

void Shuffle::sattoloShuffle(std::vector<std::uint32_t>& v, IRng& rng) {
    auto i = static_cast<std::uint32_t>(v.size());
    while (i > 1) {
        --i;
        const std::uint32_t j = rng.getRandom(i);
        std::swap(v[i], v[j]);
    }
}
