#pragma once
// A headless stand-in for the running app: a 1366 x 930 stage with no window, drawn by the
// software renderer, the dummy audio device, a store folder of its own, and a fresh virtual
// clock and easing registry. Tests and tools drive it like a player: advance time, tap, look.
// Pictures and sounds are decoded once per process and shared by every stand-in; pictures are
// decoded only when first drawn.

#include "platform/audio/Audio.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

struct Options {
    // The store folder; empty makes a temporary one that is removed at the end.
    std::filesystem::path storeDir;
    // Seed of the shell's random draws (reel starts).
    std::uint64_t seed = 1;
    // Seed of the outcome engine, so that every result repeats (0 would take the clock).
    std::uint32_t engineSeed = 1;
};

class Headless {
public:
    explicit Headless(Options options = {});
    virtual ~Headless();
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    platform::Stage& stage() { return *stage_; }
    const std::shared_ptr<platform::Stage>& stagePtr() const { return stage_; }

    // Moves the virtual clock on by `ms`, frame by frame.
    void advance(double ms);
    // Now on the virtual clock, in ms.
    double now() const;
    // A touch that begins and ends at a stage point.
    void tap(float x, float y);
    // A touch at the centre of the object's box on the stage.
    void tap(const platform::DisplayObject& object);
    // A horizontal drag between two stage points.
    void drag(float fromX, float fromY, float toX, float toY, int steps = 8);
    // The first object on the stage with that name (depth first), or null.
    platform::DisplayObject* find(std::string_view name) const;
    // The application's deactivation, as the app raises it on focus loss or quit.
    void deactivate();

    // Every sound played (and every stop of all sounds) since the start, oldest first.
    const std::vector<platform::SoundLogEntry>& sounds() const;
    // The keys of sounds(), in order.
    std::vector<std::string> soundKeys() const;

    // Draws the stage; the surface belongs to the renderer.
    SDL_Surface* render();
    // Draws the stage into a PNG; false on failure.
    bool savePng(const std::string& path);

    const std::filesystem::path& storeDir() const { return storeDir_; }

private:
    std::filesystem::path storeDir_;
    bool ownsStoreDir_ = false;
    std::shared_ptr<platform::Stage> stage_;
    std::unique_ptr<platform::Renderer> renderer_;
};

} // namespace harness
