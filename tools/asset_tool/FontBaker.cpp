/*
 * Turns a font recipe into a glyph set. readRecipe parses and checks the text file, renderFont
 * opens the face at the wanted size and takes the line metrics, and renderGlyph makes one bitmap
 * for each listed character. Kerning is added last for the pairs of those characters. FreeType
 * measures in 1/64 pixel here, so values are rounded to whole pixels on the way into the set.
 */
#include "FontBaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <memory>
#include <sstream>

namespace assettool {

namespace {

using assetkit::GlyphSet;
using assetkit::ToolError;

struct FontRecipe {
    std::string name, file;
    int size = 0;
    double condense = 1.0; // horizontal scale of the glyphs, for counters that must fit a box
    std::vector<std::uint32_t> codepoints;
};

FontRecipe readRecipe(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in)
        throw ToolError(path.string() + ": cannot open the font recipe");
    FontRecipe recipe;
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        // Everything from # on is a comment, also inside a value: "chars a#b" lists just a.
        // Without a # find gives npos and the whole line is kept.
        std::istringstream line(raw.substr(0, raw.find('#')));
        std::string key, value;
        if (!(line >> key))
            continue;
        // Takes the rest of the line, so a name or path may contain spaces; with nothing left the
        // value stays empty.
        std::getline(line >> std::ws, value);
        const std::string where = path.string() + ":" + std::to_string(number) + ": ";
        if (key == "name") {
            recipe.name = value;
        } else if (key == "file") {
            recipe.file = value;
        } else if (key == "size") {
            recipe.size = std::atoi(value.c_str());
        } else if (key == "condense") {
            recipe.condense = std::atof(value.c_str());
            // Written as a negated range so that NaN is refused as well; text that is no number
            // reads as 0 and fails too.
            if (!(recipe.condense >= 0.5 && recipe.condense <= 1.0))
                throw ToolError(where + "condense takes a factor from 0.5 to 1");
        } else if (key == "chars" && value == "ascii") {
            for (std::uint32_t c = 32; c < 127; ++c)
                recipe.codepoints.push_back(c);
        } else if (key == "chars") {
            // Spaces here merely separate characters; the space itself comes in through "chars
            // ascii".
            for (std::uint32_t c : assetkit::decodeUtf8(value))
                if (c != ' ')
                    recipe.codepoints.push_back(c);
        } else {
            throw ToolError(where + "unknown setting \"" + key + "\"");
        }
    }
    // A missing or unreadable size is 0 and so fails the range check.
    if (recipe.name.empty() || recipe.file.empty() || recipe.size < 4 || recipe.size > 512)
        throw ToolError(path.string() + ": give name, file and a size of 4 to 512");
    return recipe;
}

// Releases whatever was opened, also when renderFont throws halfway. The face goes first, because
// closing the library frees its faces too.
struct Library {
    FT_Library ft = nullptr;
    FT_Face face = nullptr;
    ~Library() {
        if (face)
            FT_Done_Face(face);
        if (ft)
            FT_Done_FreeType(ft);
    }
};

assetkit::Glyph renderGlyph(FT_Face face, std::uint32_t codepoint, int base) {
    if (FT_Load_Char(face, codepoint, FT_LOAD_RENDER))
        throw ToolError("cannot render character " + std::to_string(codepoint));
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    assetkit::Glyph glyph;
    glyph.codepoint = codepoint;
    // The pixels are copied because the face has one glyph slot, which the next load overwrites. A
    // space has an empty bitmap and still gets its advance below.
    glyph.bitmap = assetkit::Image::blank(int(bitmap.width), int(bitmap.rows));
    for (int y = 0; y < int(bitmap.rows); ++y)
        for (int x = 0; x < int(bitmap.width); ++x) {
            std::uint8_t* p = glyph.bitmap.pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            // Coverage becomes alpha. Rows lie pitch bytes apart, which can be more than the
            // width.
            p[3] = bitmap.buffer[y * bitmap.pitch + x];
        }
    glyph.xoffset = slot->bitmap_left;
    // Distance from the top of the line down to the glyph: base 60 and a top 48 above the baseline
    // give 12.
    glyph.yoffset = base - slot->bitmap_top;
    // Adding 32, half a pixel, rounds to the nearest: 1255 is 19.6 pixels and becomes 20.
    glyph.xadvance = int((slot->advance.x + 32) >> 6);
    return glyph;
}

} // namespace

GlyphSet renderFont(const std::filesystem::path& recipePath) {
    const FontRecipe recipe = readRecipe(recipePath);
    Library lib;
    if (FT_Init_FreeType(&lib.ft))
        throw ToolError("FreeType does not start");
    if (FT_New_Face(lib.ft, recipe.file.c_str(), 0, &lib.face))
        throw ToolError(recipePath.string() + ": cannot open the face " + recipe.file);
    // At 72 dpi a point is a pixel. Size 70 gives a height of 4480, and condense 0.72 a width of
    // 3225.
    const auto height = FT_F26Dot6(recipe.size) * 64;
    const auto width = FT_F26Dot6(double(height) * recipe.condense);
    if (FT_Set_Char_Size(lib.face, width, height, 72, 72))
        throw ToolError(recipe.file + ": cannot be set to size " + std::to_string(recipe.size));

    GlyphSet set;
    set.face = recipe.name;
    set.size = recipe.size;
    // Adding 63 rounds up, so 3841 becomes 61 and not 60.
    set.base = int((lib.face->size->metrics.ascender + 63) >> 6);
    set.lineHeight = int((lib.face->size->metrics.height + 63) >> 6);
    for (std::uint32_t c : recipe.codepoints) {
        // Index 0 is the face's placeholder, which would otherwise be baked without an error.
        if (FT_Get_Char_Index(lib.face, c) == 0)
            throw ToolError(recipe.file + " has no glyph for character " + std::to_string(c));
        set.glyphs.push_back(renderGlyph(lib.face, c, set.base));
    }
    // Tries each ordered pair, a on the left and b on the right, so the work grows with the square
    // of the character count. Amounts that round to 0 are left out.
    if (FT_HAS_KERNING(lib.face))
        for (std::uint32_t a : recipe.codepoints)
            for (std::uint32_t b : recipe.codepoints) {
                FT_Vector k;
                FT_Get_Kerning(lib.face, FT_Get_Char_Index(lib.face, a),
                               FT_Get_Char_Index(lib.face, b), FT_KERNING_DEFAULT, &k);
                const int amount = int((k.x + 32) >> 6);
                if (amount != 0)
                    set.kernings.push_back({a, b, amount});
            }
    return set;
}

} // namespace assettool
