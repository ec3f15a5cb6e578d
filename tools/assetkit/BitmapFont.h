#pragma once
// A bitmap font as glyph pictures with metrics, laid out into one glyph sheet and described in
// the BMFont XML form:
//   <font><info face size/><common lineHeight base scaleW scaleH pages/>
//   <pages><page id file/></pages><chars count><char id x y width height xoffset yoffset
//   xadvance page chnl/>...</chars><kernings count><kerning first second amount/>...</kernings>
//   </font>

#include "Image.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace assetkit {

struct Glyph {
    std::uint32_t codepoint = 0;
    Image bitmap;    // white on transparent; may be empty (a space)
    int xoffset = 0; // from the pen position to the bitmap's left edge
    int yoffset = 0; // from the line's top to the bitmap's top edge
    int xadvance = 0;
};

struct Kerning {
    std::uint32_t first = 0, second = 0;
    int amount = 0;
};

struct GlyphSet {
    std::string face; // the name the game registers the font under
    int size = 0;     // pixels per em
    int lineHeight = 0;
    int base = 0; // from the line's top to the baseline
    std::vector<Glyph> glyphs;
    std::vector<Kerning> kernings;
};

struct BakedFont {
    Image sheet;
    std::string descriptor;
};

// Packs the glyphs into one sheet (2 px apart) and writes the descriptor, which names the sheet
// `sheetFile`. Throws ToolError for a repeated codepoint.
BakedFont bakeFont(const GlyphSet& glyphs, std::string_view sheetFile);

// The codepoints of a UTF-8 text, in order. Throws ToolError for malformed UTF-8.
std::vector<std::uint32_t> decodeUtf8(std::string_view text);

} // namespace assetkit
