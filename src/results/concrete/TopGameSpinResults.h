#pragma once
// The record of one top-game spin.

#include "results/ITopGameSpinResults.h"
#include "results/concrete/Pooled.h"
#include "results/concrete/SpinResults.h"

#include <string>

class TopGameSpinResults : public SpinResults,
                           public ITopGameSpinResults,
                           public Pooled<TopGameSpinResults> {
public:
    TopGameSpinResults() : SpinResults(Stake::STAKE_TOP_100) {}

    void dispose() final { poolSelf(); }
    // Returns the dump "[TopGameSpinResults]"; the top game always plays from points.
    std::string toString() const override {
        return dumpOpening("TopGameSpinResults", true) + dumpWinCounts() + dumpClosing();
    }
};
