#pragma once
// The top game screen, as far as the screen manager and the store need it: the counters, the
// entry methods with their slides, the exits that hand back to the base game, and the store's
// restore and save. The 27-line game itself joins here later.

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

class InGame : public platform::Sprite {
public:
    // Registers the easing curves and the save on deactivation, and starts loading the whole
    // asset set through the screen's own loader at once; the store opens when it completes.
    InGame();
    ~InGame() override;

    // Coins (no value until the first copy or the store sets it), points, record, and the prize
    // of the bonus about to start.
    double l = std::numeric_limits<double>::quiet_NaN();
    std::int32_t credits = 0;
    std::int32_t highs = 0;
    std::int32_t p1 = 0;
    // The stake of the next spin, 100 or 200.
    std::int32_t bet1 = 100;

    // Entry methods called by the screen manager.
    // Slides the screen to y = -930 (it does not hide it).
    void disposeTemporarily();
    // "play": into play, then from y = -930 a slide to y = 0 after 2 s.
    void initialize();
    // "play2": into play, then from y = -930 a slide to y = 0 at once.
    void initialize2();
    // Last on "play" and "play2".
    void runit();
    // Last on "playoff4".
    void runit5();
    // The cash-register cue: "Cashreg" once.
    void cashreg();

    // The player's exits.
    // Collect: points into coins, out of play, "playoff", exit slide.
    void paying();
    // The line button: out of play, "playchangeline", exit slide.
    void changeline();

    // Saves the counters while in play, the stake always (the application's deactivation);
    // nothing before the store is open.
    void onExit();

    // True from an entry until an exit: the store keeps this screen's counters meanwhile.
    bool inPlay() const { return inPlay_; }

    // The screen's own asset loader (the whole set).
    std::shared_ptr<platform::AssetLoader> assets;
    // The store "tarvelinapp", open once the load has completed.
    std::shared_ptr<platform::Store> newsave;

private:
    void restore();
    void exitSlide();
    // The exit cue: "holdi" 1 ms after the exit slide ends.
    void startsoundnow();

    bool inPlay_ = false;
    DeactivationListener deactivation_;
    std::shared_ptr<platform::Timer> tomo_;
};

} // namespace screen
