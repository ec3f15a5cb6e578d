#include "platform/text/BitmapFont.h"

#include <pugixml.hpp>

#include <cmath>

namespace platform {

namespace {
[[noreturn]] void malformed(std::string_view key, const std::string& why) {
    throw AssetError("bitmap font \"" + std::string(key) + "\": " + why);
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
    if (!size || std::abs(size.as_float()) <= 0)
        malformed(key, "no font size");
    if (!lineHeight || lineHeight.as_float() <= 0)
        malformed(key, "no line height");

    auto result = std::shared_ptr<BitmapFont>(new BitmapFont());
    result->texture_ = std::move(picture);
    result->size_ = std::abs(size.as_float()); // BMFont writes negative sizes for cell heights
    result->lineHeight_ = lineHeight.as_float();
    result->baseline_ = font.child("common").attribute("base").as_float(result->lineHeight_);
    const float pictureW = static_cast<float>(result->texture_->width());
    const float pictureH = static_cast<float>(result->texture_->height());
    for (const auto& c : font.child("chars").children("char")) {
        if (!c.attribute("id"))
            malformed(key, "a glyph without an id");
        Glyph g{c.attribute("x").as_float(),       c.attribute("y").as_float(),
                c.attribute("width").as_float(),   c.attribute("height").as_float(),
                c.attribute("xoffset").as_float(), c.attribute("yoffset").as_float(),
                c.attribute("xadvance").as_float()};
        if (g.x < 0 || g.y < 0 || g.width < 0 || g.height < 0 || g.x + g.width > pictureW ||
            g.y + g.height > pictureH)
            malformed(key, "glyph " + std::string(c.attribute("id").value()) +
                               " lies outside the picture");
        result->glyphs_[static_cast<char32_t>(c.attribute("id").as_uint())] = g;
    }
    if (result->glyphs_.empty())
        malformed(key, "no glyphs");
    for (const auto& k : font.child("kernings").children("kerning"))
        result->kernings_[{static_cast<char32_t>(k.attribute("first").as_uint()),
                           static_cast<char32_t>(k.attribute("second").as_uint())}] =
            k.attribute("amount").as_float();
    return result;
}

const Glyph* BitmapFont::glyph(char32_t id) const {
    auto it = glyphs_.find(id);
    return it == glyphs_.end() ? nullptr : &it->second;
}

float BitmapFont::kerning(char32_t first, char32_t second) const {
    if (kernings_.empty())
        return 0;
    auto it = kernings_.find({first, second});
    return it == kernings_.end() ? 0 : it->second;
}

} // namespace platform
