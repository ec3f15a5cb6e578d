#pragma once
// An immutable stake handed to the outcome engine: the prize row it selects, the amount staked and
// whether it is paid from points.

#include <cstdint>
#include <string>

class Stake {
public:
    constexpr Stake(std::uint32_t index, std::uint32_t value, bool fromPoints)
        : _index(index), _value(value), _fromPoints(fromPoints) {}

    // The amount staked, in coins or points.
    constexpr std::uint32_t value() const { return _value; }
    // The row of the prize tables, 0 to 3.
    constexpr std::uint32_t index() const { return _index; }
    // Whether the stake is paid from points (carried and printed; no rule reads it).
    constexpr bool fromPoints() const { return _fromPoints; }

    // Returns "[Stake]:{index:I,value:V,fromPoints:true|false}".
    std::string toString() const;

    constexpr bool operator==(const Stake&) const = default;

    static const Stake STAKE_BASE_50;
    static const Stake STAKE_BASE_100;
    static const Stake STAKE_TOP_100;
    static const Stake STAKE_TOP_200;

private:
    std::uint32_t _index;
    std::uint32_t _value;
    bool _fromPoints;
};

inline constexpr Stake Stake::STAKE_BASE_50{0, 50, false};
inline constexpr Stake Stake::STAKE_BASE_100{1, 100, false};
inline constexpr Stake Stake::STAKE_TOP_100{2, 100, true};
inline constexpr Stake Stake::STAKE_TOP_200{3, 200, true};
