/*
 * Opens a hidden SDL window on a named render driver and times whole frames in it for the drawing
 * benchmarks. A benchmark opens the window, draws each frame, counts it and finally has the
 * averages reported. Both ways of drawing end in the same step, which waits for the pixels before
 * presenting. When opening fails, the benchmark is marked as skipped and gets a null pointer, so
 * callers must test it.
 */
#include "support/FrameWindow.h"

#include <SDL_image.h>

#include <cstring>
#include <utility>

namespace benchsupport {

namespace {
// SDL_CreateRenderer takes an index, not a name. The -1 for an unknown name must not reach it,
// since SDL reads -1 as a request for the first driver that fits.
int driverIndex(const char* name) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, name) == 0)
            return i;
    }
    return -1;
}
} // namespace

std::unique_ptr<FrameWindow> FrameWindow::open(const char* driver, int width, int height,
                                               benchmark::State& state) {
    // SDL counts these initialisations, so each success is paired with one SDL_QuitSubSystem,
    // either in the failure branch below or in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return nullptr;
    }
    const int index = driverIndex(driver);
    SDL_Window* window =
        index < 0 ? nullptr : SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_HIDDEN);
    SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, index, 0) : nullptr;
    if (!sdl) {
        // The message is copied before the clean-up, whose own SDL calls could replace the error
        // text.
        const std::string why =
            index < 0 ? std::string("no render driver ") + driver : std::string(SDL_GetError());
        state.SkipWithError(why.c_str());
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::unique_ptr<FrameWindow>(
        new FrameWindow(window, std::make_unique<platform::Renderer>(sdl, width, height, true)));
}

FrameWindow::FrameWindow(SDL_Window* window, std::unique_ptr<platform::Renderer> renderer)
    : window_(window), renderer_(std::move(renderer)) {}

FrameWindow::~FrameWindow() {
    // The renderer goes first because it draws into the window, and the video subsystem last
    // because the window depends on it.
    renderer_.reset();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void FrameWindow::drawFrame(platform::Stage& stage) {
    renderer_->render(stage);
    finish();
}

bool FrameWindow::drawChangedFrame(platform::Stage& stage) {
    if (!renderer_->renderIfChanged(stage))
        return false;
    finish();
    return true;
}

void FrameWindow::finish() {
    Uint32 pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    // Reading back a single pixel makes the driver complete the queued drawing, so the frame's
    // time includes it. It comes before the present, after which the back buffer's contents are no
    // longer defined.
    SDL_RenderReadPixels(renderer_->sdl(), &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    benchmark::DoNotOptimize(pixel);
    SDL_RenderPresent(renderer_->sdl());
}

void FrameWindow::count() {
    drawCalls_ += renderer_->stats().drawCalls;
    quads_ += renderer_->stats().quads;
    ++frames_;
}

void FrameWindow::report(benchmark::State& state) const {
    // No frames are counted when the caller uses only drawChangedFrame without count(), as
    // BM_BaseIdleAsTheAppRuns does. The averages are then left out instead of dividing by zero.
    if (frames_ > 0) {
        state.counters["drawCalls"] = drawCalls_ / frames_;
        state.counters["quads"] = quads_ / frames_;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer_->sdl(), &info);
    state.SetLabel(std::string(SDL_GetCurrentVideoDriver()) + "/" + info.name);
}

bool FrameWindow::savePng(platform::Stage& stage, const std::string& path) {
    // Draws the stage again, because the last frame was already presented and its back buffer
    // cannot be relied on. A failure at any step gives false, and SDL_FreeSurface accepts the null
    // of a failed creation.
    renderer_->render(stage);
    const int w = renderer_->outputWidth(), h = renderer_->outputHeight();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    const bool saved = shot &&
                       SDL_RenderReadPixels(renderer_->sdl(), nullptr, SDL_PIXELFORMAT_RGBA32,
                                            shot->pixels, shot->pitch) == 0 &&
                       IMG_SavePNG(shot, path.c_str()) == 0;
    SDL_FreeSurface(shot);
    return saved;
}

int registerPerDriver(const std::string& name, void (*bench)(benchmark::State&, const char*),
                      int frames) {
    for (const auto& [suffix, driver] : {std::pair{"gl", "opengl"}, {"software", "software"}}) {
        auto* b = benchmark::RegisterBenchmark((name + "/" + suffix).c_str(), bench, driver);
        // Real time is used because drawing may be done on other threads, which the main thread's
        // CPU time would miss.
        b->Unit(benchmark::kMillisecond)->UseRealTime();
        // The library allows a fixed iteration count or a minimum time, not both. With frames =
        // 360 exactly 360 frames are timed; with 0 the run lasts at least three seconds.
        if (frames > 0)
            b->Iterations(frames);
        else
            b->MinTime(3.0);
    }
    // The value only lets callers register from the initialiser of a namespace constant, before
    // main runs.
    return 0;
}

} // namespace benchsupport
