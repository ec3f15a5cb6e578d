#pragma once
// One entry of the win test: the symbol patterns that reels 1, 2 and 3 must meet for a win type.
// Used only by the results generator.

#include <cstdint>
#include <string>
#include <string_view>

class WinPattern {
public:
    constexpr WinPattern(std::uint32_t pattern1, std::uint32_t pattern2, std::uint32_t pattern3,
                         std::uint32_t winType, std::string_view winTypeName)
        : _pattern1(pattern1), _pattern2(pattern2), _pattern3(pattern3), _winType(winType),
          _winTypeName(winTypeName) {}

    constexpr std::uint32_t pat1() const { return _pattern1; }
    constexpr std::uint32_t pat2() const { return _pattern2; }
    constexpr std::uint32_t pat3() const { return _pattern3; }
    constexpr std::uint32_t winType() const { return _winType; }
    constexpr std::string_view name() const { return _winTypeName; }

    // True when each symbol pattern shares a bit with its reel's pattern.
    constexpr bool matches(std::uint32_t p1, std::uint32_t p2, std::uint32_t p3) const {
        return (p1 & _pattern1) != 0 && (p2 & _pattern2) != 0 && (p3 & _pattern3) != 0;
    }

    // Returns the eight-line dump "WinPattern:" ... "}", the patterns in base 2.
    std::string toString() const;

private:
    std::uint32_t _pattern1;
    std::uint32_t _pattern2;
    std::uint32_t _pattern3;
    std::uint32_t _winType;
    std::string_view _winTypeName;
};
