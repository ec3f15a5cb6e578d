#pragma once
// The prize of one base-game bonus game.

#include "results/IBaseGameBonusResults.h"
#include "results/concrete/BonusResults.h"
#include "results/concrete/Pooled.h"

#include <string>

class BaseGameBonusResults : public BonusResults,
                             public IBaseGameBonusResults,
                             public Pooled<BaseGameBonusResults> {
public:
    void dispose() final { poolSelf(); }
    // Returns the dump "[BaseGameBonusResults]".
    std::string toString() const override { return dump("BaseGameBonusResults"); }
};
