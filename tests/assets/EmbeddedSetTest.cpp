// The embedded set against what the game looks up: every key with its kind, the atlas frame
// prefixes, the reel picture lists, the fonts and the sounds whose length the game relies on.

#include "LoadedSet.h"
#include "assetkit/Reels.h"
#include "assets/EmbeddedAssets.h"
#include "platform/audio/Sound.h"
#include "platform/text/BitmapFont.h"
#include "resultsGenerator/KelvoroTables.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace {

using assettests::loadedRegistry;
using platform::AssetKind;
using platform::EmbeddedAsset;

// The registry as the game knows it, in its order.
const std::vector<std::string> kPictures = {
    "wtvlo",     "newexit",    "line",       "lineon",   "lineoff",      "line27",
    "line27on",  "line27off",  "Im1",        "Im2",      "Bonu",         "touchhead",
    "touchtail", "Info",       "riska",      "Bet100",   "Bet1002",      "Bet50",
    "mask",      "Bet200",     "S1",         "S2",       "S3",           "Startimg",
    "Teni",      "Background", "Bonus1",     "Bonus2",   "Spinbtn03",    "newriskon",
    "image1",    "image2",     "newriskoff", "Bsingli",  "Backgroundii", "emp",
    "Spinbtn",   "Spinbtn0",   "Spinbtnoff", "Spinbtn1", "Spinbtn01",    "Spinbtnbetoff",
    "Spinbtn2",  "newinfooff", "newinfoon",  "Ho1",      "newreset",     "newsave"};
// These 21 sounds follow the 48 pictures in the registry.
const std::vector<std::string> kSounds = {
    "Vosk",     "Yes",          "N1s",           "stone",       "gambling",   "sweep",
    "loss",     "Cashreg",      "In1s",          "E1s",         "Spin1sound", "Tom",
    "SND_QUIE", "holdi",        "SND_QUIERO",    "SND_QUIERO1", "Holds",      "drums2",
    "pins",     "Changescreen", "Changescreen22"};
// The registry ends with these five, which the test expects as pictures.
const std::vector<std::string> kUntyped = {"Linea1", "logotev", "logoqal", "Spinbtn02", "AddCoin"};

// Every picture and sound key that a screen, the shell or a widget looks up.
const std::vector<std::string> kLookedUpPictures = {
    "Startimg",  "wtvlo",     "Background",    "Backgroundii", "Ho1",       "S1",
    "S2",        "S3",        "Teni",          "Spinbtn",      "Spinbtn0",  "Spinbtnoff",
    "Spinbtn1",  "Spinbtn01", "Spinbtnbetoff", "Spinbtn2",     "newinfoon", "newinfooff",
    "Spinbtn03", "newriskon", "newriskoff",    "line",         "lineon",    "lineoff",
    "line27",    "line27on",  "line27off",     "Bet100",       "Bet50",     "Bet1002",
    "Bet200",    "newsave",   "newreset",      "newexit",      "image1",    "image2",
    "emp",       "Bonus1",    "Bonus2",        "Bonu",         "Bsingli"};
// Fourteen of the 21 registry sounds; the others, such as "stone", get no lookup check.
const std::vector<std::string> kLookedUpSounds = {
    "Spin1sound", "Tom",   "Holds",          "sweep", "E1s",  "Cashreg", "SND_QUIE",
    "N1s",        "holdi", "Changescreen22", "In1s",  "pins", "Yes",     "Vosk"};

// The symbol at strip position `position` of reel `reel` (0 to 2), from the engine's table.
std::string engineSymbol(int reel, std::size_t position) {
    // Ids in the strips count from 1, so id 1 is entry 0 of the name table; an id of 0 would wrap
    // around to a huge index.
    const std::uint32_t id = kelvoro::REELBANDS[std::size_t(reel)][position];
    return std::string(kelvoro::SYMBOL_TO_NAME_TABLE[id - 1]);
}

