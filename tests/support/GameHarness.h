#pragma once
// The real Game on a headless stage (see Headless), with its screens' loaders set to build one
// asset per frame so that every load completes at the same virtual time in every run.

#include "Game.h"
#include "support/Headless.h"

#include <memory>

namespace harness {

class GameHarness : public Headless {
public:
    explicit GameHarness(Options options = {});
    ~GameHarness() override;

    Game& game() { return *game_; }
    screen::MainScreen& base() { return *game_->screenWelcome; }
    screen::InGame& top() { return *game_->screenInGame; }

    // Advances frame by frame until both game screens have loaded their assets.
    void finishLoading();

private:
    std::shared_ptr<Game> game_;
};

} // namespace harness
