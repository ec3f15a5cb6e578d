// The entry point: a full-screen window showing the 1366 x 930 stage stretched to fill it, the
// sound device (silent when there is none), and the screen manager as the root of the scene.
// It starts only as the one game on its store and only where there is a display to show it.
#include "Game.h"
#include "SanitizerSupport.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/store/Store.h"
#include "platform/time/Clock.h"
#include "screen/ScreenSupport.h"

#include <SDL.h>

#include <cstdio>
#include <memory>

namespace {

class tarvelinapp {
public:
    tarvelinapp()
        : app_(platform::AppConfig{"Tarvelin", int(screen::kStageWidth), int(screen::kStageHeight),
                                   true}) {
        if (!app_.ready()) {
            return; // run() says so and fails
        }
        app_.stage().addEventListener(platform::events::RESIZE, this, &tarvelinapp::resizeStage);
        platform::Audio::open();
        platform::Audio::setTimeSource([] { return platform::Clock::main().now(); });
        app_.stage().addChild(std::make_shared<Game>());
    }

    // Runs the event loop until the player quits; returns the exit code.
    int run() { return app_.run(); }

private:
    // The stage keeps its logical size; only the output follows the window.
    void resizeStage(platform::Event& event) {
        if (auto* resize = dynamic_cast<platform::ResizeEvent*>(&event)) {
            app_.renderer().setViewport(resize->width(), resize->height());
        }
    }

    platform::App app_;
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
    sanitizer::keepLibrariesLoaded();
    return code;
}
