// Atlas packing, reel pictures and bitmap font layout of the build-time tools.

#include "ToolErrors.h"
#include "assetkit/BitmapFont.h"
#include "assetkit/Packer.h"
#include "assetkit/Reels.h"
#include "platform/assets/TextureAtlas.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

using assetkit::Atlas;
using assetkit::Image;
using assetkit::Rect;
using assetkit::Sprite;
using assetkit::ToolError;

// A w x h picture of one colour, with a transparent border of `margin` pixels.
Image box(int width, int height, std::uint8_t shade, int margin = 0) {
    // The loops paint only inside the margin, so the border stays as blank() made it.
    Image image = Image::blank(width, height);
    for (int y = margin; y < height - margin; ++y)
        for (int x = margin; x < width - margin; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            // Red and green move in opposite directions, so boxes of different shades differ:
            // shade 10 gives 10, 245, 40, 255.
            p[0] = shade;
            p[1] = std::uint8_t(255 - shade);
            p[2] = 40;
            p[3] = 255;
        }
    return image;
}

// One axis with enough room is sufficient. With a gap of 2, a rectangle at x 0 and 10 wide allows
// a neighbour from x 12 on, whatever their y.
bool apart(const Rect& a, const Rect& b, int gap) {
    return a.x + a.width + gap <= b.x || b.x + b.width + gap <= a.x ||
           a.y + a.height + gap <= b.y || b.y + b.height + gap <= a.y;
}

// A missing name throws, which gtest reports as a failure of the calling test.
const assetkit::AtlasEntry& entry(const Atlas& atlas, const std::string& name) {
    for (const auto& e : atlas.entries)
        if (e.name == name)
            return e;
    throw std::runtime_error("no entry " + name);
}

TEST(Packer, RegionsKeepTwoPixelsApartAndHoldTheirPixels) {
    std::vector<Sprite> sprites;
    // Widths run from 10 to 38 and heights from 8 to 95. The names "100" to "129" have equal
    // length, so sorting them by name keeps the order of this list and entry i belongs to sprite
    // i.
    for (int i = 0; i < 30; ++i)
        sprites.push_back(
            Sprite{std::to_string(100 + i), box(10 + 7 * (i % 5), 8 + 3 * i, std::uint8_t(i * 8))});
    const Atlas atlas = assetkit::packAtlas(sprites);
    ASSERT_EQ(atlas.entries.size(), 30u);
    for (std::size_t i = 0; i < atlas.entries.size(); ++i) {
        const auto& e = atlas.entries[i];
        // Cutting the region out of the sheet must give back the sprite's exact pixels.
        EXPECT_EQ(assetkit::crop(atlas.image, e.region), sprites[i].image) << e.name;
        // The boxes are opaque up to their edges, so there is nothing to trim and no frame to
        // record.
        EXPECT_FALSE(e.frame.has_value());
        // Starting at i + 1 checks each of the 435 pairs once.
        for (std::size_t j = i + 1; j < atlas.entries.size(); ++j)
            EXPECT_TRUE(apart(e.region, atlas.entries[j].region, 2))
                << e.name << " " << atlas.entries[j].name;
    }
}

TEST(Packer, TrimsTransparentBordersIntoFramesAndSharesEqualPixels) {
    const Atlas atlas = assetkit::packAtlas({
        Sprite{"b", box(40, 30, 10, 5)}, Sprite{"a", box(40, 30, 10, 5)}, // the same pixels as "b"
        Sprite{"c", box(20, 20, 90), false, true}, // untrimmed, framed on request
        Sprite{"empty", Image::blank(16, 12)},     // nothing visible
    });
    ASSERT_EQ(atlas.entries.size(), 4u);
    EXPECT_EQ(atlas.entries[0].name, "a"); // name order
    const auto& a = entry(atlas, "a");
    // A margin of 5 on both sides leaves 40 - 10 = 30 by 30 - 10 = 20.
    EXPECT_EQ(a.region.width, 30);
    EXPECT_EQ(a.region.height, 20);
    // The frame is the original 40 x 30 picture measured from the trimmed region's corner. It
    // starts 5 pixels further left and up, hence the negative offsets.
    EXPECT_EQ(a.frame, (Rect{-5, -5, 40, 30}));
    // Equal pixels are packed once, and both names refer to the same region.
    EXPECT_EQ(entry(atlas, "b").region, a.region);
    EXPECT_EQ(entry(atlas, "c").frame, (Rect{0, 0, 20, 20}));
    // A picture with nothing visible still gets a region one pixel wide, while its frame keeps the
    // original 16 x 12.
    EXPECT_EQ(entry(atlas, "empty").region.width, 1);
    EXPECT_EQ(entry(atlas, "empty").frame, (Rect{0, 0, 16, 12}));
}

