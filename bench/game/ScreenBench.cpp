// Frames of the real screens on the headless harness, drawn through a hidden window by the OpenGL
// and by the software render driver, each frame waited for: the base game at rest, the base game
// spinning, and the top game spinning and showing its winning lines. One iteration is one frame:
// 1/60 s of the game's clock (the screens' own work) and the frame drawn and presented.

#include "results/concrete/TopGameSpinResults.h"
#include "results/concrete/WinlineWin.h"
#include "resultsGenerator/BLACKBOX.h"
#include "screen/InGameLines.h"
#include "screen/block.h"
#include "screen/setimages.h"
#include "screenchange/NavigationEvent.h"
#include "support/FrameWindow.h"
#include "support/GameHarness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using benchsupport::FrameWindow;

constexpr double kFrameMs = 1000.0 / 60.0;
// A top-game spin and the first part of the show of its lines: the frames that one run times.
constexpr int kTopCycleFrames = 6 * 60;

bool turning(const screen::block& matrix) {
    const auto& reels = matrix.wheels();
    return std::any_of(reels.begin(), reels.end(),
                       [](const auto& reel) { return reel->state != screen::setimages::_STABLE_; });
}

// The base game ready to play: the logo has run, the assets are in and the start picture gone.
void settleBase(harness::GameHarness& h) {
    h.finishLoading();
    h.advance(2000 + kFrameMs);
}

// A seed whose first base-game play stays on the base game: a spin 1 with no win, trigger,
// nudge or suggested hold, then a spin 2 of all three reels with none of those either.
std::uint32_t quietPlaySeed() {
    for (std::uint32_t seed = 1;; ++seed) {
        auto& engine = resetBLACKBOX(seed);
        const auto first = engine.getBaseGameSpin1Results(Stake::STAKE_BASE_100);
        if (first->hasWinlines() || first->hasScatterWin() || first->numNudges() > 0 ||
            first->hasHolds())
            continue;
        const auto second = engine.getBaseGameSpin2Results(*first);
        if (!second->hasWinlines() && !second->hasScatterWin() && second->numNudges() == 0)
            return seed;
    }
}

// Touches the button until the reels turn (the clock moves meanwhile); false when they never do.
bool spinReels(harness::GameHarness& h, const platform::Button& button,
               const screen::block& matrix) {
    for (int frame = 0; frame < 600; ++frame) {
        if (frame % 30 == 0)
            h.tap(button);
        h.advance(kFrameMs);
        if (turning(matrix))
            return true;
    }
    return false;
}

// A top-game record with five lines of animated symbols won.
std::shared_ptr<ITopGameSpinResults> winningSpin(const Stake& stake) {
    static constexpr std::pair<std::string_view, std::string_view> kWins[] = {
        {"345", "lemon"}, {"042", "cherry"}, {"012", "bell"}, {"648", "grape"}, {"678", "plum"}};
    auto spin = std::make_shared<TopGameSpinResults>();
    spin->setStake(stake);
    spin->reelPositions() = {3, 10, 17};
    for (const auto& [code, symbol] : kWins) {
        auto win = std::make_shared<WinlineWin>();
        win->setWinlineID(std::uint32_t(screen::ingame::lineIndex(code) + 1)).setAmountWon(100);
        win->setSymbolName(symbol);
        spin->winlineWins().push_back(win);
    }
    std::sort(spin->winlineWins().begin(), spin->winlineWins().end(),
              [](const auto& a, const auto& b) { return a->winlineID() < b->winlineID(); });
    spin->setTotalWinnings(500);
    return spin;
}

void saveIfAsked(FrameWindow& window, platform::Stage& stage, const char* scene) {
    if (const char* folder = std::getenv("GAME_BENCH_PNG_DIR"))
        window.savePng(stage, std::string(folder) + "/" + scene + ".png");
}

// The base game with nothing moving; `asTheAppRuns` leaves unchanged frames undrawn.
void baseIdle(benchmark::State& state, const char* driver, bool asTheAppRuns) {
    harness::GameHarness h;
    settleBase(h);
    auto window = FrameWindow::open(driver, 1366, 930, state);
    if (!window)
        return;
    window->drawFrame(h.stage()); // the pictures' first upload
    int drawn = 0;
    for (auto _ : state) {
        h.advance(kFrameMs);
        if (!asTheAppRuns) {
            window->drawFrame(h.stage());
            window->count();
        } else if (window->drawChangedFrame(h.stage())) {
            ++drawn;
        }
    }
    if (asTheAppRuns)
        state.counters["drawn"] = benchmark::Counter(drawn, benchmark::Counter::kAvgIterations);
    window->report(state);
    saveIfAsked(*window, h.stage(), "base-idle");
}

void BM_BaseIdle(benchmark::State& state, const char* driver) {
    baseIdle(state, driver, false);
}

void BM_BaseIdleAsTheAppRuns(benchmark::State& state, const char* driver) {
    baseIdle(state, driver, true);
}

// Base-game plays of spin 1 and spin 2; only the frames while the reels turn are timed.
void BM_BaseSpinning(benchmark::State& state, const char* driver) {
    const std::uint32_t seed = quietPlaySeed();
    harness::GameHarness h;
    settleBase(h);
    h.base().l = 500'000; // coins for every play, below the record so that no record button shows
    h.base().highs = 999'999;
    auto window = FrameWindow::open(driver, 1366, 930, state);
    if (!window)
        return;
    window->drawFrame(h.stage());
    const auto& matrix = *h.base().wheelmatrix;
    bool firstSpin = true;
    for (auto _ : state) {
        if (!turning(matrix)) {
            state.PauseTiming();
            if (firstSpin)
                resetBLACKBOX(seed);
            if (!spinReels(h, *h.base().spin_btn, matrix)) {
                state.SkipWithError("the base game's reels did not turn");
                break;
            }
            firstSpin = !firstSpin;
            state.ResumeTiming();
        }
        h.advance(kFrameMs);
        window->drawFrame(h.stage());
        window->count();
    }
    window->report(state);
    saveIfAsked(*window, h.stage(), "base-spinning");
}

// Top-game spins of five winning lines, each followed by the show of its lines.
void BM_TopSpinAndWinShow(benchmark::State& state, const char* driver) {
    harness::GameHarness h;
    h.finishLoading();
    h.top().outcomes.spin = winningSpin;
    h.base().credits = 5000;
    screenchange::NavigationEvent::send(h.base(), "play2");
    h.advance(500 + 2 * kFrameMs);
    auto window = FrameWindow::open(driver, 1366, 930, state);
    if (!window)
        return;
    window->drawFrame(h.stage());
    if (!spinReels(h, *h.top().spin_btn, *h.top().wheelmatrix)) {
        state.SkipWithError("the top game's reels did not turn");
        return;
    }
    for (auto _ : state) {
        h.advance(kFrameMs);
        window->drawFrame(h.stage());
        window->count();
    }
    window->report(state);
    saveIfAsked(*window, h.stage(), "top-win-show");
}

using benchsupport::registerPerDriver;
const int kRegistered =
    registerPerDriver("BM_BaseIdle", BM_BaseIdle) +
    registerPerDriver("BM_BaseIdleAsTheAppRuns", BM_BaseIdleAsTheAppRuns) +
    registerPerDriver("BM_BaseSpinning", BM_BaseSpinning) +
    registerPerDriver("BM_TopSpinAndWinShow", BM_TopSpinAndWinShow, kTopCycleFrames);

} // namespace
