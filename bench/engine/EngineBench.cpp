// Speed of the outcome engine on one core, every run seeded so the figures repeat.

#include "results/concrete/BaseGameSpin1Results.h"
#include "resultsGenerator/Kelvoro_ResultsGenerator.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

// Every benchmark here starts its generator from this seed, and the generator then runs on through
// the loop. Checksums therefore compare only between runs of the same number of iterations.
constexpr std::uint32_t SEED = 20240601;

// Using the sum keeps the compiler from dropping the calls that feed it. The remainder stays below
// 1000000007, which a double holds exactly, while a full 64-bit sum could lose its low digits.
void reportChecksum(benchmark::State& state, std::uint64_t checksum) {
    benchmark::DoNotOptimize(checksum);
    state.counters["checksum"] = static_cast<double>(checksum % 1000000007u);
}

void BM_GeneratorConstruction(benchmark::State& state) {
    std::uint64_t checksum = 0;
    std::uint32_t seed = SEED;
    // Each iteration builds and destroys a generator with the next seed, so the figure averages
    // over many seeds instead of repeating one start.
    for (auto _ : state) {
        Kelvoro_ResultsGenerator generator(seed++);
        checksum += generator.cyclePosition(Kelvoro_ResultsGenerator::WinCycle::BASE_GAME);
    }
    state.SetItemsProcessed(state.iterations());
    reportChecksum(state, checksum);
}
BENCHMARK(BM_GeneratorConstruction);

void BM_TopGameSpins(benchmark::State& state) {
    // Built before the loop, so construction is not timed and each spin continues from the state
    // the last one left.
    Kelvoro_ResultsGenerator generator(SEED);
    std::uint64_t checksum = 0;
    for (auto _ : state) {
        const auto spin = generator.getTopGameSpinResults(Stake::STAKE_TOP_100);
        checksum += spin->totalWinnings() + spin->reelPositions()[0] + spin->hasScatterWin();
    }
    state.SetItemsProcessed(state.iterations());
    reportChecksum(state, checksum);
}
BENCHMARK(BM_TopGameSpins);

// One base play as the screen runs it: spin 1, a nudge run on reel 1 when nudges are granted,
// then, unless the play has ended, spin 2 with the suggested holds and its own nudge run.
void BM_BaseGamePlays(benchmark::State& state) {
    Kelvoro_ResultsGenerator generator(SEED);
    std::uint64_t checksum = 0;
    for (auto _ : state) {
        auto spin1 = generator.getBaseGameSpin1Results(Stake::STAKE_BASE_100);
        // Each nudge replaces the record with the one returned, and the run stops when the nudges
        // are used up or a win line or scatter win appears. Index 0 is reel 1.
        while (spin1->hasNudges() && !spin1->hasWinlines() && !spin1->hasScatterWin()) {
            spin1 = generator.getBaseGameSpin1NudgedResults(spin1, 0);
        }
        checksum += spin1->totalWinnings() + spin1->reelPositions()[2];
        // A play that ends here still counts as one item, so the rate is plays per second, not
        // spins per second.
        if (spin1->hasWinlines() || spin1->hasScatterWin()) {
            continue;
        }
        auto spin2 = generator.getBaseGameSpin2Results(*spin1);
        while (spin2->hasNudges() && !spin2->hasWinlines() && !spin2->hasScatterWin()) {
            spin2 = generator.getBaseGameSpin2NudgedResults(spin2, 3);
        }
        checksum += spin2->totalWinnings() + spin2->reelPositions()[1] + spin2->hasScatterWin();
    }
    state.SetItemsProcessed(state.iterations());
    reportChecksum(state, checksum);
}
BENCHMARK(BM_BaseGamePlays);

void BM_NudgeCalls(benchmark::State& state) {
    Kelvoro_ResultsGenerator generator(SEED);
    auto start = std::make_shared<BaseGameSpin1Results>();
    start->reelPositions() = {5, 9, 17};
    start->setNumNudges(1000);
    // The conversion to the interface pointer happens once, outside the timed loop. Every call
    // gets this same record and no result is fed back, so the 1000 nudges are not worn down from
    // one iteration to the next.
    const std::shared_ptr<IBaseGameSpin1Results> input = start;
    std::uint64_t checksum = 0;
    std::uint32_t reel = 0;
    for (auto _ : state) {
        const auto nudged = generator.getBaseGameSpin1NudgedResults(input, reel);
        // Cycles the argument through 0, 1, 2, 3 and back to 0, so the four cases weigh equally in
        // the figure.
        reel = reel == 3 ? 0 : reel + 1;
        checksum += nudged->reelPositions()[0] + nudged->numNudges() + nudged->hasHolds();
    }
    state.SetItemsProcessed(state.iterations());
    reportChecksum(state, checksum);
}
BENCHMARK(BM_NudgeCalls);

} // namespace

BENCHMARK_MAIN();
