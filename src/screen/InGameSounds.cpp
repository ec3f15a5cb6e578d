// The top game screen's sound cues. Each plays one sound from the screen's own loader with a
// start offset of 1 ms and a loop count of 1, most from a timer made for the purpose. A cue
// that spaces its later plays changes the delay of the timer that ticked it, never that of a
// newer timer that has since taken the same field.
#include "screen/InGame.h"

#include "platform/assets/AssetLoader.h"
#include "platform/time/Timer.h"

namespace screen {
namespace {

constexpr double kStartMs = 1;
constexpr int kLoops = 1;

constexpr double kDrumFirstMs = 1280;
constexpr double kDrumGapMs = 270;
constexpr int kDrumBeats = 3;
constexpr double kJingleFirstMs = 100;
constexpr double kJingleGapMs = 700;

// A started timer of `delayMs` and `ticks` that plays `key` at every tick and then sets its own
// delay to `nextDelayMs`.
std::shared_ptr<platform::Timer> spacedCue(std::shared_ptr<platform::AssetLoader> loader,
                                           std::string key, double delayMs, int ticks,
                                           double nextDelayMs) {
    auto timer = platform::Timer::create(delayMs, ticks);
    timer->addEventListener(
        platform::events::TIMER,
        [loader = std::move(loader), key = std::move(key), nextDelayMs](platform::Event& tick) {
            loader->getSound(key)->play(kStartMs, kLoops);
            static_cast<platform::Timer*>(tick.currentTarget())->setDelay(nextDelayMs);
        });
    timer->start();
    return timer;
}

} // namespace

void InGame::cashreg() {
    assets->getSound("Cashreg")->play(kStartMs, kLoops);
}

void InGame::myspinstart() {
    tom0 = soundCue(assets, "Spin1sound", 0, kStartMs, kLoops);
}

void InGame::mymusic() {
    tom = spacedCue(assets, "Tom", kDrumFirstMs, kDrumBeats, kDrumGapMs);
}

void InGame::mywinmusic08(std::size_t lines) {
    // A timer of no ticks would tick for ever.
    if (lines > 0) {
        tom = spacedCue(assets, "Changescreen22", kJingleFirstMs, int(lines), kJingleGapMs);
    }
}

void InGame::mybet() {
    tom = soundCue(assets, "E1s", 1, kStartMs, kLoops);
}

void InGame::startsoundnow() {
    tomo = soundCue(assets, "holdi", 1, kStartMs, kLoops);
}

} // namespace screen
