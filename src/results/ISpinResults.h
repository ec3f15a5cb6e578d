#pragma once
// What every spin record offers: where the reels stop and what they show.

#include "results/IWinlineWin.h"
#include "resultsGenerator/Stake.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ISpinResults {
public:
    virtual ~ISpinResults() = default;

    // The game id: new on base spin 1 and on a top spin, kept by spin 2 and by nudges.
    virtual std::uint32_t gameId() const = 0;
    // The stake of the request.
    virtual const Stake& stake() const = 0;
    // Three reel positions, reel 1 to reel 3, each 0 to 23 (position p shows strip p, p+1, p+2).
    virtual const std::vector<std::uint32_t>& reelPositions() const = 0;
    // True when winlineWins is not empty.
    virtual bool hasWinlines() const = 0;
    // One entry per winning line, in ascending line id; in the base game at most line 14.
    virtual const std::vector<std::shared_ptr<IWinlineWin>>& winlineWins() const = 0;
    // The sum of amountWon over winlineWins.
    virtual std::uint32_t totalWinnings() const = 0;
    // True when the bonus symbol shows on each reel: the bonus game is due.
    virtual bool hasScatterWin() const = 0;
    // Always 0.
    virtual std::uint32_t scatterWinlineID() const = 0;
    // Puts the record into its class's pool; the caller must not use it afterwards.
    virtual void dispose() = 0;
    // Returns the multi-line debug dump, opening with the class name in brackets.
    virtual std::string toString() const = 0;
};
