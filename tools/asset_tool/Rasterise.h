#pragma once
// SVG to pixels with librsvg and cairo.

#include "assetkit/Image.h"

#include <filesystem>

namespace assettool {

// Renders an SVG file at the pixel size of its width and height attributes. Throws
// assetkit::ToolError naming the file when it cannot be read or has no size.
assetkit::Image rasteriseSvg(const std::filesystem::path& file);

} // namespace assettool
