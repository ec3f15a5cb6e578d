#pragma once
// One asset compiled into the executable: its key, what it is, and its bytes.

#include <span>
#include <string_view>

namespace platform {

enum class AssetKind {
    Picture,       // PNG bytes
    AtlasXml,      // texture-atlas descriptor; imageKey names its Picture
    Sound,         // WAV or OGG bytes
    BitmapFontXml, // BMFont XML descriptor; imageKey names its Picture
    TrueTypeFont,  // TTF bytes
    Data,          // anything else
};

struct EmbeddedAsset {
    std::string_view key;
    AssetKind kind;
    std::span<const unsigned char> bytes;
    std::string_view imageKey = {}; // for AtlasXml and BitmapFontXml
};

} // namespace platform
