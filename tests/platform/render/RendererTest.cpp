/*
 * Draws small stages with the software renderer and checks the pixels, the batching and the
 * decision whether a frame needs drawing at all. Scenes are built with place(), rendered, then
 * read back from the surface or judged by the renderer's counters. renderIfChanged() compares
 * against the last frame drawn, so those tests draw a first frame before they change anything.
 * Text needs the "cells" font, which the fixture registers before each test and removes after it.
 */
#include "../text/TestFont.h"

#include "platform/display/Image.h"
#include "platform/display/Sprite3D.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/text/TextField.h"
#include "platform/time/Clock.h"
#include "platform/time/Tween.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using namespace platform;

struct Rgb {
    int r, g, b;
};

Rgb pixel(SDL_Surface* s, int x, int y) {
    // Rows are pitch bytes apart, which can be more than 4 bytes times the width, so the row
    // offset must not be worked out from the width.
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2]}; // RGBA32: bytes in R, G, B, A order
}

// Returns the object under its own type, so that a caller can go on with calls such as setAlpha()
// or keep the pointer.
template <class T> std::shared_ptr<T> place(Sprite& into, std::shared_ptr<T> o, float x, float y) {
    o->setPosition(x, y);
    return into.addChild(o);
}

// A small scene on the 1366 x 930 stage, drawn to 1024 x 465 (x by 0.75, y by 0.5).
StagePtr buildScene() {
    auto stage = std::make_shared<Stage>(1366, 930);
    place(*stage, std::make_shared<Quad>(200, 200, 0xFF0000), 0, 0);
    auto tinted =
        place(*stage, std::make_shared<Image>(Texture::solid(100, 100, 0xFFFFFFFF)), 400, 0);
    tinted->setColor(0x00FF00);
    place(*stage, std::make_shared<Quad>(200, 200, 0xFFFFFF), 0, 400)->setAlpha(0.5f);
    auto faded = place(*stage, std::make_shared<Sprite>(), 0, 700);
    faded->setAlpha(0.5f);
    // Alpha multiplies down the tree: 0.5 * 0.5 = 0.25, which turns white over black into about
    // 64.
    place(*faded, std::make_shared<Quad>(100, 100, 0xFFFFFF), 0, 0)->setAlpha(0.5f);
    auto masked = place(*stage, std::make_shared<Sprite>(), 600, 400);
    masked->setMask(Rect{0, 0, 100, 100});
    // The quad spreads beyond the mask on all sides, x 550..850 against 600..700, so pixels
    // outside the mask are black only if the clipping works.
    place(*masked, std::make_shared<Quad>(300, 300, 0x0000FF), -50, -50);
    auto tile = place(*stage, std::make_shared<Sprite3D>(), 1000, 300);
    tile->setZ(0.1f);
    auto face = tile->addChild(std::make_shared<Image>(Texture::solid(100, 100, 0xFFFFFF00)));
    // The pivot puts the centre of the tile at (1000, 300) on the stage, which is output pixel
    // (750, 150).
    face->setPivotX(50);
    face->setPivotY(50);
    place(*stage,
          std::make_shared<TextField>(200, 40, "AB",
                                      TextFormat{"cells", 20, 0x00FFFF, HAlign::Left, VAlign::Top}),
          1100, 600);
    auto sheet = Texture::solid(64, 64, 0xFFFF00FF, "sheet");
    // The 32 x 32 cut-out sits 16 in from the corner of a 64 x 64 frame. Placed at (200, 700) it
    // colours x 216..248 and y 716..748 and leaves the rest of the frame empty.
    auto trimmed = Texture::subTexture(sheet, {32, 0, 32, 32}, PixelRect{-16, -16, 64, 64});
    place(*stage, std::make_shared<Image>(trimmed), 200, 700);
    return stage;
}

// Registered fonts are shared between tests, so TearDown clears them to keep this one from leaking
// into others.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override { TextField::registerBitmapFont(testfont::make(), "cells"); }
    void TearDown() override { TextField::unregisterAllFonts(); }
};

// The position is in output pixels, not in stage units.
struct PixelCase {
    const char* what;
    int x, y;
    Rgb expected;
};

