#pragma once
// A bitmap font in the common BMFont XML form: glyph rectangles in one picture (white glyphs,
// tinted when drawn), line metrics and kerning pairs.

#include "platform/assets/Texture.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

struct Glyph {
    // Pixels in the font picture (relative to its frame) and placement, in font pixels.
    float x = 0, y = 0, width = 0, height = 0;
    float xOffset = 0, yOffset = 0, xAdvance = 0;
};

class BitmapFont {
public:
    // Reads the descriptor of `picture`. Throws AssetError naming `key` when the XML is
    // malformed or lacks the size, the line height or any glyph.
    static std::shared_ptr<BitmapFont>
    fromXml(TexturePtr picture, std::span<const unsigned char> xml, std::string_view key);

    // The size the glyphs were drawn at; text is scaled by (wanted size / this).
    float size() const { return size_; }
    float lineHeight() const { return lineHeight_; }
    float baseline() const { return baseline_; }
    const TexturePtr& texture() const { return texture_; }
    // The glyph of a code point, or null.
    const Glyph* glyph(char32_t id) const;
    // Extra advance between two code points (usually negative or zero).
    float kerning(char32_t first, char32_t second) const;

private:
    TexturePtr texture_;
    float size_ = 0, lineHeight_ = 0, baseline_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::map<std::pair<char32_t, char32_t>, float> kernings_;
};

using BitmapFontPtr = std::shared_ptr<BitmapFont>;

} // namespace platform