// Returns a reference into the table's own storage, so it stays valid after the span is gone. A
// missing key throws, because a fatal gtest assertion cannot be used in a function that returns a
// value; gtest reports the exception as a failure.
const EmbeddedAsset& find(std::span<const EmbeddedAsset> table, std::string_view key) {
    auto found = std::find_if(table.begin(), table.end(),
                              [&](const EmbeddedAsset& a) { return a.key == key; });
    if (found == table.end())
        throw std::runtime_error("no entry " + std::string(key));
    return *found;
}

// Builds the sound from its embedded bytes on each call, so the length is that of the data itself.
double lengthMs(const EmbeddedAsset& sound) {
    return platform::Sound::fromBytes(sound.bytes, std::string(sound.key))->lengthMs();
}

// The pixels of a texture's region, row by row.
std::vector<std::uint8_t> pixelsOf(const platform::Texture& t) {
    // The surface can be larger than the texture, as with atlas frames, so the region decides
    // which pixels count.
    const SDL_Surface* s = t.surface();
    const auto* base = static_cast<const std::uint8_t*>(s->pixels);
    std::vector<std::uint8_t> out;
    for (int y = 0; y < t.region().height; ++y) {
        // The pitch is the length of a surface row in bytes and can exceed the width of the
        // region, so rows are copied one at a time. Pixels take 4 bytes: a region at x 10 and 3
        // wide gives bytes 40 to 51 of its row.
        const std::uint8_t* row = base + (t.region().y + y) * s->pitch + t.region().x * 4;
        out.insert(out.end(), row, row + t.region().width * 4);
    }
    return out;
}

TEST(EmbeddedSet, RegistryHoldsItsEightyEntriesInOrderWithTheirKinds) {
    // Filled in registry order: pictures, sounds, atlas pictures with their descriptors, then the
    // five remaining keys.
    std::vector<std::pair<std::string, AssetKind>> expected;
    for (const std::string& k : kPictures)
        expected.emplace_back(k, AssetKind::Picture);
    for (const std::string& k : kSounds)
        expected.emplace_back(k, AssetKind::Sound);
    // The kind follows from the key here: those containing "Xml" are descriptors, the others the
    // pictures they describe.
    for (const char* k : {"AtlasTextureGame1", "AtlasXmlGame1", "AtlasTextureGame2",
                          "AtlasXmlGame2", "sprites", "SpritesXml"})
        expected.emplace_back(k, std::string_view(k).find("Xml") == std::string_view::npos
                                     ? AssetKind::Picture
                                     : AssetKind::AtlasXml);
    for (const std::string& k : kUntyped)
        expected.emplace_back(k, AssetKind::Picture);

    const auto table = registryAssets();
    // 48 + 21 + 6 + 5 = 80. This has to stop the test on a mismatch, since the loop uses the
    // table's positions to index the expected list.
    ASSERT_EQ(table.size(), 80u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].key, expected[i].first) << "entry " << i;
        EXPECT_EQ(table[i].kind, expected[i].second) << table[i].key;
        EXPECT_FALSE(table[i].bytes.empty()) << table[i].key;
    }
    // Each descriptor must name the picture that its frames are cut from.
    EXPECT_EQ(find(table, "AtlasXmlGame1").imageKey, "AtlasTextureGame1");
    EXPECT_EQ(find(table, "AtlasXmlGame2").imageKey, "AtlasTextureGame2");
    EXPECT_EQ(find(table, "SpritesXml").imageKey, "sprites");
}

TEST(EmbeddedSet, TheLoaderServesEveryKeyTheGameLooksUp) {
    const platform::AssetLoader& loader = loadedRegistry();
    for (const std::string& key : kLookedUpPictures)
        EXPECT_NE(loader.getTexture(key), nullptr) << key;
    // Not a registry key: like the reel pictures, it has to come from inside an atlas.
    EXPECT_NE(loader.getTexture("container.png"), nullptr);
    for (const std::string& key : kLookedUpSounds)
        EXPECT_NE(loader.getSound(key), nullptr) << key;
}

