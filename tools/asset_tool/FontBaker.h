#pragma once
// Bitmap fonts baked with FreeType from a font recipe:
//   name font                       the name the game registers it under
//   file /usr/share/fonts/...ttf    the face
//   size 70                         pixels per em
//   condense 0.72                   optional horizontal scale (0.5 to 1)
//   chars ascii                     printable ASCII (32 to 126)
//   chars àèéìòù                    more characters, UTF-8

#include "assetkit/BitmapFont.h"

#include <filesystem>

namespace assettool {

// Reads the recipe and renders its glyphs, white on transparent. Throws assetkit::ToolError.
assetkit::GlyphSet renderFont(const std::filesystem::path& recipe);

} // namespace assettool
