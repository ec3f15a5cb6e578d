#pragma once
// The one random generator shared by the whole outcome engine.

#include "rng/IRng.h"

// Returns the engine-wide generator, a MultiplyWithCarryRng created on first use with both halves
// at 1; the results generator seeds it when it is built.
IRng& RNG();
