#pragma once
// The one outcome generator of the run, shared by both game screens.
//
//   BLACKBOX().getTopGameSpinResults(Stake::STAKE_TOP_100);   // first use seeds from the clock
//   resetBLACKBOX(1234);   // tests: rebuild it with a fixed seed, so every result repeats
//
// resetBLACKBOX rebuilds the generator in place: references taken from BLACKBOX() stay valid and
// see the new generator.

#include "resultsGenerator/IKelvoroResultsGenerator.h"

#include <cstdint>

// Returns the shared generator, building it with seed 0 (the clock) on first use.
IKelvoroResultsGenerator& BLACKBOX();
// Rebuilds the shared generator with the given seed (0 = the clock) and returns it.
IKelvoroResultsGenerator& resetBLACKBOX(std::uint32_t seed);
