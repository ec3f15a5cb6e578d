// Renders the start screen of the game after a given time on the virtual clock to a PNG, for a
// person to look at: screenshot [out.png] [milliseconds]
#include "support/GameHarness.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "start_screen.png";
    const double ms = argc > 2 ? std::atof(argv[2]) : 3000;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    harness::GameHarness harness;
    harness.advance(ms);
    if (!harness.savePng(out)) {
        std::fprintf(stderr, "screenshot: could not write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s after %.0f ms\n", out.c_str(), ms);
    return 0;
}
