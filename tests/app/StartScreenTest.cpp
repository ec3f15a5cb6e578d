// What a player sees first: the start screen rendered headless, and the app's own window
// events reaching the screens.
#include "support/GameHarness.h"

#include "platform/app/App.h"
#include "platform/assets/AssetLoader.h"
#include "platform/store/Store.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::uint32_t pixelAt(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    std::uint32_t p = 0;
    std::memcpy(&p, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    return p;
}

TEST(StartScreen, RendersANonBlankPicture) {
    harness::GameHarness h;
    h.advance(3000);
    SDL_Surface* surface = h.render();
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->w, 1366);
    ASSERT_EQ(surface->h, 930);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < surface->h; y += 5) {
        for (int x = 0; x < surface->w; x += 5) {
            colours.insert(pixelAt(surface, x, y));
        }
    }
    EXPECT_GT(colours.size(), 2u);
    // The logo stands out of the faint backdrop at its place above the centre.
    const auto& logo = *h.game().wtvg1;
    EXPECT_NE(pixelAt(surface, int(logo.x() + logo.width() / 2), int(logo.y() + logo.height() / 2)),
              pixelAt(surface, 5, 925));
    EXPECT_TRUE(h.savePng("start_screen.png"));
}

TEST(AppWindow, LosingFocusSavesThroughTheScreens) {
    harness::Headless environment; // clock, audio and a store folder of its own
    platform::App app({"Tarvelin", 1366, 930, false});
    auto game = std::make_shared<Game>();
    app.stage().addChild(game);
    game->screenWelcome->assets->setSliceBudgetMs(0);
    game->screenInGame->assets->setSliceBudgetMs(0);
    while (!game->screenWelcome->assets->finished() || !game->screenInGame->assets->finished()) {
        platform::Clock::main().advance(platform::Clock::main().frameMs());
    }
    game->screenWelcome->credits = 77;

    SDL_Event focusLost{};
    focusLost.type = SDL_WINDOWEVENT;
    focusLost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    app.handleEvent(focusLost);
    EXPECT_EQ(platform::Store::open("tarvelinapp")->get("credits"), 77);
    platform::Clock::main().reset();
}

} // namespace
