/*
 * Puts the game on a headless stage and runs frames until its screens have loaded.
 */
#include "support/GameHarness.h"

#include "platform/assets/AssetLoader.h"
#include "platform/time/Clock.h"

#include <stdexcept>

namespace harness {

GameHarness::GameHarness(Options options) : Headless(std::move(options)) {
    game_ = std::make_shared<Game>();
    stage().addChild(game_);
    base().assets->setSliceBudgetMs(0);
    top().assets->setSliceBudgetMs(0);
}

GameHarness::~GameHarness() {
    // Both steps run before the Headless base is torn down, and the clock is reset while the game
    // still exists.
    platform::Clock::main().reset();
    game_.reset();
}

void GameHarness::finishLoading() {
    // A bound on the frames turns a load that never ends into an exception instead of a hang.
    constexpr int kMaxFrames = 10'000;
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        if (base().assets->finished() && top().assets->finished()) {
            return;
        }
        advance(platform::Clock::main().frameMs());
    }
    throw std::runtime_error("the game screens did not finish loading");
}

} // namespace harness