TEST(EmbeddedSet, AtlasesHoldTheFramePrefixesOfTheirAnimations) {
    const platform::AssetLoader& loader = loadedRegistry();
    // An animation is found by the start of its frame names, so an empty list for a prefix would
    // leave it without pictures.
    const std::map<std::string, std::vector<std::string>> prefixes = {
        {"AtlasXmlGame1", {"orangs"}},
        {"AtlasXmlGame2",
         {"wtv", "bonu", "lolom", "kino", "grapes", "bell", "straberry", "paroni", "anicheri",
          "leaf"}}};
    for (const auto& [atlas, names] : prefixes)
        for (const std::string& prefix : names)
            EXPECT_FALSE(loader.getTextureAtlas(atlas)->names(prefix).empty())
                << atlas << " " << prefix;
}

TEST(EmbeddedSet, ReelPictureListsShowTheEngineStripsInNameOrder) {
    const platform::AssetLoader& loader = loadedRegistry();
    // Holds the pixels of the first picture seen for each symbol, across all three reels.
    std::map<std::string, std::vector<std::uint8_t>> symbolPixels;
    for (int reel = 0; reel < 3; ++reel) {
        const std::vector<std::string> names =
            loader.getTextureNames(assetkit::kReelPrefixes[reel]);
        // The 24 strip positions and at least the first two again, which continue the strip past
        // its end.
        ASSERT_GE(names.size(), 26u);
        // All reels must have lists of the same length; "icons" is the prefix of the first.
        EXPECT_EQ(names.size(), loader.getTextureNames("icons").size());
        for (std::size_t t = 0; t < names.size(); ++t) {
            // The names come back sorted as text, so the index in the list has to agree with the
            // number in the name. Two digits make that work: "icons09" sorts before "icons10".
            EXPECT_EQ(names[t], assetkit::reelPictureName(reel, int(t)));
            const auto picture = loader.getTexture(names[t]);
            // Pictures past the strip's end wrap around: picture 25 shows position 1.
            const std::string symbol = engineSymbol(reel, t % 24);
            const auto pixels = pixelsOf(*picture);
            // emplace leaves an entry that is already there unchanged, so `known` points to the
            // first picture of this symbol and `fresh` tells whether this is that picture. A fresh
            // picture is compared with itself and passes.
            auto [known, fresh] = symbolPixels.emplace(symbol, pixels);
            EXPECT_EQ(known->second, pixels) << names[t] << " does not show " << symbol;
            if (!fresh)
                continue;
            // A symbol seen for the first time must differ from those seen before. Without this
            // check, a set in which all the symbols look the same would pass.
            for (const auto& [other, otherPixels] : symbolPixels) {
                EXPECT_TRUE(other == symbol || otherPixels != pixels)
                    << names[t] << " looks like " << other;
            }
        }
    }
    // The three strips together have to use twelve different symbols.
    EXPECT_EQ(symbolPixels.size(), 12u);
}

TEST(EmbeddedSet, ReelPicturesShareOneSizeAndPictureFiveCarriesItsFrame) {
    const platform::AssetLoader& loader = loadedRegistry();
    // The first picture of the first reel sets the size for all the reels.
    const auto first = loader.getTexture("icons00");
    for (const char* prefix : assetkit::kReelPrefixes) {
        for (const auto& picture : loader.getTextures(prefix)) {
            EXPECT_EQ(picture->width(), first->width()) << picture->name();
            EXPECT_EQ(picture->height(), first->height()) << picture->name();
        }
        // at() throws if a reel has fewer than six pictures, which fails the test instead of
        // reading past the end.
        const auto five = loader.getTextures(prefix).at(5);
        // The frame is optional, so its presence is settled before it is dereferenced below.
        ASSERT_TRUE(five->frame().has_value()) << five->name();
        // The frame has no offset and covers the whole picture, so nothing was trimmed from it.
        EXPECT_EQ(*five->frame(), (platform::PixelRect{0, 0, five->width(), five->height()}));
    }
}

