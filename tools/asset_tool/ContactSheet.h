#pragma once
// One picture for a person to look over the whole embedded set: every picture and every atlas
// sub-texture with its name and size, on a checkerboard that shows transparency, and a list of
// the sounds with their lengths.

#include "assetkit/Embed.h"

#include <filesystem>
#include <vector>

namespace assettool {

// Draws the sheet of the listed assets (files found under `root`) into `out` (PNG). Throws
// assetkit::ToolError.
void drawContactSheet(const std::vector<assetkit::ManifestEntry>& entries,
                      const std::filesystem::path& root, const std::filesystem::path& out);

} // namespace assettool
