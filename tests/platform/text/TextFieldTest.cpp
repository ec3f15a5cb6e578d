/*
 * Checks how text fields and bitmap fonts lay out, scale and draw text, mostly by comparing
 * textBounds() with rectangles worked out by hand from the solid cells of the test font. The
 * fixture refills the font registry that the fields share before a test and empties it afterwards,
 * so fonts a test adds do not reach the next one. TrueType tests read a font from the system and
 * use inequalities or tolerances instead of exact glyph sizes. One test compares rendered pixels,
 * and the last two feed bad descriptors to BitmapFont and look at the error text.
 */
#include "TestFont.h"

#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/text/TextField.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace platform;

class TextFieldTest : public ::testing::Test {
protected:
    // Clearing first matters to the fallback test, which needs a registry without any TrueType
    // font; one left over from elsewhere would be picked up and drawn.
    void SetUp() override {
        TextField::unregisterAllFonts();
        TextField::registerBitmapFont(testfont::make(), "cells");
    }
    void TearDown() override { TextField::unregisterAllFonts(); }
    // With the defaults, text starts at x 0 and its cells at y 1, so expected rectangles can be
    // read straight off the cell sizes.
    static TextFormat cells(float size = 10, HAlign h = HAlign::Left, VAlign v = VAlign::Top) {
        return {"cells", size, 0xFFFFFF, h, v};
    }
    // If the file cannot be opened, the stream yields no characters and the result is an empty
    // vector, not an error.
    static std::vector<unsigned char> systemFont() {
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

struct AlignCase {
    HAlign h;
    VAlign v;
    // In the box's coordinates: x, y, width, height of the drawn cells, not of the line, which is
    // 2 taller.
    Rect expected;
};

// Alignment places the 12-high line, and the cells then sit 1 lower. Centred: x = (100 - 16) / 2 =
// 42 and y = (50 - 12) / 2 + 1 = 20. Right and bottom: x = 100 - 16 = 84 and y = 50 - 12 + 1 = 39.
TEST_F(TextFieldTest, AlignsTheTextInItsBox) {
    // "AB" is 16 wide; its line is 12 high with the cells 1 below the line top.
    const AlignCase cases[] = {
        {HAlign::Left, VAlign::Top, {0, 1, 16, 10}},
        {HAlign::Center, VAlign::Center, {42, 20, 16, 10}},
        {HAlign::Right, VAlign::Bottom, {84, 39, 16, 10}},
    };
    for (const auto& c : cases) {
        TextField field(100, 50, "AB", cells(10, c.h, c.v));
        EXPECT_EQ(field.textBounds(), c.expected);
    }
}

struct WrapCase {
    const char* text;
    float boxWidth;
    float size;
    Rect expected;
};

// Each further line adds 12 to the height of the 10-high cells, so two lines measure 22 and three
// 34. In a box 30 wide three cells fit (24), which breaks the eight letters into 3, 3 and 2. At
// size 20 everything doubles, including the 1 pixel offset at the top.
TEST_F(TextFieldTest, WrapsWordsScalesAndBreaksOnNewlines) {
    const WrapCase cases[] = {
        {"AB CD", 100, 10, {0, 1, 40, 10}},   // fits on one line
        {"AB CD", 30, 10, {0, 1, 16, 22}},    // two lines, broken at the space
        {"ABCDEFGH", 30, 10, {0, 1, 24, 34}}, // a word wider than the box breaks inside
        {"A\nB", 100, 10, {0, 1, 8, 22}},     // forced break
        {"AB", 100, 20, {0, 2, 32, 20}},      // twice the font size
    };
    for (const auto& c : cases) {
        TextField field(c.boxWidth, 100, c.text, cells(c.size));
        EXPECT_EQ(field.textBounds(), c.expected) << c.text << " in " << c.boxWidth;
    }
}

// The field is measured twice with no setter called in between, so registering a font under a name
// already in use must also reach fields that were laid out with the old one.
TEST_F(TextFieldTest, MissingGlyphsShowAQuestionMarkOrNothing) {
    // Four glyphs of 8 make 32: the two bytes of é count as one missing character, and the byte
    // that is not valid UTF-8 gets a mark of its own. Z may follow the escape directly because it
    // is not a hex digit; a letter from A to F there would be read as part of it.
    TextField withMark(100, 20, "A\xC3\xA9Z\xFF", cells()); // é, Z and a stray byte are missing
    EXPECT_FLOAT_EQ(withMark.textBounds().width, 32);
    TextField::registerBitmapFont(testfont::make("AB"), "cells"); // replaced: no '?' now
    EXPECT_FLOAT_EQ(withMark.textBounds().width, 8);
}

// The descriptor's kerning pair is 65, 66, that is A then B. The B moves 2 to the left, so the
// width is 8 - 2 + 8 = 14.
TEST_F(TextFieldTest, KerningMovesThePair) {
    TextField::registerBitmapFont(testfont::make(" AB", -2), "kerned");
    TextField field(100, 20, "AB", {"kerned", 10, 0xFFFFFF, HAlign::Left, VAlign::Top});
    EXPECT_FLOAT_EQ(field.textBounds().width, 14);
}

TEST_F(TextFieldTest, UnknownFontFallsBackToTheFirstTrueTypeFontWithOneMessage) {
    TextField field(300, 60, "Ciao", {"Arial", 20, 0xFFFFFF, HAlign::Left, VAlign::Top});
    testing::internal::CaptureStderr();
    EXPECT_TRUE(field.textBounds().empty()); // no TrueType font yet: nothing drawn
    // Changing the text asks for a second layout with the same unknown font, which must not print
    // the message again.
    field.setText("Ciao!");
    (void)field.textBounds();
    // Reading the captured text also ends the capture, so the rest of the test writes to stderr as
    // usual.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tarvelinapp: unknown font \"Arial\"; its text is not drawn\n");

    // Without the system font the test stops here, since the checks below need real glyphs.
    const auto bytes = systemFont();
    ASSERT_FALSE(bytes.empty());
    TextField::registerTrueTypeFont("DejaVu", bytes);
    // The field still names Arial and is not touched after the registration, so the new font has
    // to be found by the fallback when the bounds are asked for.
    const Rect drawn = field.textBounds();
    EXPECT_GT(drawn.width, 20);
    EXPECT_GT(drawn.height, 10);
    EXPECT_LT(drawn.right(), 300);
}

// The box is 400 x 200, so the middle of the drawn text should be near 200, 100. The tolerance of
// 1 leaves room for glyph shapes and rounding.
TEST_F(TextFieldTest, TrueTypeTextIsAlignedAndWrappedInTheBox) {
    const auto bytes = systemFont();
    TextField::registerTrueTypeFont("DejaVu", bytes);
    TextField centred(400, 200, "uno due tre",
                      {"DejaVu", 20, 0xFFFFFF, HAlign::Center, VAlign::Center});
    const Rect one = centred.textBounds();
    EXPECT_NEAR(one.x + one.width / 2, 200, 1);
    EXPECT_NEAR(one.y + one.height / 2, 100, 1);
    centred.setWidth(60); // now it wraps onto several lines
    const Rect wrapped = centred.textBounds();
    EXPECT_LE(wrapped.width, 60);
    // More than twice the height of the single line shows that the text really wrapped, and was
    // not merely clipped or scaled to the width of 60.
    EXPECT_GT(wrapped.height, 2 * one.height);
}

// The box size and the vertical centring are the same for the whole table and are set in the tests
// that use it.
struct FitCase {
    const char* what;
    const char* text;
    float size;
    HAlign h;
    Rect expected;
};

// Scaled layouts go through float divisions such as 100 / 128, so they are compared within a
// thousandth where the unscaled tests ask for equality.
void expectNear(const Rect& got, const Rect& expected, const char* what) {
    EXPECT_NEAR(got.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(got.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(got.width, expected.width, 1e-3) << what;
    EXPECT_NEAR(got.height, expected.height, 1e-3) << what;
}

// The expected y follows from the scaled line. Eight cells fill 100 at size 15.625, where the line
// is 18.75 high: (50 - 18.75) / 2 + 1.5625 = 17.1875. Ten characters need size 12.5 with a line of
// 15: (50 - 15) / 2 + 1.25 = 18.75. Once the text is scaled to the full width, horizontal
// alignment no longer changes x.
TEST_F(TextFieldTest, ShrinkingToFitKeepsOneLineAndScalesItToTheBoxWidth) {
    // Box 100 x 50. At size 20 a cell is 16 x 20, advance 16; the line is 24 high.
    const FitCase cases[] = {
        {"fits: as a wrapping field lays it out", "AB", 10, HAlign::Center, {42, 20, 16, 10}},
        {"exactly the box's width",
         "ABCDEFGH",
         15.625f,
         HAlign::Center,
         {0, 17.1875f, 100, 15.625f}},
        // 128 wide at size 20: scaled by 100 / 128, the line centred in the box's height.
        {"too wide: scaled, centred", "ABCDEFGH", 20, HAlign::Center, {0, 17.1875f, 100, 15.625f}},
        {"too wide, left", "ABCDEFGH", 20, HAlign::Left, {0, 17.1875f, 100, 15.625f}},
        {"too wide, right", "ABCDEFGH", 20, HAlign::Right, {0, 17.1875f, 100, 15.625f}},
        // Spaces do not break the line: "AB CD EFGH" is 160 wide at size 20.
        {"spaces stay on the line", "AB CD EFGH", 20, HAlign::Center, {0, 18.75f, 100, 12.5f}},
    };
    for (const auto& c : cases) {
        TextField field(100, 50, c.text, cells(c.size, c.h, VAlign::Center));
        field.setShrinkToFit(true);
        expectNear(field.textBounds(), c.expected, c.what);
    }
}

TEST_F(TextFieldTest, ShrinkingToFitSetsTextThatLeavesTheFitRangeInsideIt) {
    // Box 100 x 50, range x 10..70. At size 10 a cell is 8 x 10; the line is 12 high.
    const FitCase cases[] = {
        {"inside the range: as a wrapping field lays it out",
         "AB",
         10,
         HAlign::Center,
         {42, 20, 16, 10}},
        // 64 wide, laid out at 18..82: scaled by 60 / 64 and centred in the range.
        {"wider than the range: scaled to it",
         "ABCDEFGH",
         10,
         HAlign::Center,
         {10, 20.3125f, 60, 9.375f}},
        {"wider than the range, right", "ABCDEFGH", 10, HAlign::Right, {10, 20.3125f, 60, 9.375f}},
        // Laid out at 0..32 and 84..100: moved into the range at their size.
        {"narrower, left of the range: moved in", "ABCD", 10, HAlign::Left, {10, 20, 32, 10}},
        {"narrower, right of the range: moved in", "AB", 10, HAlign::Right, {54, 20, 16, 10}},
    };
    for (const auto& c : cases) {
        TextField field(100, 50, c.text, cells(c.size, c.h, VAlign::Center));
        field.setShrinkToFit(true);
        // The arguments are the start and the width of the range, so it ends at 10 + 60 = 70.
        field.setFitRange(10, 60);
        expectNear(field.textBounds(), c.expected, c.what);
    }
}

// The same field is measured in both modes, so switching must discard the earlier layout. On one
// line the text is 64 wide and is scaled down to 30; wrapped, it returns to its full size.
TEST_F(TextFieldTest, ShrinkingToFitIsUndoneWhenTurnedOff) {
    TextField field(30, 50, "ABCDEFGH", cells());
    field.setShrinkToFit(true);
    EXPECT_FLOAT_EQ(field.textBounds().width, 30);
    field.setShrinkToFit(false); // wraps again: three lines of at most three cells
    EXPECT_EQ(field.textBounds(), (Rect{0, 1, 24, 34}));
}

TEST_F(TextFieldTest, TrueTypeTextShrinksToTheBoxOnOneLine) {
    const auto bytes = systemFont();
    TextField::registerTrueTypeFont("DejaVu", bytes);
    const TextFormat format{"DejaVu", 50, 0xFFFFFF, HAlign::Center, VAlign::Center};
    // A single digit in the same format gives the height one line may reach. Shrunk digits stay
    // below it, while text wrapped onto a second line would exceed it.
    TextField one(180, 80, "8", format);
    const float lineHeight = one.textBounds().height;
    for (const char* text : {"123456789", "-123456789", "1234567890123"}) {
        TextField field(180, 80, text, format);
        field.setShrinkToFit(true);
        const Rect got = field.textBounds();
        EXPECT_GE(got.x, 0) << text;
        EXPECT_LE(got.right(), 180) << text;
        // The lower bound rejects a field that shrinks far more than the width of 180 requires.
        EXPECT_GT(got.width, 150) << text << ": set only as small as it must";
        EXPECT_LE(got.height, lineHeight) << text << ": one line";
        EXPECT_NEAR(got.x + got.width / 2, 90, 1) << text;
        EXPECT_NEAR(got.y + got.height / 2, 40, 1) << text;
    }
}

// The range runs from 30 to 170, so its middle is 100 while the middle of the box is 90. The last
// check therefore tells centring in the range from centring in the box.
TEST_F(TextFieldTest, TrueTypeTextShrinksIntoItsFitRange) {
    const auto bytes = systemFont();
    TextField::registerTrueTypeFont("DejaVu", bytes);
    const TextFormat format{"DejaVu", 50, 0xFFFFFF, HAlign::Center, VAlign::Center};
    for (const char* text : {"123456789", "-123456789"}) {
        TextField field(180, 80, text, format);
        field.setShrinkToFit(true);
        field.setFitRange(30, 140);
        const Rect got = field.textBounds();
        EXPECT_GE(got.x, 30) << text;
        EXPECT_LE(got.right(), 170) << text;
        EXPECT_GT(got.width, 120) << text << ": set only as small as it must";
        EXPECT_NEAR(got.x + got.width / 2, 100, 1) << text;
    }
}

// The pixels of a stage holding one field, drawn by the software renderer.
std::vector<unsigned char> pixelsOf(const std::shared_ptr<TextField>& field) {
    auto stage = std::make_shared<Stage>(400, 200);
    // Both fields of a comparison get the same position, and at 180 x 80 they lie wholly inside
    // the stage, so no part of the box is cut off.
    field->setPosition(20, 30);
    stage->addChild(field);
    auto renderer = Renderer::createSoftware(400, 200);
    SDL_Surface* out = renderer ? renderer->renderToSurface(*stage) : nullptr;
    // An empty result stands for a failed render; the caller has to check for it before comparing.
    if (!out)
        return {};
    const auto* bytes = static_cast<const unsigned char*>(out->pixels);
    // Whole rows are copied, pitch bytes each, while the renderer is still alive.
    return {bytes, bytes + out->pitch * out->h};
}

TEST_F(TextFieldTest, TextThatFitsDrawsTheSamePixelsWhetherItShrinksToFitOrWraps) {
    const auto bytes = systemFont();
    TextField::registerTrueTypeFont("DejaVu", bytes);
    // The cell font has no digits or minus sign, so its texts are drawn as question marks: "10000"
    // is five cells of 16, or 80, well inside 180.
    const TextFormat formats[] = {cells(20, HAlign::Center, VAlign::Center),
                                  {"DejaVu", 50, 0xFFFF00, HAlign::Center, VAlign::Center}};
    for (const auto& format : formats) {
        for (const char* text : {"0", "10000", "-50"}) {
            auto wraps = std::make_shared<TextField>(180, 80, text, format);
            auto fits = std::make_shared<TextField>(180, 80, text, format);
            fits->setShrinkToFit(true);
            const auto expected = pixelsOf(wraps);
            // Two failed renders would both be empty and compare equal, so this check keeps the
            // comparison meaningful.
            ASSERT_FALSE(expected.empty());
            EXPECT_TRUE(expected == pixelsOf(fits)) << format.font << " " << text;
        }
    }
}

struct MalformedCase {
    const char* why;
    std::string xml;
};

// The key "font2" is what the tests look for in error messages, and the 64 x 64 texture sets the
// limits a glyph's rectangle must respect.
std::shared_ptr<BitmapFont> loadFont(const std::string& xml) {
    return BitmapFont::fromXml(Texture::solid(64, 64, 0xFFFFFFFF),
                               {reinterpret_cast<const unsigned char*>(xml.data()), xml.size()},
                               "font2");
}

// The rows cover broken XML, a missing part and a glyph that leaves the picture: x 60 plus width 8
// is 68, past the 64 pixels of the texture.
TEST(BitmapFont, MalformedDescriptorsNameTheirKey) {
    const MalformedCase cases[] = {
        {"not XML", "<font><info"},
        {"no size",
         R"(<font><info/><common lineHeight="12"/><chars><char id="65"/></chars></font>)"},
        {"no line height", R"(<font><info size="10"/><chars><char id="65"/></chars></font>)"},
        {"no glyphs", R"(<font><info size="10"/><common lineHeight="12"/><chars/></font>)"},
        {"glyph outside", R"(<font><info size="10"/><common lineHeight="12"/><chars>)"
                          R"(<char id="65" x="60" y="0" width="8" height="8"/></chars></font>)"},
    };
    for (const auto& c : cases) {
        try {
            loadFont(c.xml);
            // Records the failure and goes on, so one accepted descriptor does not hide the
            // results of the other rows.
            ADD_FAILURE() << c.why << ": no error";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("\"font2\""), std::string::npos) << c.why;
        }
    }
}

TEST(BitmapFont, NumbersThatAreNotFiniteAreRefusedLikeOtherBadValues) {
    // One attribute of a good descriptor replaced by each spelling of a non-finite number.
    const auto font = [](const std::string& attribute, const std::string& value) {
        std::map<std::string, std::string> a{
            {"size", "10"},   {"lineHeight", "12"}, {"base", "10"},  {"x", "0"},
            {"y", "0"},       {"width", "8"},       {"height", "8"}, {"xoffset", "0"},
            {"yoffset", "0"}, {"xadvance", "8"},    {"amount", "-1"}};
        // The name must be one of the keys above. A misspelled one would only add an unused entry,
        // and the descriptor would stay good.
        a[attribute] = value;
        return "<font><info size=\"" + a["size"] + "\"/><common lineHeight=\"" + a["lineHeight"] +
               "\" base=\"" + a["base"] + "\"/><chars><char id=\"65\" x=\"" + a["x"] + "\" y=\"" +
               a["y"] + "\" width=\"" + a["width"] + "\" height=\"" + a["height"] +
               "\" xoffset=\"" + a["xoffset"] + "\" yoffset=\"" + a["yoffset"] + "\" xadvance=\"" +
               a["xadvance"] +
               "\"/></chars><kernings><kerning first=\"65\" "
               "second=\"65\" amount=\"" +
               a["amount"] + "\"/></kernings></font>";
    };
    // Proves that the unchanged descriptor loads, so the errors below come from the one replaced
    // value.
    ASSERT_NO_THROW(loadFont(font("size", "10")));
    const struct {
        const char* attribute;
        const char* error; // the one the attribute's other bad values give, where there is one
    } cases[] = {
        {"size", "no font size"},
        {"lineHeight", "no line height"},
        {"x", "glyph 65 lies outside the picture"},
        {"y", "glyph 65 lies outside the picture"},
        {"width", "glyph 65 lies outside the picture"},
        {"height", "glyph 65 lies outside the picture"},
        {"base", "common: base"},
        {"xoffset", "glyph 65: xoffset"},
        {"yoffset", "glyph 65: yoffset"},
        {"xadvance", "glyph 65: xadvance"},
        {"amount", "a kerning: amount"},
    };
    for (const auto& c : cases) {
        // The last spelling is an ordinary number in form, but it is too large for a double and so
        // tests overflow as well as the named values.
        for (const char* value : {"nan", "NaN", "inf", "-inf", "infinity", "1e999"}) {
            SCOPED_TRACE(std::string(c.attribute) + "=" + value);
            try {
                loadFont(font(c.attribute, value));
                ADD_FAILURE() << "accepted";
            } catch (const AssetError& e) {
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            }
        }
    }
}

} // namespace