TEST(EmbeddedSet, AssetToolKnowsTheEngineSymbolNames) {
    // The asset tool keeps its own list of names. Order matters as well as content, because the
    // engine's ids are positions in this table plus one.
    ASSERT_EQ(assetkit::kSymbolNames.size(), kelvoro::SYMBOL_TO_NAME_TABLE.size());
    for (std::size_t i = 0; i < assetkit::kSymbolNames.size(); ++i)
        EXPECT_EQ(assetkit::kSymbolNames[i], kelvoro::SYMBOL_TO_NAME_TABLE[i])
            << "symbol " << i + 1;
}

TEST(EmbeddedSet, SoundsLastAsLongAsTheirCuesNeed) {
    const auto table = registryAssets();
    // The longest bonus run: the first entry of the top bonus game (hops start at 2.5 s, up to
    // 34 of them 1 s apart), the reveal at the end of the first prize-clip cycle ending more
    // than 1 s after the stop, and 2.5 s more before the hand-back stops the music.
    const double cycleMs =
        100.0 * double(loadedRegistry().getTextureAtlas("AtlasXmlGame2")->names("bonu").size());
    // 34 hops have 33 gaps of 1 s between them. If the "bonu" clip had 20 frames, its cycle at 100
    // ms a frame would be 2000 ms and the run 2500 + 33000 + 1000 + 2000 + 2500 = 41000 ms.
    const double longestRunMs = 2500 + 33 * 1000 + 1000 + cycleMs + 2500;
    EXPECT_GE(lengthMs(find(table, "Vosk")), longestRunMs);
    EXPECT_LT(lengthMs(find(table, "Changescreen22")), 700);   // line jingles come 700 ms apart
    EXPECT_LT(lengthMs(find(table, "Tom")), 270);              // drum beats come 270 ms apart
    EXPECT_DOUBLE_EQ(lengthMs(find(table, "SND_QUIE")), 1000); // looped once per nudge, 1 s apart
    // The lower bound catches sounds that decode but are as good as empty; entries of other kinds
    // are passed over, since they are not sound data.
    for (const EmbeddedAsset& e : table) {
        if (e.kind == AssetKind::Sound) {
            EXPECT_GT(lengthMs(e), 50) << e.key;
        }
    }
}

