#pragma once
// The outcome engine as the screens see it. Every request returns a new record that the caller
// owns; a nudge request on a record with no nudges left returns that very record.

#include "results/IBaseGameBonusResults.h"
#include "results/IBaseGameSpin1Results.h"
#include "results/IBaseGameSpin2Results.h"
#include "results/ITopGameBonusResults.h"
#include "results/ITopGameSpinResults.h"
#include "resultsGenerator/Stake.h"

#include <cstdint>
#include <memory>
#include <vector>

class IKelvoroResultsGenerator {
public:
    virtual ~IKelvoroResultsGenerator() = default;

    // Stores the debug flag; no result depends on it.
    virtual void setDebug(bool debug) = 0;
    // Returns the debug flag.
    virtual bool debug() const = 0;

    // Base-game spin 1: takes the next base cycle entry and returns where the reels stop, the win,
    // the nudges granted and the holds suggested (three flags).
    virtual std::shared_ptr<IBaseGameSpin1Results> getBaseGameSpin1Results(const Stake& stake) = 0;
    // Spends all nudges of a spin-1 record at once; returns the input itself when it has none.
    virtual std::shared_ptr<IBaseGameSpin1Results>
    getBaseGameSpin1AutonudgedResults(const std::shared_ptr<IBaseGameSpin1Results>& spin1) = 0;
    // Moves one reel of a spin-1 record back one position (reel argument 0, 1 or 3 for reels 1, 2
    // and 3) and re-evaluates; returns the input itself when it has no nudges left.
    virtual std::shared_ptr<IBaseGameSpin1Results>
    getBaseGameSpin1NudgedResults(const std::shared_ptr<IBaseGameSpin1Results>& spin1,
                                  std::uint32_t reel) = 0;
    // Base-game spin 2 from the spin-1 record and the hold flags the player wrote into it; the
    // held reels stay where they are.
    virtual std::shared_ptr<IBaseGameSpin2Results>
    getBaseGameSpin2Results(const IBaseGameSpin1Results& spin1) = 0;
    // Spends all nudges of a spin-2 record at once; returns the input itself when it has none.
    virtual std::shared_ptr<IBaseGameSpin2Results>
    getBaseGameSpin2AutonudgedResults(const std::shared_ptr<IBaseGameSpin2Results>& spin2) = 0;
    // One nudge of a spin-2 record, as for spin 1; returns the input itself when it has none.
    virtual std::shared_ptr<IBaseGameSpin2Results>
    getBaseGameSpin2NudgedResults(const std::shared_ptr<IBaseGameSpin2Results>& spin2,
                                  std::uint32_t reel) = 0;
    // One top-game spin on all 27 lines: takes the next top cycle entry.
    virtual std::shared_ptr<ITopGameSpinResults> getTopGameSpinResults(const Stake& stake) = 0;
    // The prize of a base-game bonus: the low cycle for a stake of value 50, else the high one.
    virtual std::shared_ptr<IBaseGameBonusResults> getBaseGameBonusResults(const Stake& stake) = 0;
    // The prize of a top-game bonus, from the top bonus cycle.
    virtual std::shared_ptr<ITopGameBonusResults> getTopGameBonusResults(const Stake& stake) = 0;
    // Fills rows with the rows (0 top, 1 middle, 2 bottom) of line id on reels 1 to 3; leaves it
    // empty for an id outside 1 to 27. Returns rows.
    virtual std::vector<std::uint32_t>&
    getWinlineOffsetsFromId(std::uint32_t id, std::vector<std::uint32_t>& rows) = 0;
    // The same into a new list.
    std::vector<std::uint32_t> getWinlineOffsetsFromId(std::uint32_t id) {
        std::vector<std::uint32_t> rows;
        getWinlineOffsetsFromId(id, rows);
        return rows;
    }
};
