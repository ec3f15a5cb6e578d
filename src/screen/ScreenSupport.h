#pragma once
// Small pieces that every screen of the game shares: the 0.5 s slides, one-tick sound cues,
// the application's deactivation, and whole-number conversions of the counters.

#include "platform/display/DisplayObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace platform {
class AssetLoader;
class Stage;
class Timer;
class Tween;
} // namespace platform

namespace screen {

// The logical stage every screen is laid out on; the window stretches it.
inline constexpr float kStageWidth = 1366;
inline constexpr float kStageHeight = 930;

// Coins and the record at the first start; the coins again after a record or a reset.
inline constexpr std::int32_t kStartCoins = 10000;

// Points above this move one block of it to coins (one block per check).
inline constexpr std::int32_t kTransferBlock = 10000;

// Seconds of every screen slide; the slides use the platform's ease-in curve.
inline constexpr double kSlideSeconds = 0.5;

// Starts a 0.5 s ease-in tween of the screen's y to `y` after `delaySeconds`; `onComplete` runs
// at its end. The tween takes its start position when it first moves. Returns the tween.
std::shared_ptr<platform::Tween> slideTo(platform::DisplayObject& screen, float y,
                                         double delaySeconds = 0,
                                         std::function<void()> onComplete = {});

// Starts a timer of `delayMs` with one tick that plays `key` from `loader` at `startMs` with
// `loops`. Returns the timer.
std::shared_ptr<platform::Timer> soundCue(std::shared_ptr<platform::AssetLoader> loader,
                                          std::string key, double delayMs, double startMs,
                                          int loops);

// A loader of the whole embedded asset set of the registry, loading at once on the frame
// scheduler; `onLoaded` runs when the load has completed. Returns the loader.
std::shared_ptr<platform::AssetLoader> loadOwnAssets(std::function<void()> onLoaded);

// Runs `onExit` on every deactivation of the application (the stage's "deactivate" event) while
// the owner is on the stage. Listeners run in the order in which their owners joined the stage.
class DeactivationListener {
public:
    DeactivationListener(platform::DisplayObject& owner, std::function<void()> onExit);
    ~DeactivationListener();
    DeactivationListener(const DeactivationListener&) = delete;
    DeactivationListener& operator=(const DeactivationListener&) = delete;

private:
    void attach();
    void detach();

    platform::DisplayObject& owner_;
    std::function<void()> onExit_;
    std::weak_ptr<platform::DisplayObject> stage_;
};

// The save of a screen's settled counters. Each step after which the counters have settled (a
// reel stop's end, a payment, a transfer, a prize drawn) holds a Step while it runs; the
// outermost Step saves once as it closes, so the payments and transfers that the end of a spin
// runs add no write of their own, and a money path built from these steps saves without asking.
//
// A play in flight (a stake taken, reels sent turning) has not settled: from playStarted until
// the next save a deactivation must leave the store at the last settled moment, as a kill would.
class SettleSteps {
public:
    explicit SettleSteps(std::function<void()> save) : save_(std::move(save)) {}
    SettleSteps(const SettleSteps&) = delete;
    SettleSteps& operator=(const SettleSteps&) = delete;

    class [[nodiscard]] Step {
    public:
        explicit Step(SettleSteps& steps) : steps_(steps) { steps_.open(); }
        ~Step() { steps_.close(); }
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        SettleSteps& steps_;
    };

    // A step that saves when it, or the outermost step around it, ends.
    Step step() { return Step(*this); }
    // Saves at once what the open steps have settled so far, as the counters are about to be
    // handed to another screen; nothing when no step is open.
    void flush();

    // The counters are moving in a play that the next step settles.
    void playStarted() { inFlight_ = true; }
    // True from playStarted until the next save.
    bool playInFlight() const { return inFlight_; }

private:
    void open();
    void close();

    std::function<void()> save_;
    int depth_ = 0;
    bool due_ = false;
    bool inFlight_ = false;
};

// The whole part of `value` as a signed 32-bit integer: 0 for a value that is not a number,
// the nearest bound for one outside the range.
std::int32_t wholeInt32(double value);
// The whole part of `value` as a signed 64-bit integer for the store, held just inside the
// range; 0 for a value that is not a number.
std::int64_t wholeInt64(double value);
// A counter as the player reads it: the plain decimal of its whole part ("-50"); "0" for a
// value that is not a number.
std::string wholeText(double value);

// Registers the game's two bitmap fonts from their embedded pictures and descriptors: "FontXml"
// as "font" and "Font2Xml" as "font2" (a name registered again is replaced).
void registerGameFonts();
// The sum of two counters, held at the bounds of the range instead of overflowing.
std::int32_t addCounters(std::int32_t a, std::int32_t b);
// Moves one block of kTransferBlock points to coins when points are above it. Returns whether a
// block moved; a larger surplus waits for the next call.
bool transferOneBlock(double& coins, std::int32_t& points);

} // namespace screen
