#pragma once
// The record of a base-game spin 1, or of a nudge after it; its three hold flags are the one field
// a screen writes.

#include "results/IBaseGameSpin1Results.h"
#include "results/concrete/BaseGameSpinResults.h"
#include "results/concrete/Pooled.h"

#include <string>
#include <vector>

class BaseGameSpin1Results : public BaseGameSpinResults,
                             public IBaseGameSpin1Results,
                             public Pooled<BaseGameSpin1Results> {
public:
    std::vector<bool>& holdsPattern() override { return _holdsPattern; }
    const std::vector<bool>& holdsPattern() const override { return _holdsPattern; }
    void dispose() override { poolSelf(); }
    // Returns the dump "[BaseGameSpin1Results]" with the hold flags as "autoholds:".
    std::string toString() const override { return dump("BaseGameSpin1Results", true); }
};
