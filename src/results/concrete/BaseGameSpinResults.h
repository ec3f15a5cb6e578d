#pragma once
// The fields of the base game's spin records: nudges, state and hold flags.

#include "results/IBaseGameSpinResults.h"
#include "results/concrete/SpinResults.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class BaseGameSpinResults : public SpinResults, public virtual IBaseGameSpinResults {
public:
    // How a record was made.
    static constexpr std::uint32_t STATE_INITIAL = 0;    // spin 1 or spin 2
    static constexpr std::uint32_t STATE_AUTONUDGED = 1; // nudges spent automatically
    static constexpr std::uint32_t STATE_NUDGED = 2;     // one nudge of a chosen reel

    std::uint32_t numNudges() const final { return _numNudges; }
    void setNumNudges(std::uint32_t nudges) { _numNudges = nudges; }
    bool hasNudges() const final { return _numNudges > 0; }
    // Carried for completeness; no operation sets it, so it stays false.
    bool fromPoints() const { return _fromPoints; }
    void setFromPoints(bool fromPoints) { _fromPoints = fromPoints; }
    // The record's own hold flags: three on a spin-1 record, none on a spin-2 record.
    std::vector<bool>& holdsPattern() { return _holdsPattern; }
    const std::vector<bool>& holdsPattern() const { return _holdsPattern; }
    std::uint32_t state() const final { return _state; }
    void setState(std::uint32_t state) { _state = state; }
    bool hasHolds() const final;

protected:
    BaseGameSpinResults() = default;

    // The whole dump; the hold flags appear as "autoholds:" when withHolds is set.
    std::string dump(std::string_view className, bool withHolds) const;

    std::uint32_t _numNudges = 0;
    bool _fromPoints = false;
    std::vector<bool> _holdsPattern;
    std::uint32_t _state = STATE_INITIAL;
};