TEST(Packer, DescriptorReadsBackThroughThePlatformAtlas) {
    // The names are given out of order, and one holds characters that XML requires to be escaped.
    const Atlas atlas =
        assetkit::packAtlas({Sprite{"icons01", box(30, 20, 1, 3)},
                             Sprite{"icons00", box(30, 20, 2)}, Sprite{"a&b\"<>", box(8, 8, 3)}});
    const std::string xml = assetkit::atlasDescriptor(atlas, "sheet.png");
    // Only names and geometry are checked here, so a surface of the right size will do without the
    // atlas pixels.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, atlas.image.width, atlas.image.height,
                                                          32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    const auto picture = platform::Texture::fromSurface(surface, "sheet");
    const auto parsed = platform::TextureAtlas::fromXml(
        picture, std::span(reinterpret_cast<const unsigned char*>(xml.data()), xml.size()),
        "sheet");
    // The special characters come back unescaped, and the names are in sorted order.
    EXPECT_EQ(parsed->names(), (std::vector<std::string>{"a&b\"<>", "icons00", "icons01"}));
    const auto trimmed = parsed->texture("icons01");
    // The texture reports its size before trimming, 30 and not the 24 left between the margins,
    // and is drawn 3 pixels in to make up for the left margin.
    EXPECT_EQ(trimmed->width(), 30);
    EXPECT_EQ(trimmed->height(), 20);
    EXPECT_EQ(trimmed->drawOffsetX(), 3);
}

TEST(Packer, RejectsBadSprites) {
    EXPECT_THROW(assetkit::packAtlas({Sprite{"", box(2, 2, 0)}}), ToolError);
    // A repeated name is refused even when the pictures differ.
    EXPECT_THROW(assetkit::packAtlas({Sprite{"x", box(2, 2, 0)}, Sprite{"x", box(3, 3, 0)}}),
                 ToolError);
    EXPECT_THROW(assetkit::packAtlas({Sprite{"x", Image::blank(0, 4)}}), ToolError);
    // A sprite 300 pixels wide cannot fit under the limit of 256.
    EXPECT_THROW(assetkit::packAtlas({Sprite{"big", box(300, 10, 0)}}, {2, 256}), ToolError);
}

TEST(Reels, PicturesFollowTheStripsWithFramesAndTwoDigitNames) {
    assetkit::ReelStrips strips;
    std::map<std::string, Image> symbols;
    // Equal sizes, as the reels require, but a shade of its own for each symbol, so that comparing
    // images tells them apart.
    for (std::size_t i = 0; i < assetkit::kSymbolNames.size(); ++i)
        symbols.emplace(assetkit::kSymbolNames[i], box(25, 20, std::uint8_t(20 * i)));
    // Each reel starts one symbol later than the one before: position 1 of reel 2 holds name (1 +
    // 2) % 12 = 3.
    for (int reel = 0; reel < 3; ++reel)
        for (int p = 0; p < 24; ++p)
            strips[reel].push_back(assetkit::kSymbolNames[(p + reel) % 12]);
    const std::vector<Sprite> sprites = assetkit::reelSprites(strips, symbols);
    // Three reels of 26 pictures each, so they start at 0, 26 and 52.
    ASSERT_EQ(sprites.size(), 78u);
    EXPECT_EQ(sprites[0].name, "icons00");
    EXPECT_EQ(sprites[26 + 25].name, "kcons25");
    EXPECT_EQ(sprites[52 + 9].name, "jcons09");
    EXPECT_EQ(sprites[52 + 25].image, symbols.at(strips[2][1])); // picture 25 shows position 1
    // Picture 5 must stay untrimmed and keep its frame, which the test of the embedded set looks
    // for.
    EXPECT_FALSE(sprites[5].trim);
    EXPECT_TRUE(sprites[5].keepFrame);

    // One symbol a single pixel taller than the others is enough to be refused.
    symbols["qal"] = box(25, 21, 0);
    EXPECT_THROW(assetkit::reelSprites(strips, symbols), ToolError); // mixed sizes
}

