/*
 * Checks how an atlas descriptor is turned into named textures over a picture, and which
 * descriptors are refused. The helpers wrap SubTexture entries in a root element, view the text as
 * bytes and pass it to TextureAtlas::fromXml() together with a picture made on the spot, so no
 * image file is involved. Good input is judged by regions, frames and name order, bad input by the
 * AssetError text, which has to name the atlas key and the entry at fault.
 */
#include "platform/assets/TextureAtlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::AssetError;
using platform::PixelRect;
using platform::Texture;
using platform::TextureAtlas;

// Gives a view, not a copy: the string must outlive it. A temporary passed within the same call
// expression lasts long enough.
std::span<const unsigned char> bytes(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// The imagePath is filler; the picture reaches fromXml() as an argument of its own.
std::string atlasXml(const std::string& entries) {
    return "<TextureAtlas imagePath=\"a.png\">" + entries + "</TextureAtlas>";
}

// The descriptor text dies when this returns, so lookups on the returned atlas also depend on it
// having its own copy of the names.
std::shared_ptr<TextureAtlas> parse(const std::string& entries, int width = 64, int height = 32) {
    const std::string xml = atlasXml(entries);
    return TextureAtlas::fromXml(Texture::solid(width, height, 0xFFFFFFFF), bytes(xml), "reels");
}

// An untrimmed entry takes its size from the region. A trimmed one takes it from the frame, and
// the negated frame origin is where its pixels are drawn: frameX -2 and frameY -3 put the 6x5
// pixels at (2, 3) inside a 10x12 picture.
TEST(TextureAtlas, CutsRegionsAndTrimmedFrames) {
    auto atlas = parse(R"(<SubTexture name="plain" x="4" y="2" width="10" height="8"/>
        <SubTexture name="trim" x="20" y="0" width="6" height="5"
                    frameX="-2" frameY="-3" frameWidth="10" frameHeight="12"/>)");
    ASSERT_EQ(atlas->size(), 2u);
    auto plain = atlas->texture("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->name(), "plain");
    EXPECT_EQ(plain->region(), (PixelRect{4, 2, 10, 8}));
    EXPECT_FALSE(plain->frame().has_value());
    EXPECT_EQ(plain->width(), 10);
    EXPECT_EQ(plain->rootId(), atlas->picture()->rootId());

    auto trim = atlas->texture("trim");
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->region(), (PixelRect{20, 0, 6, 5}));
    EXPECT_EQ(trim->frame(), (PixelRect{-2, -3, 10, 12}));
    EXPECT_EQ(trim->width(), 10);
    EXPECT_EQ(trim->height(), 12);
    EXPECT_EQ(trim->drawOffsetX(), 2);
    EXPECT_EQ(trim->drawOffsetY(), 3);
    // An unknown name gives null here, unlike the loader's getTexture(), which throws.
    EXPECT_EQ(atlas->texture("absent"), nullptr);
}

TEST(TextureAtlas, RegionsAreRelativeToAPictureThatIsItselfASubTexture) {
    auto sheet = Texture::solid(100, 100, 0xFFFFFFFF);
    // The part covers 50..70 by 40..60 of the sheet. Entry "a" at (5, 6) therefore lands at (55,
    // 46), and its 15x14 size ends exactly on the part's edges, which is allowed.
    auto part = Texture::subTexture(sheet, {50, 40, 20, 20});
    const std::string xml =
        atlasXml(R"(<SubTexture name="a" x="5" y="6" width="15" height="14"/>)");
    auto atlas = TextureAtlas::fromXml(part, bytes(xml), "nested");
    EXPECT_EQ(atlas->texture("a")->region(), (PixelRect{55, 46, 15, 14}));
    // 10 + 11 is 21, one past the part's width of 20. It must be refused although the 100-pixel
    // sheet has room, as the limit is the part and not its root.
    EXPECT_THROW(TextureAtlas::fromXml(part, bytes(atlasXml(R"(<SubTexture name="b" x="10"
        y="0" width="11" height="1"/>)")),
                                       "nested"),
                 AssetError);
}

TEST(TextureAtlas, ListsNamesByPrefixInByteOrder) {
    std::string entries;
    for (const char* name : {"icons10", "icons2", "icons1", "Icons0", "iconsA", "kcons1", "icon"})
        entries += std::string("<SubTexture name=\"") + name +
                   "\" x=\"0\" y=\"0\" width=\"1\" height=\"1\"/>";
    auto atlas = parse(entries);
    using Names = std::vector<std::string>;
    // Order is by bytes and not by number, so "icons10" comes before "icons2". "Icons0" is left
    // out because case counts, and "icon" because it is shorter than the prefix.
    EXPECT_EQ(atlas->names("icons"), (Names{"icons1", "icons10", "icons2", "iconsA"}));
    // Without a prefix the whole list comes back, with the upper-case name first.
    EXPECT_EQ(atlas->names(),
              (Names{"Icons0", "icon", "icons1", "icons10", "icons2", "iconsA", "kcons1"}));
    EXPECT_EQ(atlas->names("zzz"), Names{});
    const auto textures = atlas->textures("icons");
    ASSERT_EQ(textures.size(), 4u);
    for (std::size_t i = 0; i < textures.size(); ++i)
        EXPECT_EQ(textures[i]->name(), atlas->names("icons")[i]);
}

TEST(TextureAtlas, RejectsMalformedDescriptorsNamingKeyAndEntry) {
    // The field mentions is the text that must appear in the error: the entry's quoted name, its
    // position such as #1 when it has no name, or the fault itself when no entry can be blamed.
    struct Case {
        const char* what;
        std::string xml;
        const char* mentions;
    };
    // Edge cases are measured against the 64x32 picture made below: 60 + 5 is 65, past the width,
    // and 30 + 3 is 33, past the height. In "overflowing size" 10 + 2147483647 does not fit a
    // 32-bit int, so a plain sum could wrap and look small. The words nan and inf and the value
    // 1e999 matter because common floating-point parsers accept or saturate them. A frame needs
    // its four attributes together.
    const Case cases[] = {
        {"not XML", "<TextureAtlas><SubTexture", "malformed XML"},
        {"wrong root", "<Atlas/>", "no <TextureAtlas>"},
        {"missing x", atlasXml(R"(<SubTexture name="a" y="0" width="1" height="1"/>)"), "\"a\""},
        {"not a number", atlasXml(R"(<SubTexture name="b" x="0" y="0" width="9px" height="1"/>)"),
         "\"b\""},
        {"fraction", atlasXml(R"(<SubTexture name="c" x="0.5" y="0" width="1" height="1"/>)"),
         "\"c\""},
        {"no name", atlasXml(R"(<SubTexture x="0" y="0" width="1" height="1"/>)"), "#1"},
        {"part of a frame",
         atlasXml(R"(<SubTexture name="d" x="0" y="0" width="1" height="1" frameX="0"/>)"),
         "\"d\""},
        {"empty frame", atlasXml(R"(<SubTexture name="e" x="0" y="0" width="1" height="1"
            frameX="0" frameY="0" frameWidth="0" frameHeight="4"/>)"),
         "\"e\""},
        {"past the right edge",
         atlasXml(R"(<SubTexture name="f" x="60" y="0" width="5" height="1"/>)"), "\"f\""},
        {"past the bottom edge",
         atlasXml(R"(<SubTexture name="g" x="0" y="30" width="1" height="3"/>)"), "\"g\""},
        {"negative origin", atlasXml(R"(<SubTexture name="h" x="-1" y="0" width="1" height="1"/>)"),
         "\"h\""},
        {"empty region", atlasXml(R"(<SubTexture name="i" x="0" y="0" width="0" height="1"/>)"),
         "\"i\""},
        {"overflowing size",
         atlasXml(R"(<SubTexture name="j" x="10" y="0" width="2147483647" height="1"/>)"), "\"j\""},
        {"not a number: nan",
         atlasXml(R"(<SubTexture name="l" x="nan" y="0" width="1" height="1"/>)"),
         "\"l\": x \"nan\" is not a whole number"},
        {"not a number: inf",
         atlasXml(R"(<SubTexture name="m" x="0" y="0" width="inf" height="1"/>)"),
         "\"m\": width \"inf\" is not a whole number"},
        {"not a number: out of range",
         atlasXml(R"(<SubTexture name="n" x="0" y="0" width="1" height="1e999"/>)"),
         "\"n\": height \"1e999\" is not a whole number"},
        {"not a number in the frame",
         atlasXml(R"(<SubTexture name="o" x="0" y="0" width="1" height="1"
            frameX="-inf" frameY="0" frameWidth="1" frameHeight="1"/>)"),
         "\"o\": frameX \"-inf\" is not a whole number"},
        {"repeated name", atlasXml(R"(<SubTexture name="k" x="0" y="0" width="1" height="1"/>
                                      <SubTexture name="k" x="1" y="0" width="1" height="1"/>)"),
         "\"k\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            TextureAtlas::fromXml(Texture::solid(64, 32, 0xFFFFFFFF), bytes(c.xml), "AtlasKey");
            ADD_FAILURE() << "accepted";
        } catch (const AssetError& e) {
            // Both parts are required, since an entry name alone would not say which atlas it
            // belongs to.
            EXPECT_NE(std::string(e.what()).find("\"AtlasKey\""), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
        }
    }
}

} // namespace
