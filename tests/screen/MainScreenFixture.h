#pragma once
// The real game on the headless harness, ready on its base game screen: the logo has played,
// the assets have loaded and the start picture has gone. Tests touch the screen's controls as a
// player would, move the virtual clock, and arrange the outcome engine by looking for a seed
// whose first results are the ones a test needs.

#include "platform/audio/Audio.h"
#include "platform/store/Store.h"
#include "resultsGenerator/BLACKBOX.h"
#include "screen/MainScreen.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace basegame {

using Action = screen::MainScreen::SpinAction;
using End = screen::MainScreen::EndHandler;
using Spin1 = std::shared_ptr<IBaseGameSpin1Results>;
using Spin2 = std::shared_ptr<IBaseGameSpin2Results>;

inline constexpr double kFrameMs = 1000.0 / 60.0;
// Long enough for any spin to stop and its end to run.
inline constexpr double kSpinMs = 3000;

// True when the engine's results from a fresh reset are the ones wanted.
using Outcome = std::function<bool(IKelvoroResultsGenerator&)>;

// Empties `folder` and leaves in it a store "tarvelinapp" holding those counters, for a game
// started on that folder to restore.
inline void writeStore(const std::filesystem::path& folder, std::int64_t points, std::int64_t coins,
                       std::int64_t record) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    setenv("TARVELIN_STORE_DIR", folder.c_str(), 1);
    platform::Store::closeAll();
    {
        auto store = platform::Store::open("tarvelinapp");
        store->set("credits", points);
        store->set("l", coins);
        store->set("highs", record);
        store->flush();
    }
    platform::Store::closeAll();
}

// The counters and `age` as the next start would find them: the store read afresh from its
// folder, once `inUse` (the store of a game still running, if any) has finished writing.
inline std::map<std::string, std::int64_t> nextStart(platform::Store* inUse = nullptr) {
    if (inUse) {
        inUse->waitUntilSynced();
    }
    platform::Store::closeAll();
    const auto store = platform::Store::open("tarvelinapp");
    std::map<std::string, std::int64_t> values;
    for (const char* key : {"age", "credits", "l", "highs"}) {
        if (const auto value = store->get(key)) {
            values[key] = *value;
        }
    }
    return values;
}

// The first seed from which the engine gives the wanted results.
inline std::uint32_t seedFor(const Outcome& wanted, std::uint32_t from = 1) {
    constexpr std::uint32_t kTries = 50000;
    for (std::uint32_t seed = from; seed < from + kTries; ++seed) {
        if (wanted(resetBLACKBOX(seed))) {
            return seed;
        }
    }
    ADD_FAILURE() << "no seed gives the wanted outcome";
    return from;
}

// A spin-1 record that leaves the holds to the player: no win, no trigger, no nudges.
inline bool holdsPhase(const IBaseGameSpin1Results& r) {
    return !r.hasWinlines() && !r.hasScatterWin() && r.numNudges() == 0;
}

// Spin 1 at `stake`, which `first` must accept; then, when `second` is given, spin 2 with the
// holds `held` written in, which `second` must accept.
inline Outcome play(Stake stake, std::function<bool(const IBaseGameSpin1Results&)> first,
                    std::vector<bool> held = {},
                    std::function<bool(const IBaseGameSpin2Results&)> second = {}) {
    return [=](IKelvoroResultsGenerator& engine) {
        auto r1 = engine.getBaseGameSpin1Results(stake);
        if (!first(*r1)) {
            return false;
        }
        if (!second) {
            return true;
        }
        if (!held.empty()) {
            r1->holdsPattern() = held;
        }
        return second(*engine.getBaseGameSpin2Results(*r1));
    };
}

class BaseGameTest : public ::testing::Test {
protected:
    void SetUp() override { start(); }

    // Builds the game and waits until its base screen is ready to play.
    void start(harness::Options options = {}) {
        h.reset();
        h = std::make_unique<harness::GameHarness>(std::move(options));
        h->finishLoading();
        h->advance(2000 + kFrameMs);
    }

    screen::MainScreen& s() { return h->base(); }
    void tap(const platform::DisplayObject& control) { h->tap(control); }
    void advance(double ms) { h->advance(ms); }
    double now() const { return h->now(); }

    // Sets the engine to the first seed whose results are the wanted ones.
    void arrange(const Outcome& wanted) { resetBLACKBOX(seedFor(wanted)); }

    // Plays spin 1 into the holds phase with no hold suggested, with `points` to stake from.
    void toHoldsPhase(std::int32_t points = 1000) {
        arrange(play(Stake::STAKE_BASE_100, [](const IBaseGameSpin1Results& r) {
            return holdsPhase(r) && !r.hasHolds();
        }));
        s().credits = points;
        tap(*s().spin_btn);
        untilStopped();
        advance(10);
    }
    // The hold button over reel 0, 1 or 2.
    platform::Button& holdButton(std::size_t reel) {
        return *std::array{s().teni1, s().teni2, s().teni3}[reel];
    }

    // Touches spin and waits until the reels have stopped and the end of the spin has run.
    void spinAndWait() {
        tap(*s().spin_btn);
        advance(kSpinMs);
    }

    // Moves on frame by frame until no reel turns (at most `limitMs`); returns the time taken.
    double untilStopped(double limitMs = 5000) {
        const double from = now();
        advance(kFrameMs);
        while (reelsTurning() && now() - from < limitMs) {
            advance(kFrameMs);
        }
        return now() - from;
    }

    // Lets the bonus screen that is open run to its end and hand back; returns the time it took.
    double finishBonus() {
        const auto& bonus = *h->game().screenBonusGame;
        const double from = now();
        while (bonus.visible() && now() - from < 120'000) {
            advance(100);
        }
        EXPECT_FALSE(bonus.visible()) << "the bonus did not end";
        return now() - from;
    }

    // The sounds played from virtual time `since` on, oldest first.
    std::vector<platform::SoundLogEntry> soundsSince(double since) const {
        std::vector<platform::SoundLogEntry> played;
        for (const auto& entry : h->sounds()) {
            if (entry.atMs >= since) {
                played.push_back(entry);
            }
        }
        return played;
    }
    // The keys of soundsSince.
    std::vector<std::string> keysSince(double since) const {
        std::vector<std::string> keys;
        for (const auto& entry : soundsSince(since)) {
            keys.push_back(entry.key);
        }
        return keys;
    }

    // True while any reel of the matrix turns.
    bool reelsTurning() {
        for (const auto& reel : s().wheelmatrix->wheels()) {
            if (reel->state != screen::setimages::_STABLE_) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<harness::GameHarness> h;
};

} // namespace basegame