TEST(Reels, StripsFileErrorsNameTheLine) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "strips_test.txt";
    // Exactly 24 names. The last has 10 letters, which one case below cuts off to put an unknown
    // name in its place.
    const std::string strip24 =
        "seven lemon qal lemon lemon lemon qal lemon orange orange bell orange "
        "orange shamrock shamrock grape grape cherry grape grape melon star plum "
        "strawberry";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {strip24 + "\n" + strip24 + "\n", "three reel strips"},
        {strip24 + "\nseven lemon\n" + strip24 + "\n", ":2: a strip has 24"},
        {strip24 + "\n" + strip24 + "\n" + strip24 + " \n" + strip24 + "\n", ":4: more than three"},
        {"# note\n" + strip24 + "\n" + strip24 + "\n" + strip24.substr(0, strip24.size() - 10) +
             "banana\n",
         ":4: unknown symbol \"banana\""},
    };
    for (const auto& [text, message] : cases) {
        // Opening the file empties it, so nothing is left from the previous case, and it is closed
        // again before it is read.
        std::ofstream(file) << text;
        assettests::expectToolError([&] { assetkit::readStrips(file); }, message);
    }
    std::filesystem::remove(file);
}

TEST(BitmapFont, DescriptorListsEveryGlyphInsideTheSheet) {
    assetkit::GlyphSet set{"font", 70, 81, 65, {}, {{'A', 'V', -3}}};
    // A space has no pixels but still moves the pen by 24, so it needs an entry of width 0.
    set.glyphs.push_back({' ', Image::blank(0, 0), 0, 65, 24});
    set.glyphs.push_back({'A', box(40, 50, 255), 1, 15, 44});
    set.glyphs.push_back({0xE8, box(30, 55, 255), 2, 10, 36});
    const assetkit::BakedFont baked = assetkit::bakeFont(set, "font.png");

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(baked.descriptor.c_str()));
    const pugi::xml_node font = doc.child("font");
    EXPECT_STREQ(font.child("info").attribute("face").value(), "font");
    EXPECT_EQ(font.child("common").attribute("base").as_int(), 65);
    EXPECT_EQ(font.child("common").attribute("scaleW").as_int(), baked.sheet.width);
    EXPECT_STREQ(font.child("pages").child("page").attribute("file").value(), "font.png");
    EXPECT_EQ(font.child("chars").attribute("count").as_int(), 3);
    std::map<unsigned, pugi::xml_node> chars;
    for (const pugi::xml_node& c : font.child("chars").children("char"))
        chars[c.attribute("id").as_uint()] = c;
    EXPECT_EQ(chars[' '].attribute("width").as_int(), 0);
    EXPECT_EQ(chars[' '].attribute("xadvance").as_int(), 24);
    // The rectangle given by the descriptor, cut out of the sheet, must hold the glyph's own
    // bitmap.
    const Rect e{chars[0xE8].attribute("x").as_int(), chars[0xE8].attribute("y").as_int(),
                 chars[0xE8].attribute("width").as_int(), chars[0xE8].attribute("height").as_int()};
    EXPECT_EQ(assetkit::crop(baked.sheet, e), set.glyphs[2].bitmap);
    EXPECT_EQ(font.child("kernings").child("kerning").attribute("amount").as_int(), -3);

    // A second glyph for the same character is refused even though its bitmap differs.
    set.glyphs.push_back({'A', box(4, 4, 255), 0, 0, 4});
    EXPECT_THROW(assetkit::bakeFont(set, "font.png"), ToolError);
}

TEST(BitmapFont, DecodesUtf8AndRejectsMalformedBytes) {
    // The four characters take one, two, three and four bytes, which covers each length UTF-8 has.
    EXPECT_EQ(assetkit::decodeUtf8("aè€😀"),
              (std::vector<std::uint32_t>{'a', 0xE8, 0x20AC, 0x1F600}));
    // In turn: a lead byte with nothing after it, a text cut off in mid-character, a second byte
    // that is no continuation byte, and a byte that UTF-8 never uses.
    for (const char* bad : {"\xE8", "a\xC3", "\xC3\x28", "\xFF"})
        EXPECT_THROW(assetkit::decodeUtf8(bad), ToolError) << bad;
}

} // namespace
