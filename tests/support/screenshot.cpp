// Renders the game on the headless stage after a given time on the virtual clock to a PNG, for a
// person to look at:
//   screenshot [out.png] [milliseconds] [help-page | reels]
// With a help page (0 to 3) the help panel is laid over the start screen at that page; with
// "reels" three reels over the cabinet start a full spin when the loads are done, and the time
// counts from the start of that spin.
#include "assets/Assets.h"
#include "objects/infoclass.h"
#include "platform/assets/AssetLoader.h"
#include "screen/block.h"
#include "screen/movingcontrols.h"
#include "support/GameHarness.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Three reels over the cabinet, spinning to reel positions 3, 10 and 17.
void spinReels(harness::GameHarness& h) {
    h.finishLoading();
    const auto& loader = *h.top().assets;
    auto scene = h.stage().addChild(std::make_shared<platform::Sprite>());
    scene->addChild(std::make_shared<platform::Image>(loader.getTexture("Background")));
    std::vector<std::shared_ptr<screen::setimages>> reels;
    const char* prefixes[] = {"icons", "kcons", "jcons"};
    for (int i = 0; i < 3; ++i) {
        auto reel = std::make_shared<screen::setimages>(3, loader.getTextures(prefixes[i]), 0);
        reel->rotation_handler = std::make_shared<screen::movingcontrols>(*reel);
        // The base game's placement: x 78, w + 191 and 2 w + 301 for reels w wide.
        const float w = reels.empty() ? 0 : float(reels[0]->icon_width());
        const float xs[] = {78, w + 191, 2 * w + 301};
        reel->setPosition(xs[i], 165);
        reels.push_back(reel);
    }
    scene->addChild(std::make_shared<screen::block>(reels));
    for (int i = 0; i < 3; ++i) {
        auto& c = static_cast<screen::movingcontrols&>(*reels[std::size_t(i)]->rotation_handler);
        std::vector<std::int32_t> pass(25);
        for (int k = 0; k < 25; ++k) {
            pass[std::size_t(k)] = (k * 7 + i) % 24;
        }
        const int p = 3 + 7 * i;
        c.SetIcons(pass);
        c.SetTransition("easeOutBack", 40, 2.1 + 0.3 * i);
        c.BeginRotation(0, 0, 0);
        c.setTarget(p, p + 1, p + 2);
        c.gotAnswer();
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "start_screen.png";
    const double ms = argc > 2 ? std::atof(argv[2]) : 3000;
    const std::string mode = argc > 3 ? argv[3] : "";
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    harness::GameHarness harness;
    if (mode == "reels") {
        spinReels(harness);
    } else if (!mode.empty()) {
        auto panel = harness.stage().addChild(std::make_shared<objects::infoclass>());
        panel->setX(-panel->image1->width() * float(std::atoi(mode.c_str())));
    }
    harness.advance(ms);
    if (!harness.savePng(out)) {
        std::fprintf(stderr, "screenshot: could not write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s after %.0f ms\n", out.c_str(), ms);
    return 0;
}
