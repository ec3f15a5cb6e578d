// Frame rate of a full stage: 300 moving pictures from one atlas, 20 counters in a bitmap font
// and a backdrop, advanced on the main clock and drawn through a hidden window by the OpenGL and
// by the software render driver, each frame waited for (SDL's offscreen video driver: OpenGL on
// llvmpipe, unless the caller chooses another video driver).

#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/text/TextField.h"
#include "platform/time/Clock.h"
#include "platform/time/Tween.h"
#include "support/FrameWindow.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

// A 512 x 512 atlas of 64 coloured 64 x 64 cells.
TexturePtr makeAtlas() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 512, 512, 32, SDL_PIXELFORMAT_RGBA32);
    for (int i = 0; i < 64; ++i) {
        // The fill is inset by 2 pixels, which leaves a transparent border in each 64-pixel cell
        // and 4 clear pixels between neighbours, so filtering at an edge does not pick up the next
        // cell's colour. Cell 10 is column 2, row 1, and its fill starts at (130, 66).
        const SDL_Rect cell{(i % 8) * 64 + 2, (i / 8) * 64 + 2, 60, 60};
        // Red and green stay within a byte for all 64 cells. Blue passes 255 from cell 7 on and
        // the cast wraps it: 7 * 37 = 259 becomes 3.
        SDL_FillRect(s, &cell,
                     SDL_MapRGBA(s->format, static_cast<Uint8>(i * 4),
                                 static_cast<Uint8>(255 - i * 3), static_cast<Uint8>(i * 37), 255));
    }
    return Texture::fromSurface(s, "atlas");
}

// Digits 0-9 as white 16 x 24 blocks with a dark notch, in a picture of their own.
std::shared_ptr<BitmapFont> makeFont() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 32, 32, SDL_PIXELFORMAT_RGBA32);
    std::string xml = R"(<font><info size="24"/><common lineHeight="28" base="24"/><chars>)";
    for (int d = 0; d < 10; ++d) {
        const SDL_Rect glyph{d * 20, 0, 16, 24};
        SDL_FillRect(s, &glyph, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        // The notch sits one pixel lower for each digit, from y = 4 for 0 to y = 13 for 9, which
        // is what tells the digits apart. SDL_FillRect overwrites without blending, so the notch
        // is a transparent hole.
        const SDL_Rect notch{d * 20 + 4, 4 + d, 8, 4};
        SDL_FillRect(s, &notch, SDL_MapRGBA(s->format, 0, 0, 0, 0));
        // '0' + d is an int, so the id is written as a character code, 48 to 57. The x, width and
        // height must match the glyph rectangle filled above.
        xml += "<char id=\"" + std::to_string('0' + d) + "\" x=\"" + std::to_string(d * 20) +
               R"(" y="0" width="16" height="24" xoffset="1" yoffset="2" xadvance="18"/>)";
    }
    xml += "</chars></font>";
    // The byte span only views the local xml string, so it is valid no longer than this function
    // runs.
    return BitmapFont::fromXml(Texture::fromSurface(s, "digits"),
                               {reinterpret_cast<const unsigned char*>(xml.data()), xml.size()},
                               "digits");
}

// The stage owns the pictures while the main clock's juggler is given their tweens, so the clock
// has to be reset before a FullStage is destroyed.
struct FullStage {
    StagePtr stage = std::make_shared<Stage>(1366, 930);
    std::vector<std::shared_ptr<TextField>> counters;

    FullStage() {
        stage->addChild(std::make_shared<Image>(Texture::solid(1366, 930, 0xFF203040)));
        const TexturePtr atlas = makeAtlas();
        for (int i = 0; i < 300; ++i) {
            const int cell = i % 64;
            auto image = stage->addChild(std::make_shared<Image>(
                Texture::subTexture(atlas, {(cell % 8) * 64, (cell / 8) * 64, 64, 64})));
            // Multiplying and taking the remainder scatters the pictures the same way in every
            // run: picture 14 lands at x = 1358 % 1300 = 58, y = 742.
            const float x = static_cast<float>((i * 97) % 1300);
            const float y = static_cast<float>((i * 53) % 860);
            image->setPosition(x, y);
            image->setPivotX(32);
            image->setPivotY(32);
            // Seven durations from 1.0 to 2.5 keep the pictures from moving in step.
            auto tween = std::make_shared<Tween>(1.0 + (i % 7) * 0.25, "easeInOut");
            // The getters and setters hold plain pointers, which do not keep the image alive.
            tween->animate([o = image.get()] { return o->x(); },
                           [o = image.get()](double v) { o->setX(static_cast<float>(v)); }, x + 60);
            tween->animate([o = image.get()] { return o->rotation(); },
                           [o = image.get()](double v) { o->setRotation(static_cast<float>(v)); },
                           3.14);
            // A repeat count of 0 means without end, and the reverse runs each tween back again,
            // so the pictures keep moving however many frames are timed.
            tween->setRepeatCount(0);
            tween->setReverse(true);
            Clock::main().juggler().add(tween);
        }
        TextField::registerBitmapFont(makeFont(), "digits");
        for (int i = 0; i < 20; ++i) {
            auto field = stage->addChild(std::make_shared<TextField>(
                250, 40, "0", TextFormat{"digits", 30, 0xFFFF00, HAlign::Right, VAlign::Center}));
            // Five fields to a row: field 13 is column 3, row 2, at (810, 120). The integer
            // division i / 5 picks the row.
            field->setPosition(static_cast<float>((i % 5) * 270), static_cast<float>(i / 5 * 60));
            counters.push_back(field);
        }
    }
    // Each counter's number grows by 7 per frame, so every text differs from the one before and
    // has to be set anew. With n = 1, counter 2 shows 7 + 2468 = 2475.
    void frame(long n) {
        Clock::main().advance(1000.0 / 60.0);
        for (size_t i = 0; i < counters.size(); ++i)
            counters[i]->setText(std::to_string(n * 7 + static_cast<long>(i) * 1234));
    }
};

void BM_FullStageFrame(benchmark::State& state, const char* driver) {
    auto window = benchsupport::FrameWindow::open(driver, 1366, 930, state);
    if (!window)
        return;
    Clock::main().reset();
    {
        FullStage scene;
        long n = 0;
        for (auto _ : state) {
            scene.frame(++n);
            window->drawFrame(*scene.stage);
            window->count();
        }
        // kIsRate divides the frame count by the measured time, which gives frames per second.
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
        window->report(state);
        // Saved after the timed loop, while the scene and its font still exist. Both drivers write
        // to the same path, so the last run's picture remains.
        if (const char* png = std::getenv("PLATFORM_BENCH_PNG"))
            window->savePng(*scene.stage, png);
        // Must come before the scene's closing brace, because the tweens point at images that are
        // freed there.
        Clock::main().reset();
        TextField::unregisterAllFonts();
    }
}
const int kRegistered = benchsupport::registerPerDriver("BM_FullStageFrame", BM_FullStageFrame);

} // namespace
