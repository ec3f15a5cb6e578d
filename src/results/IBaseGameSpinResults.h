#pragma once
// What the base game's spin records add: nudges, how the record was made and suggested holds.

#include "results/ISpinResults.h"

#include <cstdint>

class IBaseGameSpinResults : public virtual ISpinResults {
public:
    // Nudges the player still has; 0 for none.
    virtual std::uint32_t numNudges() const = 0;
    // True when numNudges is above 0.
    virtual bool hasNudges() const = 0;
    // 0 spin 1 or spin 2, 1 nudges spent automatically, 2 one nudge of a chosen reel.
    virtual std::uint32_t state() const = 0;
    // True when the hold flags hold at least three entries and one of the first three is true.
    virtual bool hasHolds() const = 0;
};
