#pragma once
// The record of a base-game spin 1 or of a nudge after it; carries the hold flags.

#include "results/IBaseGameSpinResults.h"

#include <vector>

class IBaseGameSpin1Results : public virtual IBaseGameSpinResults {
public:
    // The record's own three hold flags, reel 1 to reel 3: true where the engine suggests a hold.
    // The base game overwrites them with the player's holds before it asks for spin 2.
    virtual std::vector<bool>& holdsPattern() = 0;
    virtual const std::vector<bool>& holdsPattern() const = 0;
};
