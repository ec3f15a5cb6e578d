#pragma once
// The base game screen, as far as the screen manager and the store need it: the counters, the
// entry methods with their slides and sound cues, the navigation requests, and the store's
// restore and save. The play itself (reels, controls, phases) joins here later.

#include "platform/display/Sprite.h"
#include "screen/ScreenSupport.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace platform {
class AssetLoader;
class Store;
class Timer;
} // namespace platform

namespace screen {

class MainScreen : public platform::Sprite {
public:
    // Registers the easing curves and the save on deactivation, and starts loading the whole
    // asset set through the screen's own loader; the store opens when the load completes.
    MainScreen();
    ~MainScreen() override;

    // Coins (a whole number), points, record, and the prize of the bonus about to start.
    double l = 10000;
    std::int32_t credits = 0;
    std::int32_t highs = 10000;
    double p1 = std::numeric_limits<double>::quiet_NaN();
    // The bet of the next play, 50 or 100.
    double bet1 = 100;

    // Entry methods called by the screen manager.
    // Does nothing.
    void disposeTemporarily();
    // The return from the top game: 27 lines by the points, and a slide back to y = 0.
    void initialize();
    // After "playoff".
    void runit();
    // After "playoff2": when the points exceed 50 and 27 lines is off, on to the top game.
    void runit2();
    // After "playchangeline".
    void forchange();
    // After "playoff2", before runit2: the "N1s" cue.
    void forchange2();
    // The cash-register cue: "Cashreg" twice.
    void cashreg();

    // Navigation requests of the screen.
    // The 27-lines button: "play2", then a slide out at once.
    void changeline27();
    // The bonus entry: "playBonus", then a slide to y = 0 two seconds later.
    void mytev();
    // "play" at once, then a slide out two seconds later.
    void switchToTopGame();

    // Saves the counters (the application's deactivation); nothing before the store is open.
    void onExit();

    // The screen's own asset loader (the whole set).
    std::shared_ptr<platform::AssetLoader> assets;
    // The store "tarvelinapp", open once the load has completed.
    std::shared_ptr<platform::Store> newsave;
    // Stand-in for the 27-lines button's enabled state until the controls exist.
    bool line27Enabled = false;
    // Nudges left.
    double lol = 0;

private:
    // Reads the counters from the store when it holds any.
    void restore();
    void slideOut(double delaySeconds);
    // The slide cue: "holdi" 1 ms after a slide out of view ends.
    void startsoundnow();

    DeactivationListener deactivation_;
    std::shared_ptr<platform::Timer> tomo_;
    std::shared_ptr<platform::Timer> tom0_;
};

} // namespace screen