TEST(EmbeddedSet, BonusMusicIsItsOwnEntryOfTheBonusTune) {
    // The entry is read by index next, so an empty table has to end the test here.
    ASSERT_EQ(bonusMusic().size(), 1u);
    const EmbeddedAsset& music = bonusMusic()[0];
    EXPECT_EQ(music.key, "BonusGame_Vosk");
    EXPECT_EQ(music.kind, AssetKind::Sound);
    const EmbeddedAsset& vosk = find(registryAssets(), "Vosk");
    EXPECT_TRUE(
        std::equal(music.bytes.begin(), music.bytes.end(), vosk.bytes.begin(), vosk.bytes.end()));
    // The long tune is stored compressed, once for both entries.
    EXPECT_EQ(music.bytes.data(), vosk.bytes.data());
    // Ogg data begins with these four bytes, so this tells the compressed tune from a WAV file.
    EXPECT_TRUE(std::equal(vosk.bytes.begin(), vosk.bytes.begin() + 4, "OggS"));
    // At 22050 Hz, 16-bit mono PCM would fill this many bytes in about 9 s, far less than the
    // bonus run lasts.
    EXPECT_LT(vosk.bytes.size(), 400'000u);
}

TEST(EmbeddedSet, GameFontsAreGlyphSheetsWithDescriptorsNamingTheirFonts) {
    const auto fonts = gameFonts();
    // Two descriptors and the two sheets they name.
    ASSERT_EQ(fonts.size(), 4u);
    // Maps the key of each descriptor to the face name and size that its info element must give.
    const std::map<std::string, std::pair<std::string, int>> expected = {
        {"FontXml", {"font", 70}}, {"Font2Xml", {"font2", 75}}};
    for (const auto& [key, face] : expected) {
        const EmbeddedAsset& xml = find(fonts, key);
        ASSERT_EQ(xml.kind, AssetKind::BitmapFontXml);
        // The sheet is looked up through the descriptor's image key, so a wrong link between the
        // two fails here.
        const EmbeddedAsset& sheet = find(fonts, xml.imageKey);
        ASSERT_EQ(sheet.kind, AssetKind::Picture);
        // Decoded so that the descriptor can be compared with the real size of the sheet.
        const auto picture = platform::Texture::fromImageBytes(sheet.bytes, "sheet");

        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_buffer(xml.bytes.data(), xml.bytes.size()));
        const pugi::xml_node font = doc.child("font");
        EXPECT_EQ(std::string(font.child("info").attribute("face").value()), face.first);
        EXPECT_EQ(font.child("info").attribute("size").as_int(), face.second);
        // Glyph positions are pixels on the sheet, so the width that the descriptor claims must
        // match the picture.
        EXPECT_EQ(font.child("common").attribute("scaleW").as_int(), picture->width());
        std::map<unsigned, pugi::xml_node> chars;
        for (const pugi::xml_node& c : font.child("chars").children("char")) {
            // The nodes are handles into `doc`, which must outlive this map.
            chars[c.attribute("id").as_uint()] = c;
            // x + width is the first column after the glyph, so it may equal the sheet's width but
            // not exceed it.
            EXPECT_LE(c.attribute("x").as_int() + c.attribute("width").as_int(), picture->width());
            EXPECT_LE(c.attribute("y").as_int() + c.attribute("height").as_int(),
                      picture->height());
        }
        // Samples of the digits and plain letters, then the accented à, è, é, ì, ò and ù by code
        // point.
        for (unsigned c : {unsigned('0'), unsigned('9'), unsigned('A'), unsigned('z'), 0xE0u, 0xE8u,
                           0xE9u, 0xECu, 0xF2u, 0xF9u})
            EXPECT_TRUE(chars.contains(c)) << key << " lacks " << c;
        // For a missing id, operator[] adds an empty node whose attribute reads as 0, so that
        // fails here too.
        EXPECT_GT(chars[unsigned('8')].attribute("xadvance").as_int(), 0);

        // The same bytes now go through the platform's own reader, which has to agree with the
        // values read directly above.
        const auto bitmapFont = platform::BitmapFont::fromXml(picture, xml.bytes, xml.key);
        EXPECT_EQ(bitmapFont->size(), float(face.second));
        ASSERT_NE(bitmapFont->glyph(U'0'), nullptr);
        EXPECT_GT(bitmapFont->glyph(U'0')->xAdvance, 0);
        EXPECT_NE(bitmapFont->glyph(U'\u00F9'), nullptr);
    }
}

// The help texts and the bonus prizes stand beside artwork lettered in bold: their face is bold.
TEST(EmbeddedSet, HelpFontIsABoldTrueTypeFaceWithItalianLetters) {
    ASSERT_EQ(helpFont().size(), 1u);
    const EmbeddedAsset& face = helpFont()[0];
    EXPECT_EQ(face.key, "Arial");
    EXPECT_EQ(face.kind, AssetKind::TrueTypeFont);
    // SDL_ttf must be initialized before a font is opened.
    ASSERT_EQ(TTF_Init(), 0);
    // The stream reads the embedded bytes in place, so they must last until the font is closed.
    // The argument 1 makes SDL_ttf close the stream itself, even when opening fails.
    TTF_Font* font =
        TTF_OpenFontRW(SDL_RWFromConstMem(face.bytes.data(), int(face.bytes.size())), 1, 35);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    for (Uint16 c : {Uint16('A'), Uint16(0xE8), Uint16(0xF9)})
        EXPECT_TRUE(TTF_GlyphIsProvided(font, c)) << c;
    // The name can be null, which is compared as an empty text and so fails. It belongs to the
    // font and must be read before the font is closed.
    const char* style = TTF_FontFaceStyleName(font);
    EXPECT_STREQ(style ? style : "", "Bold");
    // Fonts have to be closed before TTF_Quit shuts the library down.
    TTF_CloseFont(font);
    TTF_Quit();
}

} // namespace
