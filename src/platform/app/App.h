#pragma once
// The application shell: SDL video, one window (desktop full screen, or resizable), an
// accelerated renderer with vsync (software when there is none), the stage, and the one-thread
// loop that turns window input into touches, moves the main clock and draws every frame that
// shows something new. While nothing changes it draws nothing and sleeps until the clock has
// something due or input comes.

#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"

#include <SDL.h>

#include <memory>
#include <string>

namespace platform {

struct AppConfig {
    std::string title;
    int stageWidth = 1366;
    int stageHeight = 930;
    bool fullscreen = true;
};

// Dispatched on the stage when the window changes size: the new output size in pixels.
class ResizeEvent : public Event {
public:
    ResizeEvent(int width, int height)
        : Event(std::string(events::RESIZE)), width_(width), height_(height) {}
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
};

class App {
public:
    // Opens the window. Never throws: without a display, ready() is false, a message has gone
    // to stderr, run() returns 1, and the stage and a stand-in renderer still work. SDL's
    // drivers that show nothing ("offscreen", "dummy") count as no display unless
    // SDL_VIDEODRIVER names a driver.
    explicit App(AppConfig config);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    bool ready() const { return window_ != nullptr; }
    Stage& stage() { return *stage_; }
    const StagePtr& stagePtr() const { return stage_; }
    Renderer& renderer() { return *renderer_; }
    // The window, or null without a display.
    SDL_Window* window() const { return window_; }

    // Runs the loop until the window closes or quit() is called; returns the exit code (0, or 1
    // when there is no display).
    int run();
    // Ends the loop after the current frame, through the same path as closing the window.
    void quit();
    // Handles one SDL event as the loop does (touches, resizes, activation, quitting).
    void handleEvent(const SDL_Event& event);

private:
    void openWindow();
    void setActive(bool active);
    Point toStage(float windowX, float windowY) const;
    void resized();
    // One frame of the display in ms.
    double displayFrameMs() const;
    // Until the clock has something due, within the longest rest.
    static double msUntilDue();
    // Waits up to `latestMs`, handling the input that comes; input ends the wait once
    // `earliestMs` have passed.
    void rest(double earliestMs, double latestMs);
    // Brings the clock to the present, then handles the input queued by then.
    void handleInput();
    // Moves the clock by the time since its last advance: all of the rests, and a stall (a slow
    // frame, a debugger) up to MAX_FRAME_MS.
    void advanceClock();

    AppConfig config_;
    StagePtr stage_;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    bool videoStarted_ = false;
    bool vsync_ = false;
    bool running_ = false;
    bool active_ = true;
    bool mouseDown_ = false;
    int frameHook_ = -1;
    Uint64 lastAdvance_ = 0; // performance counter at the clock's last advance
    double restedMs_ = 0;    // ms spent resting since then
};

} // namespace platform
