/*
 * Turns a BMFont XML descriptor and its picture into lookup tables that text layout queries per
 * character. Every problem it detects goes through one throwing helper, so a caller gets a
 * complete font or an AssetError, not a half-filled one. Measurements must be finite before they
 * are stored, and glyph rectangles must also fit the picture. Once built, the tables are only
 * read.
 */
#include "platform/text/BitmapFont.h"

#include <pugixml.hpp>

#include <cmath>
#include <optional>
#include <string>

namespace platform {

namespace {
[[noreturn]] void malformed(std::string_view key, const std::string& why) {
    throw AssetError("bitmap font \"" + std::string(key) + "\": " + why);
}

// The attribute's number (`fallback` when absent); nullopt for NaN and the infinities, which
// the parser reads from "nan", "inf" or a number out of range.
std::optional<float> finite(const pugi::xml_attribute& attribute, float fallback = 0) {
    const float value = attribute.as_float(fallback);
    return std::isfinite(value) ? std::optional<float>(value) : std::nullopt;
}

// A number that no other check bounds; only a non-finite one is refused.
float anyFinite(std::string_view key, const std::string& owner,
                const pugi::xml_attribute& attribute, float fallback = 0) {
    const std::optional<float> value = finite(attribute, fallback);
    if (!value)
        malformed(key, owner + ": " + attribute.name() + " \"" + attribute.value() +
                           "\" is not a finite number");
    return *value;
}
} // namespace

std::shared_ptr<BitmapFont>
BitmapFont::fromXml(TexturePtr picture, std::span<const unsigned char> xml, std::string_view key) {
    if (!picture)
        malformed(key, "no picture");
    pugi::xml_document doc;
    const auto parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed)
        malformed(key, std::string("unreadable descriptor (") + parsed.description() + ")");
    const pugi::xml_node font = doc.child("font");
    const pugi::xml_attribute size = font.child("info").attribute("size");
    const pugi::xml_attribute lineHeight = font.child("common").attribute("lineHeight");
    const std::optional<float> sizeValue = finite(size);
    const std::optional<float> lineHeightValue = finite(lineHeight);
    // The sign is dropped but zero is refused: layout divides by this size to get its scale.
    if (!size || !sizeValue || std::abs(*sizeValue) <= 0)
        malformed(key, "no font size");
    if (!lineHeight || !lineHeightValue || *lineHeightValue <= 0)
        malformed(key, "no line height");

    auto result = std::shared_ptr<BitmapFont>(new BitmapFont());
    result->texture_ = std::move(picture);
    result->size_ = std::abs(*sizeValue); // BMFont writes negative sizes for cell heights
    result->lineHeight_ = *lineHeightValue;
    // Without a base attribute the baseline equals the line height; a base that is present but not
    // finite still throws.
    result->baseline_ =
        anyFinite(key, "common", font.child("common").attribute("base"), result->lineHeight_);
    const float pictureW = static_cast<float>(result->texture_->width());
    const float pictureH = static_cast<float>(result->texture_->height());
    for (const auto& c : font.child("chars").children("char")) {
        if (!c.attribute("id"))
            malformed(key, "a glyph without an id");
        const std::string glyph = "glyph " + std::string(c.attribute("id").value());
        const auto x = finite(c.attribute("x")), y = finite(c.attribute("y"));
        const auto w = finite(c.attribute("width")), h = finite(c.attribute("height"));
        // The null tests come first because the later terms dereference the values. Touching the
        // edge is allowed: in a picture 256 wide, x 250 with width 6 passes and width 7 throws. A
        // glyph of zero size passes too, so a space can carry just its advance.
        if (!x || !y || !w || !h || *x < 0 || *y < 0 || *w < 0 || *h < 0 || *x + *w > pictureW ||
            *y + *h > pictureH)
            malformed(key, glyph + " lies outside the picture");
        const Glyph g{*x,
                      *y,
                      *w,
                      *h,
                      anyFinite(key, glyph, c.attribute("xoffset")),
                      anyFinite(key, glyph, c.attribute("yoffset")),
                      anyFinite(key, glyph, c.attribute("xadvance"))};
        // Assignment rather than insertion: an id listed twice keeps its later entry.
        result->glyphs_[static_cast<char32_t>(c.attribute("id").as_uint())] = g;
    }
    if (result->glyphs_.empty())
        malformed(key, "no glyphs");
    // Kernings are optional, unlike glyphs. A pair listed twice keeps its later amount, and a
    // missing amount counts as 0.
    for (const auto& k : font.child("kernings").children("kerning"))
        result->kernings_[{static_cast<char32_t>(k.attribute("first").as_uint()),
                           static_cast<char32_t>(k.attribute("second").as_uint())}] =
            anyFinite(key, "a kerning", k.attribute("amount"));
    return result;
}

// The pointer refers into the font's own map, which does not change after fromXml, so it holds for
// as long as the font does.
const Glyph* BitmapFont::glyph(char32_t id) const {
    auto it = glyphs_.find(id);
    return it == glyphs_.end() ? nullptr : &it->second;
}

float BitmapFont::kerning(char32_t first, char32_t second) const {
    // Spares fonts without pairs a map search for every character laid out.
    if (kernings_.empty())
        return 0;
    auto it = kernings_.find({first, second});
    return it == kernings_.end() ? 0 : it->second;
}

} // namespace platform
