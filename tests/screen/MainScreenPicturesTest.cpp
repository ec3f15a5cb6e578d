// Pictures of the base game screen for a person to look at: the idle scene, a win, the holds
// and game over, written next to the test program; each is checked for what must show.
#include "MainScreenFixture.h"

#include <SDL.h>

#include <cstring>

namespace {

using namespace basegame;

std::uint32_t pixelAt(SDL_Surface* surface, int x, int y) {
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    return pixel;
}

// Average brightness of the stage, 0 to 255.
double brightness(SDL_Surface* surface) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < surface->h; y += 7) {
        for (int x = 0; x < surface->w; x += 7) {
            std::uint8_t r = 0, g = 0, b = 0;
            SDL_GetRGB(pixelAt(surface, x, y), surface->format, &r, &g, &b);
            sum += (r + g + b) / 3.0;
            ++count;
        }
    }
    return sum / count;
}

class Pictures : public BaseGameTest {
protected:
    double save(const std::string& name) {
        EXPECT_TRUE(h->savePng("basegame_" + name + ".png"));
        return brightness(h->render());
    }
};

TEST_F(Pictures, IdleWinHoldsAndGameOver) {
    const double idle = save("idle");

    arrange(play(Stake::STAKE_BASE_100, [](const auto& r) { return r.hasWinlines(); }));
    tap(*s().spin_btn);
    untilStopped();
    advance(50); // the blink shows the win sprites from 0 to 100 ms
    ASSERT_TRUE(s().boni->visible());
    save("win");
    start();

    arrange(
        play(Stake::STAKE_BASE_100, [](const auto& r) { return holdsPhase(r) && r.hasHolds(); }));
    tap(*s().spin_btn);
    untilStopped();
    advance(100);
    ASSERT_TRUE(s().h1->visible() || s().h2->visible() || s().h3->visible());
    save("holds");

    start();
    arrange(play(Stake::STAKE_BASE_100, holdsPhase, {false, false, false}, [](const auto& r) {
        return !r.hasWinlines() && !r.hasScatterWin() && r.numNudges() == 0;
    }));
    s().l = 100;
    tap(*s().spin_btn);
    untilStopped();
    advance(100);
    tap(*s().spin_btn);
    untilStopped();
    advance(100);
    ASSERT_TRUE(s().background2->visible());
    const double over = save("gameover");
    EXPECT_LT(over, idle) << "the overlay dims the scene";
}

} // namespace
