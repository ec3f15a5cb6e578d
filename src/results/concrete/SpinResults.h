#pragma once
// The fields every spin record shares; the engine fills them through the write properties.

#include "results/ISpinResults.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SpinResults : public virtual ISpinResults {
public:
    std::uint32_t gameId() const override { return _gameId; }
    void setGameId(std::uint32_t id) { _gameId = id; }
    const Stake& stake() const override { return _stake; }
    void setStake(const Stake& stake) { _stake = stake; }
    // The record's own list of positions, which the engine fills.
    const std::vector<std::uint32_t>& reelPositions() const override { return _reelPositions; }
    std::vector<std::uint32_t>& reelPositions() { return _reelPositions; }
    bool hasWinlines() const override { return !_winlineWins.empty(); }
    // The record's own list of line wins, to which the engine appends.
    const std::vector<std::shared_ptr<IWinlineWin>>& winlineWins() const override {
        return _winlineWins;
    }
    std::vector<std::shared_ptr<IWinlineWin>>& winlineWins() { return _winlineWins; }
    std::uint32_t totalWinnings() const override { return _totalWinnings; }
    void setTotalWinnings(std::uint32_t total) { _totalWinnings = total; }
    bool hasScatterWin() const override { return _hasScatterWin; }
    void setHasScatterWin(bool scatter) { _hasScatterWin = scatter; }
    std::uint32_t scatterWinlineID() const override { return _scatterWinlineID; }
    void setScatterWinlineID(std::uint32_t id) { _scatterWinlineID = id; }

protected:
    explicit SpinResults(const Stake& stake = Stake::STAKE_BASE_50) : _stake(stake) {
        _reelPositions.reserve(3); // one allocation for the three reels the engine appends
    }

    // Width of the label column of the spin dumps.
    static constexpr std::size_t LABEL_WIDTH = 18;

    // The class line, "{", and the gameId, stake, fromPoints and reelPositions lines.
    std::string dumpOpening(std::string_view className, bool fromPoints) const;
    // The totalWinnings, hasWinlines and numWinlines lines.
    std::string dumpWinCounts() const;
    // One line per line win, the hasScatterWin and scatterWinline lines, and "}".
    std::string dumpClosing() const;

    std::uint32_t _gameId = 0;
    Stake _stake;
    std::vector<std::uint32_t> _reelPositions;
    std::vector<std::shared_ptr<IWinlineWin>> _winlineWins;
    std::uint32_t _totalWinnings = 0;
    bool _hasScatterWin = false;
    std::uint32_t _scatterWinlineID = 0;
};
