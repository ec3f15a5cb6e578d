/*
 * Stores the values of a bonus record behind the read-only interface, with setters for whoever
 * fills it in. Leaf classes add pooling and pass their own name to the shared dump.
 */
#pragma once
// The fields every bonus record shares.

#include "results/IBonusResults.h"

#include <cstdint>
#include <string>
#include <string_view>

class BonusResults : public virtual IBonusResults {
public:
    std::uint32_t gameId() const override { return _gameId; }
    void setGameId(std::uint32_t id) { _gameId = id; }
    const Stake& stake() const override { return _stake; }
    void setStake(const Stake& stake) { _stake = stake; }
    std::uint32_t prizeValue() const override { return _prizeValue; }
    void setPrizeValue(std::uint32_t value) { _prizeValue = value; }
    std::uint32_t prizeIndex() const override { return _prizeIndex; }
    void setPrizeIndex(std::uint32_t index) { _prizeIndex = index; }

protected:
    // A record made without arguments starts with this stake, so the real one must be set
    // afterwards.
    explicit BonusResults(const Stake& stake = Stake::STAKE_BASE_50) : _stake(stake) {}

    // The dump: class line, "{", the gameId, stake and prizeValue lines and "}".
    std::string dump(std::string_view className) const;

    std::uint32_t _gameId = 0;
    Stake _stake;
    std::uint32_t _prizeValue = 0;
    // Not part of the dump, which shows only the prize value.
    std::uint32_t _prizeIndex = 0;
};
