#pragma once
// One winning line, made by the engine with its spin record and owned by it.

#include "results/IWinlineWin.h"

#include <cstdint>
#include <string>
#include <string_view>

class WinlineWin : public IWinlineWin {
public:
    std::uint32_t winlineID() const override { return _winlineID; }
    std::uint32_t amountWon() const override { return _amountWon; }
    std::uint32_t symbol() const override { return _symbol; }
    std::string_view symbolName() const override { return _symbolName; }
    std::uint32_t wintype() const override { return _wintype; }

    // Set their field and return the record itself, so that calls can be chained.
    WinlineWin& setWinlineID(std::uint32_t id) {
        _winlineID = id;
        return *this;
    }
    WinlineWin& setAmountWon(std::uint32_t amount) {
        _amountWon = amount;
        return *this;
    }
    void setSymbol(std::uint32_t symbol) { _symbol = symbol; }
    // The name must outlive the record; the engine passes its static symbol names.
    void setSymbolName(std::string_view name) { _symbolName = name; }
    void setWintype(std::uint32_t wintype) { _wintype = wintype; }

    std::string toString() const override;

private:
    std::uint32_t _winlineID = 0;
    std::uint32_t _amountWon = 0;
    std::uint32_t _symbol = 0;
    std::string_view _symbolName;
    std::uint32_t _wintype = 0;
};
