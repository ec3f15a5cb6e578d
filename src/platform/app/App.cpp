#include "platform/app/App.h"

#include "platform/store/Store.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace platform {

namespace {
// A stall (a slow frame, a debugger) moves the clock by this much at most; a rest counts whole.
constexpr double MAX_FRAME_MS = 100;
// The longest rest while nothing is due.
constexpr double MAX_REST_MS = 1000;
// The display's rate when it does not tell.
constexpr double DEFAULT_REFRESH_HZ = 60;

double elapsedMs(Uint64 from, Uint64 to) {
    return static_cast<double>(to - from) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// The driver SDL took when it found no display, unless the user asked for it by name: one that
// shows nothing, on which the game would run unseen at full cost. Null for any other driver.
const char* unaskedHeadlessDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER); // the environment's SDL_VIDEODRIVER too
    if (!driver || (asked && *asked))
        return nullptr;
    const std::string_view name = driver;
    return name == "offscreen" || name == "dummy" ? driver : nullptr;
}

// The displays that the environment names, which SDL could not reach: `":1" named by DISPLAY`;
// empty when it names none.
std::string unreachedDisplays() {
    std::string named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            named +=
                (named.empty() ? "\"" : " or \"") + std::string(value) + "\" named by " + variable;
    }
    return named;
}

// Says on stderr that there is no display: `why` SDL found none, after the display the
// environment names when it does.
void sayNoDisplay(const std::string& why) {
    const std::string named = unreachedDisplays();
    const std::string reach = named.empty() ? "" : "cannot reach the display " + named + "; ";
    std::fprintf(stderr, "tarvelinapp: no display available (%s%s)\n", reach.c_str(), why.c_str());
}

// Mouse and fingers share the touch ids: the mouse is 0, fingers count from 1.
int fingerTouchId(SDL_FingerID finger) {
    return 1 + static_cast<int>(finger & 0x3FFFFFFF);
}
} // namespace

App::App(AppConfig config)
    : config_(std::move(config)),
      stage_(std::make_shared<Stage>(config_.stageWidth, config_.stageHeight)) {
    openWindow();
    if (!renderer_) // no display: a stand-in so that nothing built on the app breaks
        renderer_ = Renderer::createSoftware(config_.stageWidth, config_.stageHeight);
    frameHook_ = stage_->attachToClock(Clock::main());
}

App::~App() {
    Clock::main().removeFrameHook(frameHook_);
    renderer_.reset();
    if (window_)
        SDL_DestroyWindow(window_);
    if (videoStarted_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void App::openWindow() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1"); // smooth stretching of the stage
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");   // fingers arrive once, as fingers
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        sayNoDisplay(SDL_GetError());
        return;
    }
    videoStarted_ = true;
    if (const char* driver = unaskedHeadlessDriver()) {
        const bool named = !unreachedDisplays().empty();
        sayNoDisplay(std::string("SDL found only its \"") + driver +
                     "\" driver, which shows nothing; " +
                     (named ? "set SDL_VIDEODRIVER" : "set DISPLAY, or SDL_VIDEODRIVER") +
                     " to choose a driver");
        return;
    }
    const Uint32 flags = config_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_RESIZABLE;
    window_ =
        SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         config_.stageWidth, config_.stageHeight, flags | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        std::fprintf(stderr, "tarvelinapp: cannot open a window (%s)\n", SDL_GetError());
        return;
    }
    SDL_Renderer* sdl =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    vsync_ = sdl != nullptr;
    if (!sdl)
        sdl = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl) {
        std::fprintf(stderr, "tarvelinapp: cannot draw to the window (%s)\n", SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl, &w, &h);
    renderer_ = std::make_unique<Renderer>(sdl, w, h, true);
}

int App::run() {
    if (!ready()) {
        std::fprintf(stderr, "tarvelinapp: cannot start without a display\n");
        return 1;
    }
    running_ = true;
    renderer_->invalidate();
    const double frameMs = displayFrameMs();
    lastAdvance_ = SDL_GetPerformanceCounter();
    restedMs_ = 0;
    while (running_) {
        const Uint64 passStart = SDL_GetPerformanceCounter();
        handleInput();
        if (!running_)
            break;
        // A frame that shows nothing new is neither drawn nor presented, and the loop then rests
        // until the clock has something due or input comes, at the display's rate at the most.
        const bool drawn = renderer_->renderIfChanged(*stage_);
        if (drawn)
            SDL_RenderPresent(renderer_->sdl());
        const double pace =
            drawn && vsync_ ? 0 : frameMs - elapsedMs(passStart, SDL_GetPerformanceCounter());
        rest(pace, drawn ? pace : std::max(pace, msUntilDue()));
    }
    return 0;
}

