// The entry point: a full-screen window showing the 1366 x 930 stage stretched to fill it, the
// sound device (silent when there is none), and the screen manager as the root of the scene.
// It starts only as the one game on its store and only where there is a display to show it.
#include "Game.h"
#include "SanitizerSupport.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/store/Store.h"
#include "platform/time/Clock.h"
#include "platform/time/Timer.h"
#include "screen/ScreenSupport.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <signal.h>
#include <string>

namespace {

// SDL turns SIGTERM (and SIGINT) into a quit, on which the game saves. A hangup or a quit from
// the terminal ends the game the same way; only raise() is called here, which is safe in a
// signal handler.
extern "C" void quitAsTerminated(int) {
    std::raise(SIGTERM);
}

// Called once SDL has installed its own handlers. A pipe closed under the game (a log reader
// gone, the sound server's socket) fails that write and nothing more.
void endOnHangupAndQuitSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    struct sigaction forward {};
    forward.sa_handler = quitAsTerminated;
    sigemptyset(&forward.sa_mask);
    forward.sa_flags = SA_RESTART;
    sigaction(SIGHUP, &forward, nullptr);
    sigaction(SIGQUIT, &forward, nullptr);
}

class tarvelinapp {
public:
    tarvelinapp()
        : app_(platform::AppConfig{"Tarvelin", int(screen::kStageWidth), int(screen::kStageHeight),
                                   true}) {
        if (!app_.ready()) {
            return; // run() says so and fails
        }
        endOnHangupAndQuitSignals();
        app_.stage().addEventListener(platform::events::RESIZE, this, &tarvelinapp::resizeStage);
        platform::Audio::open();
        platform::Audio::setTimeSource([] { return platform::Clock::main().now(); });
        auto game = std::make_shared<Game>();
        app_.stage().addChild(game);
        announceReadiness(game);
    }

    // Runs the event loop until the player quits; returns the exit code.
    int run() { return app_.run(); }

private:
    // With TARVELIN_READY_FILE naming a path, that file is made once the base screen has loaded
    // and restored the counters, from when a quit saves them: a program that starts the game
    // from outside (the entry point's tests) waits for it instead of guessing.
    void announceReadiness(const std::shared_ptr<Game>& game) {
        const char* path = std::getenv("TARVELIN_READY_FILE");
        if (!path || !*path) {
            return;
        }
        constexpr double kPollMs = 20;
        readyPoll_ = platform::Timer::create(kPollMs);
        readyPoll_->addEventListener(
            platform::events::TIMER,
            [this, game = std::weak_ptr<Game>(game), path = std::string(path)](platform::Event&) {
                const auto alive = game.lock();
                if (alive && alive->screenWelcome && alive->screenWelcome->newsave) {
                    readyPoll_->stop();
                    std::ofstream ready(path);
                }
            });
        readyPoll_->start();
    }

    // The stage keeps its logical size; only the output follows the window.
    void resizeStage(platform::Event& event) {
        if (auto* resize = dynamic_cast<platform::ResizeEvent*>(&event)) {
            app_.renderer().setViewport(resize->width(), resize->height());
        }
    }

    platform::App app_;
    std::shared_ptr<platform::Timer> readyPoll_;
};

} // namespace

int main(int, char**) {
    // Two games on one store would each save over the other's counters.
    const auto store = platform::Store::open("tarvelinapp");
    if (store->heldElsewhere()) {
        std::fprintf(stderr,
                     "tarvelinapp: another game is running on the store in %s; only one may run "
                     "at a time\n",
                     store->path().parent_path().c_str());
        return 1;
    }
    // Anti-aliasing level 1: smooth scaling of the stage onto the window.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    tarvelinapp app;
    const int code = app.run();
    // Whatever the exit saved is on disk before anything of the process is torn down.
    platform::Store::closeAll();
    sanitizer::keepLibrariesLoaded();
    return code;
}
