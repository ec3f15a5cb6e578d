#pragma once
// One winning line of a spin record.

#include <cstdint>
#include <string>
#include <string_view>

class IWinlineWin {
public:
    virtual ~IWinlineWin() = default;

    // The line id, 1 to 27 (1 + 9 r1 + 3 r2 + r3 for rows r1, r2, r3 on reels 1 to 3).
    virtual std::uint32_t winlineID() const = 0;
    // The line's prize at the stake's row.
    virtual std::uint32_t amountWon() const = 0;
    // The id of the line's symbol, 1 to 12.
    virtual std::uint32_t symbol() const = 0;
    // The symbol's name, "cherry" to "seven".
    virtual std::string_view symbolName() const = 0;
    // The win type, 1 to 12 (never 6: three bonus symbols are no line win).
    virtual std::uint32_t wintype() const = 0;
    // Returns the one-line debug text "WinlineWin:{ID:..,amountWon:..,sym:name(id),wintype:..}".
    virtual std::string toString() const = 0;
};
