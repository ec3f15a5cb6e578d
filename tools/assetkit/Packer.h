#pragma once
// Packs named pictures into one atlas picture and writes its XML descriptor:
//   <TextureAtlas imagePath="..."><SubTexture name x y width height
//                                 [frameX frameY frameWidth frameHeight]/>...</TextureAtlas>
// Transparent borders are trimmed away (the frame then keeps the untrimmed box, frameX/frameY
// zero or negative) and pictures with the same pixels share one region of the atlas.

#include "Image.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace assetkit {

struct Sprite {
    std::string name;
    Image image;
    bool trim = true;       // cut away fully transparent borders
    bool keepFrame = false; // give the descriptor a frame even when nothing is trimmed
};

struct AtlasEntry {
    std::string name;
    Rect region;               // where the pixels lie in the atlas picture
    std::optional<Rect> frame; // the untrimmed box relative to the region
    bool operator==(const AtlasEntry&) const = default;
};

struct Atlas {
    Image image;
    std::vector<AtlasEntry> entries; // in byte order of their names
};

struct PackOptions {
    int padding = 2;    // transparent pixels between two regions
    int maxSize = 2048; // neither side of the atlas grows beyond this (safe for every GPU)
};

// Packs the sprites as tightly as it can find. Throws ToolError for an empty or repeated name,
// an empty picture, or sprites that do not fit into maxSize x maxSize.
Atlas packAtlas(std::vector<Sprite> sprites, const PackOptions& options = {});

// The XML descriptor of `atlas`, naming its picture file `imagePath`.
std::string atlasDescriptor(const Atlas& atlas, std::string_view imagePath);

// `text` with the five XML special characters escaped, for attribute values.
std::string xmlEscape(std::string_view text);

} // namespace assetkit
