#pragma once
// What every bonus record offers: the prize that the bonus game reveals.

#include "resultsGenerator/Stake.h"

#include <cstdint>
#include <string>

class IBonusResults {
public:
    virtual ~IBonusResults() = default;

    // The id of the spin that showed the bonus trigger.
    virtual std::uint32_t gameId() const = 0;
    // The stake of the request.
    virtual const Stake& stake() const = 0;
    // The prize, from the stake's row of the bonus prize table (0 outside the row).
    virtual std::uint32_t prizeValue() const = 0;
    // The prize index drawn from the bonus cycle.
    virtual std::uint32_t prizeIndex() const = 0;
    // Puts the record into its class's pool; the caller must not use it afterwards.
    virtual void dispose() = 0;
    // Returns the multi-line debug dump, opening with the class name in brackets.
    virtual std::string toString() const = 0;
};
