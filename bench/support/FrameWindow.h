#pragma once
// A hidden window drawn by one SDL render driver, for benchmarks that time frames the way a
// screen gets them: drawn, waited for, presented. Under SDL's offscreen video driver a present
// returns before llvmpipe has rasterised the frame, so every frame ends with a one-pixel
// read-back, which waits until the pixels are there.

#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>
#include <string>

namespace benchsupport {

class FrameWindow {
public:
    // A window of the stage's size drawn by the named render driver ("opengl", "software"...);
    // null, with the reason given to `state` as an error, when that driver cannot draw here.
    static std::unique_ptr<FrameWindow> open(const char* driver, int width, int height,
                                             benchmark::State& state);
    ~FrameWindow();
    FrameWindow(const FrameWindow&) = delete;
    FrameWindow& operator=(const FrameWindow&) = delete;

    // Draws the stage, waits for its pixels and presents.
    void drawFrame(platform::Stage& stage);
    // As the app runs a frame: drawn, waited for and presented only when it shows something
    // new; true when it did.
    bool drawChangedFrame(platform::Stage& stage);
    // Adds this frame's draw calls and quads to the counters that `report` turns into means.
    void count();
    // Puts the mean draw calls and quads per counted frame and the driver's name on `state`.
    void report(benchmark::State& state) const;

    platform::Renderer& renderer() { return *renderer_; }
    // Draws the stage and writes it as a PNG, to look at a benchmark's frame; false on failure.
    bool savePng(platform::Stage& stage, const std::string& path);

private:
    FrameWindow(SDL_Window* window, std::unique_ptr<platform::Renderer> renderer);
    void finish();

    SDL_Window* window_;
    std::unique_ptr<platform::Renderer> renderer_;
    double drawCalls_ = 0, quads_ = 0, frames_ = 0;
};

// Registers `bench` twice, as name/gl with the OpenGL render driver and as name/software with
// SDL's software one, timed in real time over `frames` frames when given, else over three
// seconds at least. Returns 0, to be called in a static initialiser.
int registerPerDriver(const std::string& name, void (*bench)(benchmark::State&, const char*),
                      int frames = 0);

} // namespace benchsupport
