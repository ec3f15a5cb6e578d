#pragma once
// The prize of one top-game bonus game.

#include "results/ITopGameBonusResults.h"
#include "results/concrete/BonusResults.h"
#include "results/concrete/Pooled.h"

#include <string>

class TopGameBonusResults : public BonusResults,
                            public ITopGameBonusResults,
                            public Pooled<TopGameBonusResults> {
public:
    TopGameBonusResults() : BonusResults(Stake::STAKE_TOP_100) {}

    void dispose() final { poolSelf(); }
    // Returns the dump "[TopGameBonusResults]".
    std::string toString() const override { return dump("TopGameBonusResults"); }
};
