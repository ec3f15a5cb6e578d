// A picture's pixels in memory: let go once a GPU copy exists when they can be decoded again
// from embedded bytes, decoded again for a later renderer, and decoded only when first drawn
// when asked to wait.

#include "platform/assets/Texture.h"

#include "../support/Fixtures.h"

#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace platform;
using fixtures::keep;

constexpr std::uint32_t kRed = 0xFFFF0000;

// The colour (0xRRGGBB) at the centre of a small stage on which only `texture` is drawn, by a
// software renderer of its own that goes away afterwards.
std::uint32_t drawnColour(const TexturePtr& texture) {
    auto stage = std::make_shared<Stage>(8, 8, 0x0000FF);
    stage->addChild(std::make_shared<Image>(texture));
    auto renderer = Renderer::createSoftware(8, 8);
    SDL_Surface* out = renderer->renderToSurface(*stage);
    const auto* p = static_cast<const Uint8*>(out->pixels) + 2 * out->pitch + 2 * 4;
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]; // RGBA32 bytes
}

TEST(Texture, AnEmbeddedPictureLetsGoOfItsPixelsOnceDrawnAndDecodesThemAgainWhenNeeded) {
    auto picture = Texture::fromEmbeddedBytes(keep(fixtures::pngBytes(8, 8, kRed)), "red");
    EXPECT_TRUE(picture->pixelsInMemory());
    EXPECT_EQ(drawnColour(picture), 0xFF0000u);
    EXPECT_FALSE(picture->pixelsInMemory());
    EXPECT_EQ(picture->rootWidth(), 8);
    // The first renderer is gone with its copy: a new one gets the pixels decoded again.
    EXPECT_EQ(drawnColour(picture), 0xFF0000u);
    EXPECT_FALSE(picture->pixelsInMemory());
    // Asked for, they come back and stay.
    SDL_Surface* pixels = picture->surface();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->w, 8);
    EXPECT_EQ(drawnColour(picture), 0xFF0000u);
    EXPECT_TRUE(picture->pixelsInMemory());
    EXPECT_EQ(picture->surface(), pixels);
}

TEST(Texture, PicturesThatCannotBeDecodedAgainKeepTheirPixels) {
    const TexturePtr pictures[] = {
        Texture::solid(8, 8, kRed),
        Texture::fromImageBytes(fixtures::pngBytes(8, 8, kRed), "from bytes"),
    };
    for (const auto& picture : pictures) {
        EXPECT_EQ(drawnColour(picture), 0xFF0000u) << picture->name();
        EXPECT_TRUE(picture->pixelsInMemory()) << picture->name();
    }
}

TEST(Texture, OnFirstUseTakesTheSizeFromTheHeaderAndDecodesWhenDrawn) {
    auto picture = Texture::fromEmbeddedBytes(keep(fixtures::pngBytes(8, 6, kRed)), "later",
                                              Texture::Decode::OnFirstUse);
    EXPECT_FALSE(picture->pixelsInMemory());
    EXPECT_EQ(picture->width(), 8);
    EXPECT_EQ(picture->height(), 6);
    EXPECT_EQ(drawnColour(picture), 0xFF0000u);
    EXPECT_FALSE(picture->pixelsInMemory());
}

TEST(Texture, OnFirstUseNeedsAPngHeaderAndABrokenBodyIsReportedAndNotDrawn) {
    for (const char* bytes : {"", "not a png at all, longer than a header"}) {
        try {
            Texture::fromEmbeddedBytes(keep(bytes), "Teni", Texture::Decode::OnFirstUse);
            ADD_FAILURE() << "no error for \"" << bytes << "\"";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("\"Teni\""), std::string::npos) << e.what();
        }
    }
    fixtures::Bytes broken = fixtures::pngBytes(8, 8, kRed);
    broken.resize(40); // the header stays, the pixels are cut off
    auto picture = Texture::fromEmbeddedBytes(keep(broken), "Bonu", Texture::Decode::OnFirstUse);
    EXPECT_EQ(picture->width(), 8);
    testing::internal::CaptureStderr();
    EXPECT_EQ(drawnColour(picture), 0x0000FFu); // the stage colour only
    EXPECT_THROW(picture->surface(), AssetError);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("\"Bonu\""), std::string::npos) << said;
}

TEST(Texture, APictureDecodedNowThatDoesNotDecodeThrowsNamingIt) {
    try {
        Texture::fromEmbeddedBytes(keep("not a png"), "Startimg");
        ADD_FAILURE() << "no error";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("\"Startimg\""), std::string::npos) << e.what();
    }
}

} // namespace
