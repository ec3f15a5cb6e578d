#include "support/Headless.h"

#include "platform/assets/DecodeCache.h"
#include "platform/events/Event.h"
#include "platform/store/Store.h"
#include "platform/time/Clock.h"
#include "platform/time/Transitions.h"
#include "screen/UniformRandom.h"

#if __has_include("resultsGenerator/BLACKBOX.h")
#include "resultsGenerator/BLACKBOX.h"
// Set when the engine's header is on the include path; otherwise the constructor skips the engine
// seed and options.engineSeed has no effect.
#define TARVELIN_HARNESS_SEEDS_ENGINE 1
#endif

#include <cstdlib>
#include <stdexcept>

namespace harness {
namespace {

constexpr int kStageWidth = 1366;
constexpr int kStageHeight = 930;

std::filesystem::path makeTemporaryFolder() {
    // mkdtemp writes the final name over the six X in place, so the pattern must be a writable
    // string, and the same string is then the result.
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvelin-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary store folder");
    }
    return pattern;
}

// Tests the object before its children, so the object passed in can itself be the match. Objects
// that are not a Sprite count as leaves.
platform::DisplayObject* findIn(platform::DisplayObject& object, std::string_view name) {
    if (object.name() == name) {
        return &object;
    }
    if (auto* container = dynamic_cast<platform::Sprite*>(&object)) {
        for (const auto& child : container->children()) {
            if (auto* found = findIn(*child, name)) {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace

Headless::Headless(Options options) : storeDir_(std::move(options.storeDir)) {
    if (storeDir_.empty()) {
        storeDir_ = makeTemporaryFolder();
        // Set just for the folder made here, so the destructor leaves a caller's folder in place.
        ownsStoreDir_ = true;
    }
    setenv("TARVELIN_STORE_DIR", storeDir_.c_str(), 1);
    // Most runs draw few pictures: the rest are never decoded. What is decoded is kept for every
    // later stage of the process.
    platform::DecodeCache::setDecodePicturesOnFirstUse(true);
    platform::Store::closeAll();
    platform::Clock::main().reset();
    platform::Transitions::resetToStock();
    screen::UniformRandom::seed(options.seed);
#ifdef TARVELIN_HARNESS_SEEDS_ENGINE
    resetBLACKBOX(options.engineSeed);
#endif

    SDL_Init(SDL_INIT_VIDEO);
    platform::Audio::open();
    // Audio reads the same virtual clock as the stage, so its times do not depend on how fast the
    // machine runs.
    platform::Audio::setTimeSource([] { return platform::Clock::main().now(); });
    platform::Audio::clearLog();

    stage_ = std::make_shared<platform::Stage>(kStageWidth, kStageHeight);
    stage_->attachToClock(platform::Clock::main());
    renderer_ = platform::Renderer::createSoftware(kStageWidth, kStageHeight);
}

Headless::~Headless() {
    // Timers and tweens go first: they may point into the display list.
    platform::Clock::main().reset();
    renderer_.reset();
    stage_.reset();
    platform::Audio::stopAll();
    platform::Audio::clearLog();
    platform::Store::closeAll();
    platform::Transitions::resetToStock();
    platform::DecodeCache::setDecodePicturesOnFirstUse(false);
    if (ownsStoreDir_) {
        // With an error code remove_all reports failure instead of throwing; an exception leaving
        // the destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(storeDir_, ignored);
    }
}

void Headless::advance(double ms) {
    platform::Clock::main().advance(ms);
}

double Headless::now() const {
    return platform::Clock::main().now();
}

void Headless::tap(float x, float y) {
    stage_->tap(x, y);
}

void Headless::tap(const platform::DisplayObject& object) {
    // A box at 100, 50 of 40 x 20 is touched at 120, 60. The touch goes to that point, not to the
    // object, so whatever lies there on the stage receives it.
    const auto box = object.boundsIn(nullptr);
    tap(box.x + box.width / 2, box.y + box.height / 2);
}

void Headless::drag(float fromX, float fromY, float toX, float toY, int steps) {
    stage_->drag(fromX, fromY, toX, toY, steps);
}

platform::DisplayObject* Headless::find(std::string_view name) const {
    return findIn(*stage_, name);
}

void Headless::deactivate() {
    stage_->dispatchEventWith(platform::events::DEACTIVATE);
}

const std::vector<platform::SoundLogEntry>& Headless::sounds() const {
    return platform::Audio::log();
}

std::vector<std::string> Headless::soundKeys() const {
    // A copy made on each call, so unlike the reference from sounds() it stays as it was when the
    // log is cleared.
    std::vector<std::string> keys;
    for (const auto& entry : sounds()) {
        keys.push_back(entry.key);
    }
    return keys;
}

SDL_Surface* Headless::render() {
    return renderer_ ? renderer_->renderToSurface(*stage_) : nullptr;
}

bool Headless::savePng(const std::string& path) {
    return renderer_ && renderer_->savePng(*stage_, path);
}

} // namespace harness
