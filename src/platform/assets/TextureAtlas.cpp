/*
 * Turns an XML descriptor into a map from names to sub-textures of one picture, then answers
 * lookups by exact name or by prefix. fromXml works entry by entry: it reads the integer
 * attributes through Reader, checks the region against the picture, reads the optional frame and
 * stores a sub-texture that shares the picture's pixels. The first fault reaches fail(), which
 * throws, so a caller gets a complete atlas or none. The lookups only read the finished map and
 * hand out shared pointers.
 */
#include "platform/assets/TextureAtlas.h"

#include "platform/assets/PrefixRange.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdint>
#include <optional>

namespace platform {

namespace {

[[noreturn]] void fail(std::string_view key, const std::string& what) {
    throw AssetError("atlas \"" + std::string(key) + "\": " + what);
}

// Falls back to the position counted from 1 when the name is missing or empty: index 2 gives
// "entry #3".
std::string entryLabel(const pugi::xml_node& node, std::size_t index) {
    const char* name = node.attribute("name").value();
    if (*name)
        return "entry \"" + std::string(name) + "\"";
    return "entry #" + std::to_string(index + 1);
}

// A whole number written in decimal, nothing else (no spaces, no fraction).
std::optional<int> parseInt(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end check rejects "12px",
    // while the error check rejects "+5" and values too large for an int. "-4" passes, as frame
    // offsets need.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Holds the node by reference, so a Reader must not outlive the loop step that made it.
struct Reader {
    std::string_view key;
    const pugi::xml_node& node;
    std::size_t index;

    int require(const char* attribute) const {
        const pugi::xml_attribute a = node.attribute(attribute);
        if (!a)
            fail(key, entryLabel(node, index) + " has no " + attribute);
        const std::optional<int> value = parseInt(a.value());
        if (!value)
            fail(key, entryLabel(node, index) + ": " + attribute + " \"" + a.value() +
                          "\" is not a whole number");
        return *value;
    }
};

std::optional<PixelRect> readFrame(const Reader& r) {
    static constexpr const char* kFrame[] = {"frameX", "frameY", "frameWidth", "frameHeight"};
    int present = 0;
    for (const char* attribute : kFrame)
        present += r.node.attribute(attribute) ? 1 : 0;
    if (present == 0)
        return std::nullopt;
    // Counting first tells an untrimmed entry (0 present) from an incomplete one (1 to 3), which
    // is an error rather than being taken as untrimmed.
    if (present != 4)
        fail(r.key, entryLabel(r.node, r.index) + " gives only part of its frame");
    PixelRect frame{r.require("frameX"), r.require("frameY"), r.require("frameWidth"),
                    r.require("frameHeight")};
    if (frame.width <= 0 || frame.height <= 0)
        fail(r.key, entryLabel(r.node, r.index) + " has an empty frame");
    return frame;
}

bool inside(const PixelRect& region, const Texture& picture) {
    // Summed in 64 bits because x and width come straight from the descriptor: 2147483647 + 1
    // would overflow an int. In a picture 100 wide, x 90 with width 10 ends at 100 and fits; width
    // 11 does not.
    const std::int64_t right = std::int64_t{region.x} + region.width;
    const std::int64_t bottom = std::int64_t{region.y} + region.height;
    return region.x >= 0 && region.y >= 0 && region.width > 0 && region.height > 0 &&
           right <= picture.region().width && bottom <= picture.region().height;
}

} // namespace

std::shared_ptr<TextureAtlas> TextureAtlas::fromXml(TexturePtr picture,
                                                    std::span<const unsigned char> xml,
                                                    std::string_view key) {
    if (!picture)
        fail(key, "no picture");
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed)
        fail(key, std::string("malformed XML (") + parsed.description() + " at byte " +
                      std::to_string(parsed.offset) + ")");
    const pugi::xml_node root = doc.child("TextureAtlas");
    if (!root)
        fail(key, "no <TextureAtlas> element");

    auto atlas = std::shared_ptr<TextureAtlas>(new TextureAtlas());
    atlas->picture_ = picture;
    std::size_t index = 0;
    for (const pugi::xml_node& node : root.children("SubTexture")) {
        const Reader r{key, node, index};
        const std::string name = node.attribute("name").value();
        if (name.empty())
            fail(key, entryLabel(node, index) + " has no name");
        // Braced initialisers run left to right, so the first bad attribute in this order is the
        // one reported.
        const PixelRect region{r.require("x"), r.require("y"), r.require("width"),
                               r.require("height")};
        if (!inside(region, *picture))
            fail(key, entryLabel(node, index) + " lies outside the picture (" +
                          std::to_string(picture->region().width) + " x " +
                          std::to_string(picture->region().height) + ")");
        const std::optional<PixelRect> frame = readFrame(r);
        auto texture = Texture::subTexture(picture, region, frame, name);
        // emplace leaves an existing entry alone and returns false in second, which is how a
        // repeated name is caught.
        if (!atlas->textures_.emplace(name, std::move(texture)).second)
            fail(key, entryLabel(node, index) + " is given twice");
        ++index;
    }
    return atlas;
}

TexturePtr TextureAtlas::texture(std::string_view name) const {
    // The map's std::less<> comparator lets a string_view be looked up without building a
    // std::string.
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

std::vector<std::string> TextureAtlas::names(std::string_view prefix) const {
    std::vector<std::string> out;
    for (auto [it, last] = prefixRange(textures_, prefix); it != last; ++it)
        out.push_back(it->first);
    return out;
}

std::vector<TexturePtr> TextureAtlas::textures(std::string_view prefix) const {
    std::vector<TexturePtr> out;
    for (auto [it, last] = prefixRange(textures_, prefix); it != last; ++it)
        out.push_back(it->second);
    return out;
}

} // namespace platform
