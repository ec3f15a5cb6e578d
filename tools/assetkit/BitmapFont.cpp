/*
 * Turns a set of glyph pictures into one packed sheet plus its XML description, and separately
 * decodes UTF-8 text into codepoints. Packing is left to packAtlas, which knows pictures by name,
 * so each glyph travels under a name made from its codepoint and its place is looked up again by
 * that name when the XML is written. Glyphs without pixels bypass the packer but still get their
 * line in the XML, because their advance matters for text layout.
 */
#include "BitmapFont.h"

#include "Packer.h"

#include <map>
#include <set>
#include <sstream>

namespace assetkit {

namespace {

// Codepoint 65 becomes "u65". Packing and lookup both use this function, so the two sides agree.
std::string glyphName(std::uint32_t codepoint) {
    std::string name = std::to_string(codepoint);
    name.insert(name.begin(), 'u');
    return name;
}

} // namespace

BakedFont bakeFont(const GlyphSet& set, std::string_view sheetFile) {
    std::set<std::uint32_t> seen;
    std::vector<Sprite> sprites;
    for (const Glyph& glyph : set.glyphs) {
        // Checked here rather than left to the packer, which does not see glyphs with empty
        // bitmaps.
        if (!seen.insert(glyph.codepoint).second)
            throw ToolError("font \"" + set.face + "\": codepoint " +
                            std::to_string(glyph.codepoint) + " is given twice");
        // packAtlas refuses empty pictures. Trimming is off because xoffset and yoffset are
        // measured to the edge of the whole bitmap; cutting borders would shift the glyph.
        if (glyph.bitmap.width > 0 && glyph.bitmap.height > 0)
            sprites.push_back(Sprite{glyphName(glyph.codepoint), glyph.bitmap, false, false});
    }
    Atlas atlas = packAtlas(std::move(sprites));
    std::map<std::string, Rect> regions;
    for (const AtlasEntry& entry : atlas.entries)
        regions.emplace(entry.name, entry.region);

    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<font>\n"
        << "  <info face=\"" << xmlEscape(set.face) << "\" size=\"" << set.size << "\"/>\n"
        << "  <common lineHeight=\"" << set.lineHeight << "\" base=\"" << set.base << "\" scaleW=\""
        << atlas.image.width << "\" scaleH=\"" << atlas.image.height << "\" pages=\"1\"/>\n"
        << "  <pages>\n    <page id=\"0\" file=\"" << xmlEscape(sheetFile) << "\"/>\n  </pages>\n"
        << "  <chars count=\"" << set.glyphs.size() << "\">\n";
    for (const Glyph& glyph : set.glyphs) {
        auto found = regions.find(glyphName(glyph.codepoint));
        // A glyph that was not packed gets a region of zeros and keeps its own offsets and
        // advance.
        const Rect r = found == regions.end() ? Rect{} : found->second;
        xml << "    <char id=\"" << glyph.codepoint << "\" x=\"" << r.x << "\" y=\"" << r.y
            << "\" width=\"" << r.width << "\" height=\"" << r.height << "\" xoffset=\""
            << glyph.xoffset << "\" yoffset=\"" << glyph.yoffset << "\" xadvance=\""
            << glyph.xadvance << "\" page=\"0\" chnl=\"15\"/>\n";
    }
    xml << "  </chars>\n  <kernings count=\"" << set.kernings.size() << "\">\n";
    for (const Kerning& k : set.kernings)
        xml << "    <kerning first=\"" << k.first << "\" second=\"" << k.second << "\" amount=\""
            << k.amount << "\"/>\n";
    xml << "  </kernings>\n</font>\n";
    return {std::move(atlas.image), xml.str()};
}

std::vector<std::uint32_t> decodeUtf8(std::string_view text) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the number of bytes that follow; a continuation byte
        // in this place matches no case and yields -1.
        const int extra = lead < 0x80         ? 0
                          : (lead >> 5) == 6  ? 1
                          : (lead >> 4) == 14 ? 2
                          : (lead >> 3) == 30 ? 3
                                              : -1;
        // The negative case is tested first, so the length sum is reached only with 0 to 3 extra
        // bytes. The sum catches a sequence cut off by the end of the text.
        if (extra < 0 || i + std::size_t(extra) + 1 > text.size())
            throw ToolError("malformed UTF-8 at byte " + std::to_string(i));
        // The mask keeps the payload bits of the lead byte: 5, 4 or 3 for one, two or three extra
        // bytes. For C3 A9, C3 & 1F is 3, and 3 shifted by six with 29 added gives E9.
        std::uint32_t codepoint = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            if ((next >> 6) != 2)
                throw ToolError("malformed UTF-8 at byte " + std::to_string(i));
            codepoint = (codepoint << 6) | (next & 0x3F);
        }
        out.push_back(codepoint);
        i += std::size_t(extra) + 1;
    }
    return out;
}

} // namespace assetkit