void App::handleInput() {
    // The window system's input is gathered first and the clock then comes to the present, so
    // that a touch is handled at its own time, however long the gathering took, and nothing it
    // starts runs over time that passed before it. What arrives after the clock's advance waits
    // for the next call (a peek without a buffer counts the queue, as SDL_HasEvents does).
    SDL_PumpEvents();
    int queued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    advanceClock();
    SDL_Event event;
    while (running_ && queued-- > 0 &&
           SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        handleEvent(event);
}

void App::advanceClock() {
    const Uint64 now = SDL_GetPerformanceCounter();
    Clock::main().advance(std::min(elapsedMs(lastAdvance_, now), restedMs_ + MAX_FRAME_MS));
    lastAdvance_ = now;
    restedMs_ = 0;
}

double App::displayFrameMs() const {
    SDL_DisplayMode mode{};
    const bool known = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0;
    return 1000.0 / (known ? mode.refresh_rate : DEFAULT_REFRESH_HZ);
}

double App::msUntilDue() {
    const Clock& clock = Clock::main();
    return std::min(clock.nextDue() - clock.now(), MAX_REST_MS);
}

void App::rest(double earliestMs, double latestMs) {
    const Uint64 from = SDL_GetPerformanceCounter();
    bool input = false;
    for (;;) {
        const double passed = elapsedMs(from, SDL_GetPerformanceCounter());
        if (!running_ || passed >= latestMs || (input && passed >= earliestMs))
            break;
        const double until = passed < earliestMs ? earliestMs : latestMs;
        const Uint64 waitStart = SDL_GetPerformanceCounter();
        // A null event leaves what comes in the queue for handleInput.
        const bool arrived =
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(until - passed)));
        restedMs_ += elapsedMs(waitStart, SDL_GetPerformanceCounter());
        if (arrived) {
            handleInput();
            input = true;
        }
    }
}

void App::quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    if (SDL_PushEvent(&event) < 1)
        handleEvent(event);
}

void App::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        running_ = false;
        // The game saves on deactivation. Already inactive, it saved then and has gone on
        // saving what settled since: every quit waits for the writer all the same.
        if (active_)
            setActive(false);
        else
            Store::syncAll();
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
            const Point p = toStage(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
            stage_->injectTouch(0, mouseDown_ ? TouchPhase::Began : TouchPhase::Ended, p.x, p.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
            const Point p = toStage(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            stage_->injectTouch(0, mouseDown_ ? TouchPhase::Moved : TouchPhase::Hover, p.x, p.y);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                 : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
        stage_->injectTouch(fingerTouchId(e.tfinger.fingerId), phase,
                            e.tfinger.x * static_cast<float>(stage_->stageWidth()),
                            e.tfinger.y * static_cast<float>(stage_->stageHeight()));
        break;
    }
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            resized();
            renderer_->invalidate();
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
            renderer_->invalidate(); // the window's pixels may be gone
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            setActive(false);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            setActive(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            setActive(true);
            renderer_->invalidate();
            break;
        case SDL_WINDOWEVENT_LEAVE:
            if (!mouseDown_) // the pointer left: whatever it hovered is no longer hovered
                stage_->injectTouch(0, TouchPhase::Hover, -1, -1);
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        renderer_->invalidate();
        break;
    default:
        break;
    }
}

void App::setActive(bool active) {
    // Only changes are announced: losing focus and minimising together deactivate once.
    if (active == active_)
        return;
    active_ = active;
    stage_->dispatchEventWith(active ? events::ACTIVATE : events::DEACTIVATE);
    // What the deactivation saved reaches the disk before the app may be stopped or quit.
    if (!active)
        Store::syncAll();
}

Point App::toStage(float windowX, float windowY) const {
    int w = 0, h = 0;
    if (window_)
        SDL_GetWindowSize(window_, &w, &h);
    if (w <= 0 || h <= 0)
        return {windowX, windowY};
    return {windowX * static_cast<float>(stage_->stageWidth()) / static_cast<float>(w),
            windowY * static_cast<float>(stage_->stageHeight()) / static_cast<float>(h)};
}

void App::resized() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_->sdl(), &w, &h) != 0 || w <= 0 || h <= 0)
        return;
    renderer_->setViewport(w, h);
    ResizeEvent event{w, h};
    stage_->dispatchEvent(event);
}

} // namespace platform
