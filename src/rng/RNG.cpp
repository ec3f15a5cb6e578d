/*
 * Keeps the generator in a function-local static, so its state carries over between callers.
 */
#include "rng/RNG.h"

#include "rng/MultiplyWithCarryRng.h"

IRng& RNG() {
    static MultiplyWithCarryRng shared;
    return shared;
}