TEST_F(RendererTest, DrawsTheSceneStretchedToTheOutput) {
    auto stage = buildScene();
    auto renderer = Renderer::createSoftware(1024, 465);
    ASSERT_TRUE(renderer);
    SDL_Surface* out = renderer->renderToSurface(*stage);
    ASSERT_TRUE(out);
    // To get back to the stage, divide x by 0.75 and y by 0.5. Pixel 155 is stage x 207, just past
    // the red quad's edge at 200; without the stretch it would still be red. In the same way row
    // 105 is stage y 210, and (155, 352) falls in the empty margin of the trimmed picture.
    const PixelCase cases[] = {
        {"solid quad", 75, 50, {255, 0, 0}},
        {"right of the quad, stretched", 155, 50, {0, 0, 0}},
        {"below the quad, stretched", 75, 105, {0, 0, 0}},
        {"tinted picture", 337, 25, {0, 255, 0}},
        {"half transparent white", 75, 250, {128, 128, 128}},
        {"alpha multiplied down the tree", 37, 375, {64, 64, 64}},
        {"inside the mask", 487, 225, {0, 0, 255}},
        {"child outside the mask", 562, 225, {0, 0, 0}},
        {"3D tile at its centre", 750, 150, {255, 255, 0}},
        {"bitmap glyph, tinted", 830, 306, {0, 255, 255}},
        {"trimmed picture inside its frame", 174, 366, {255, 0, 255}},
        {"trimmed frame margin", 155, 352, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Rgb p = pixel(out, c.x, c.y);
        // Half of 255 is 127.5 and a quarter is 63.75, so a tolerance of 1 absorbs either way of
        // rounding.
        EXPECT_NEAR(p.r, c.expected.r, 1) << c.what;
        EXPECT_NEAR(p.g, c.expected.g, 1) << c.what;
        EXPECT_NEAR(p.b, c.expected.b, 1) << c.what;
    }
    // Seven objects draw one quad each, and the text draws one for each of its two glyphs. The
    // number of draw calls has only an upper bound, as neighbours may share a call.
    EXPECT_EQ(renderer->stats().quads, 9);
    EXPECT_LE(renderer->stats().drawCalls, 9);
}

TEST_F(RendererTest, OutputIsTheSameEveryTime) {
    auto stage = buildScene();
    auto renderer = Renderer::createSoftware(683, 465);
    const std::string a = testing::TempDir() + "render_scene_a.png";
    const std::string b = testing::TempDir() + "render_scene_b.png";
    ASSERT_TRUE(renderer->savePng(*stage, a));
    ASSERT_TRUE(renderer->savePng(*stage, b));
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Two files that could not be read would both give an empty string and compare equal, so the
    // content is checked first.
    EXPECT_FALSE(bytes(a).empty());
    EXPECT_EQ(bytes(a), bytes(b));
    // A path that cannot be written must be reported by the return value.
    EXPECT_FALSE(renderer->savePng(*stage, "/nonexistent/dir/x.png"));
}

TEST_F(RendererTest, BatchesQuadsOfOnePictureIntoOneDrawCall) {
    auto stage = std::make_shared<Stage>(1366, 930);
    auto sheet = Texture::solid(64, 64, 0xFFFFFFFF, "sheet");
    // The 50 pictures are different regions of one sheet, eight columns used in turn, so they
    // share a texture and can go out in a single call.
    for (int i = 0; i < 50; ++i)
        place(*stage, std::make_shared<Image>(Texture::subTexture(sheet, {i % 8 * 8, 0, 8, 8})),
              static_cast<float>(i * 20), 10);
    // It comes after the whole run of sheet pictures, so the texture changes just once: 50 + 1
    // quads in 2 calls.
    place(*stage, std::make_shared<Quad>(10, 10), 0, 100); // untextured: a second call
    auto renderer = Renderer::createSoftware(1366, 930);
    renderer->render(*stage);
    EXPECT_EQ(renderer->stats().quads, 51);
    EXPECT_EQ(renderer->stats().drawCalls, 2);
}

// A frame is drawn again only when something would show differently.
TEST_F(RendererTest, RendersAgainOnlyWhatShowsSomethingNew) {
    struct Scene {
        // The stage must stay the first member: the initialisers below it place their objects on
        // it, and members are initialised in the order of declaration.
        StagePtr stage = std::make_shared<Stage>(1366, 930);
        ImagePtr picture =
            place(*stage, std::make_shared<Image>(Texture::solid(100, 100, 0xFFFF0000)), 10, 10);
        QuadPtr hidden = place(*stage, std::make_shared<Quad>(50, 50), 300, 10);
        std::shared_ptr<TextField> text = place(
            *stage, std::make_shared<TextField>(200, 40, "AB", TextFormat{"cells", 20, 0x00FFFF}),
            500, 10);
        // Wholly above the stage, as a picture sliding in or out.
        ImagePtr above =
            place(*stage, std::make_shared<Image>(Texture::solid(100, 100, 0xFF0000FF)), 10, -200);
        // A whole screen parked one stage height above the stage, with a picture of its own.
        SpritePtr parked = place(*stage, std::make_shared<Sprite>(), 0, -930);
        // The backdrop fills the parked screen completely, so sliding the screen by a single pixel
        // already brings something into view.
        QuadPtr backdrop = place(*parked, std::make_shared<Quad>(1366, 930, 0x404040), 0, 0);
        ImagePtr onParked =
            place(*parked, std::make_shared<Image>(Texture::solid(50, 50, 0xFF00FF00)), 600, 400);
        // A child beside its container's mask, as a reel's spare row above its window.
        SpritePtr window = place(*stage, std::make_shared<Sprite>(), 600, 400);
        QuadPtr spare = place(*window, std::make_shared<Quad>(100, 50, 0x00FF00), 0, -80);
        // The window shows stage y 400..500. The spare row starts 80 above it and is 50 high, so
        // it ends 30 short of the mask's edge.
        Scene() { window->setMask(Rect{0, 0, 100, 100}); }
    };
    struct Case {
        // The flag says whether the next renderIfChanged() has to draw after the change has been
        // made.
        const char* what;
        std::function<void(Scene&, Renderer&)> change;
        bool drawn;
    };
    // The rows marked false are changes that leave the visible result as it was. Edges are
    // exclusive: the 100 high picture at y = -100 ends exactly at 0 and shows nothing, while at
    // -99 one row is on the stage. Likewise the 50 high spare row ends at -10 when moved to -60,
    // but reaches 1 into the mask at -49.
    const Case cases[] = {
        {"nothing", [](Scene&, Renderer&) {}, false},
        {"a value set to what it was", [](Scene& s, Renderer&) { s.picture->setX(10); }, false},
        {"a hidden object moved", [](Scene& s, Renderer&) { s.hidden->setX(400); }, false},
        {"an object moved", [](Scene& s, Renderer&) { s.picture->setX(11); }, true},
        {"a tween's step",
         [](Scene& s, Renderer&) {
             // Both closures refer to the scene, which is destroyed at the end of this pass of the
             // loop, so the tween must not be advanced after that.
             Clock::main().juggler().tween([&s] { return s.picture->alpha(); },
                                           [&s](double v) { s.picture->setAlpha(float(v)); }, 0,
                                           1.0);
             Clock::main().advance(20);
         },
         true},
        {"a new picture of the same size",
         [](Scene& s, Renderer&) { s.picture->setTexture(Texture::solid(100, 100, 0xFF00FF00)); },
         true},
        {"a text", [](Scene& s, Renderer&) { s.text->setText("BA"); }, true},
        {"a hidden object shown", [](Scene& s, Renderer&) { s.hidden->setVisible(true); }, true},
        {"a picture above the stage moved, still wholly above",
         [](Scene& s, Renderer&) { s.above->setY(-150); }, false},
        {"a picture above the stage moved to touch its top edge",
         [](Scene& s, Renderer&) { s.above->setY(-100); }, false},
        {"a picture above the stage given a new picture",
         [](Scene& s, Renderer&) { s.above->setTexture(Texture::solid(100, 100, ~0u)); }, false},
        {"a picture moved from above to wholly left of the stage",
         [](Scene& s, Renderer&) { s.above->setPosition(-100, 400); }, false},
        {"a picture moved from above to wholly right of the stage",
         [](Scene& s, Renderer&) { s.above->setPosition(1366, 400); }, false},
        {"a picture moved from above to wholly below the stage",
         [](Scene& s, Renderer&) { s.above->setPosition(10, 930); }, false},
        {"a picture above the stage moved one pixel onto it",
         [](Scene& s, Renderer&) { s.above->setY(-99); }, true},
        {"a picture moved from the stage to wholly above it",
         [](Scene& s, Renderer&) { s.picture->setY(-100); }, true},
        {"a parked screen's picture changed",
         [](Scene& s, Renderer&) {
             // Picture, position and colour all change here, yet the screen still ends exactly at
             // the top edge of the stage, so there is nothing new to draw.
             s.onParked->setTexture(Texture::solid(50, 50, ~0u));
             s.onParked->setX(700);
             s.backdrop->setColor(0x808080);
         },
         false},
        {"a parked screen slid one pixel onto the stage",
         [](Scene& s, Renderer&) { s.parked->setY(-929); }, true},
        {"a child beside its container's mask moved, still beside it",
         [](Scene& s, Renderer&) { s.spare->setY(-60); }, false},
        {"a child beside its container's mask moved partly into it",
         [](Scene& s, Renderer&) { s.spare->setY(-49); }, true},
        {"the stage colour", [](Scene& s, Renderer&) { s.stage->setColor(0x102030); }, true},
        {"the output size", [](Scene&, Renderer& r) { r.setViewport(683, 465); }, true},
        {"the output lost", [](Scene&, Renderer& r) { r.invalidate(); }, true},
    };
    for (const auto& c : cases) {
        // The main clock is shared, so each case starts it afresh before building a scene; a tween
        // from an earlier case must not run into this one.
        Clock::main().reset();
        Scene scene;
        // Hiding the quad before the first frame makes it part of the starting state and not a
        // change to be noticed.
        scene.hidden->setVisible(false);
        auto renderer = Renderer::createSoftware(1366, 930);
        // A new renderer has no earlier frame to compare with, so the first call has to draw.
        ASSERT_TRUE(renderer->renderIfChanged(*scene.stage)) << c.what; // the first frame
        const RenderStats first = renderer->stats();
        c.change(scene, *renderer);
        EXPECT_EQ(renderer->renderIfChanged(*scene.stage), c.drawn) << c.what;
        // Whatever the change was, it is used up by the call before: with nothing new since then,
        // the second call must not draw.
        EXPECT_FALSE(renderer->renderIfChanged(*scene.stage)) << c.what << ", once more";
        if (!c.drawn) {
            // A frame that was not drawn leaves the counters of the last drawn one in place.
            EXPECT_EQ(renderer->stats().drawCalls, first.drawCalls) << c.what;
        }
    }
    Clock::main().reset();
}

// What lies across an edge of the stage, or of a mask, draws the part that is inside.
TEST_F(RendererTest, APictureAcrossAnEdgeDrawsItsInsidePart) {
    struct Case {
        const char* what;
        float x, y;       // of a 100 x 100 picture on the 1366 x 930 stage
        int seenX, seenY; // a pixel of the 683 x 465 output inside its part
    };
    // Each picture has only 2 stage units inside, which is one pixel of the half-size output. At y
    // = -98 it ends at 2, so it fills output row 0 alone; at x = 1364 it fills the last column,
    // 682.
    const Case cases[] = {
        {"across the top edge", 400, -98, 225, 0},
        {"across the left edge", -98, 300, 0, 175},
        {"across the right edge", 1364, 300, 682, 175},
        {"across the bottom edge", 400, 928, 225, 464},
        {"over a corner", 1364, 928, 682, 464},
    };
    for (const auto& c : cases) {
        auto stage = std::make_shared<Stage>(1366, 930);
        place(*stage, std::make_shared<Quad>(100, 100, 0xFF0000), c.x, c.y);
        auto renderer = Renderer::createSoftware(683, 465);
        SDL_Surface* out = renderer->renderToSurface(*stage);
        ASSERT_TRUE(out);
        EXPECT_EQ(pixel(out, c.seenX, c.seenY).r, 255) << c.what;
        // A picture that is mostly outside must still be counted as drawn, not dropped as a whole.
        EXPECT_EQ(renderer->stats().quads, 1) << c.what;
    }
    auto stage = std::make_shared<Stage>(1366, 930);
    auto window = place(*stage, std::make_shared<Sprite>(), 600, 400);
    window->setMask(Rect{0, 0, 100, 100});
    // The quad covers stage y 352..402 and the mask begins at 400, so only two rows remain. The
    // output has the size of the stage, so rows 400 and 398 lie on either side of the edge.
    place(*window, std::make_shared<Quad>(100, 50, 0x00FF00), 0, -48);
    auto renderer = Renderer::createSoftware(1366, 930);
    SDL_Surface* out = renderer->renderToSurface(*stage);
    ASSERT_TRUE(out);
    EXPECT_EQ(pixel(out, 650, 400).g, 255) << "the part inside the mask";
    EXPECT_EQ(pixel(out, 650, 398).g, 0) << "the part outside the mask";
}

TEST_F(RendererTest, AFrameLeftUndrawnKeepsThePixelsOfTheLastOne) {
    auto stage = std::make_shared<Stage>(100, 100);
    auto quad = place(*stage, std::make_shared<Quad>(100, 100, 0xFF0000), 0, 0);
    auto renderer = Renderer::createSoftware(100, 100);
    ASSERT_TRUE(renderer->renderIfChanged(*stage));
    // The same surface pointer is read again after the later frames, so this surface has to be the
    // one that the renderer goes on drawing into.
    SDL_Surface* out = renderer->renderToSurface(*stage);
    ASSERT_NE(out, nullptr);
    // Painting over the surface behind the renderer's back changes nothing in the stage, so it
    // must not count as a reason to draw.
    SDL_FillRect(out, nullptr, 0); // were the renderer to draw, red would come back
    EXPECT_FALSE(renderer->renderIfChanged(*stage));
    EXPECT_EQ(pixel(out, 50, 50).r, 0);
    quad->setColor(0x00FF00);
    EXPECT_TRUE(renderer->renderIfChanged(*stage));
    // SDL may queue draw commands, so they have to be flushed before the surface's pixels are read
    // directly.
    SDL_RenderFlush(renderer->sdl());
    EXPECT_EQ(pixel(out, 50, 50).g, 255);
}

} // namespace
