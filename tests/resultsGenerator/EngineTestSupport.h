#pragma once
// Shared pieces of the outcome engine tests: a random source whose draws a test can force and
// log, a seeded generator built on it, and helpers to reach a chosen cycle entry.

#include "results/concrete/BaseGameSpin1Results.h"
#include "results/concrete/BaseGameSpin2Results.h"
#include "resultsGenerator/Kelvoro_ResultsGenerator.h"
#include "rng/MultiplyWithCarryRng.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <vector>

namespace enginetest {

using Positions = std::vector<std::uint32_t>;
using Holds = std::vector<bool>;
using WinCycle = Kelvoro_ResultsGenerator::WinCycle;

// Draws from a seeded multiply-with-carry generator, except that values queued with force() are
// returned first, in order. While logging, the bound of every draw is recorded.
class ScriptedRng : public IRng {
public:
    void init(std::uint32_t seed = 0) override { _inner.init(seed); }
    std::uint32_t getRandom(std::uint32_t n) override {
        if (_logging) {
            _bounds.push_back(n);
        }
        if (_forced.empty()) {
            return _inner.getRandom(n);
        }
        const std::uint32_t value = _forced.front();
        _forced.pop_front();
        return value;
    }
    std::uint32_t getRandomInRange(std::uint32_t lo, std::uint32_t hi) override {
        return getRandom(hi - lo) + lo;
    }
    bool getRandomBoolean() override { return getRandom(2) == 0; }

    void force(std::initializer_list<std::uint32_t> values) {
        _forced.insert(_forced.end(), values.begin(), values.end());
    }
    std::size_t forcedLeft() const { return _forced.size(); }
    void startLog() {
        _bounds.clear();
        _logging = true;
    }
    const std::vector<std::uint32_t>& bounds() const { return _bounds; }

private:
    MultiplyWithCarryRng _inner;
    std::deque<std::uint32_t> _forced;
    std::vector<std::uint32_t> _bounds;
    bool _logging = false;
};

// A generator on a scripted random source, seeded so that unforced draws repeat.
struct Engine {
    explicit Engine(std::uint32_t seed = 4711) : generator(seed, rng) {}
    ScriptedRng rng;
    Kelvoro_ResultsGenerator generator;

    // Plays base spin 1s until the next one takes entry winType.
    void skipToBaseEntry(std::uint32_t winType) {
        const auto& cycle = generator.winCycle(WinCycle::BASE_GAME);
        while (cycle[(generator.cyclePosition(WinCycle::BASE_GAME) + 1) % cycle.size()] !=
               winType) {
            generator.getBaseGameSpin1Results(Stake::STAKE_BASE_100);
        }
    }
    // Plays top spins until the next one takes entry winType.
    void skipToTopEntry(std::uint32_t winType) {
        const auto& cycle = generator.winCycle(WinCycle::TOP_GAME);
        while (cycle[generator.cyclePosition(WinCycle::TOP_GAME)] != winType) {
            generator.getTopGameSpinResults(Stake::STAKE_TOP_100);
        }
    }
    // The three middle-row symbols at the positions.
    Positions middleRow(const Positions& positions) const {
        Positions middle;
        generator.getSymbolsForWinline1(positions, middle);
        return middle;
    }
};

// A spin-1 record as a screen would hold it.
inline std::shared_ptr<BaseGameSpin1Results>
spin1Record(const Positions& positions, const Holds& holds = {false, false, false},
            std::uint32_t nudges = 0, const Stake& stake = Stake::STAKE_BASE_100) {
    auto record = std::make_shared<BaseGameSpin1Results>();
    record->reelPositions() = positions;
    record->holdsPattern() = holds;
    record->setNumNudges(nudges);
    record->setStake(stake);
    return record;
}

inline std::shared_ptr<BaseGameSpin2Results> spin2Record(const Positions& positions,
                                                         std::uint32_t nudges) {
    auto record = std::make_shared<BaseGameSpin2Results>();
    record->reelPositions() = positions;
    record->setNumNudges(nudges);
    record->setStake(Stake::STAKE_BASE_100);
    return record;
}

// A spin shows a loss: no line win and no bonus trigger.
inline bool isLoss(const ISpinResults& spin) {
    return !spin.hasWinlines() && !spin.hasScatterWin();
}

} // namespace enginetest
