#pragma once
// The record of a base-game spin 2, or of a nudge after it.

#include "results/IBaseGameSpin2Results.h"
#include "results/concrete/BaseGameSpinResults.h"
#include "results/concrete/Pooled.h"

#include <string>

class BaseGameSpin2Results : public BaseGameSpinResults,
                             public IBaseGameSpin2Results,
                             public Pooled<BaseGameSpin2Results> {
public:
    void dispose() final { poolSelf(); }
    // Returns the dump "[BaseGameSpin2Results]".
    std::string toString() const override { return dump("BaseGameSpin2Results", false); }
};
