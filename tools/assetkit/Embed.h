#pragma once
// Turns the list of embedded assets (src/EmbeddedAssets.list) into an assembler file that pulls
// every file into the program's read-only data with .incbin, and a C++ file with one table of
// platform::EmbeddedAsset per list name (a function returning a span of it).
//
// List lines: TABLE KIND KEY FILE [IMAGEKEY]
//   TABLE    the function that returns the table, e.g. registryAssets
//   KIND     picture | atlasxml | sound | bmfont | ttf | data
//   FILE     relative to the generated-assets folder, or absolute
//   IMAGEKEY for atlasxml and bmfont: the picture of the same table it belongs to

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace assetkit {

struct ManifestEntry {
    std::string table, kind, key, file, imageKey;
    int line = 0;
};

// Reads and checks the list: known kinds, keys unique within a table, image keys naming an
// earlier picture of the same table. Throws ToolError "file:line: ...".
std::vector<ManifestEntry> readManifest(const std::filesystem::path& file);

// Where the FILE of `entry` lies: itself when absolute, else below `root`.
std::filesystem::path assetPath(const ManifestEntry& entry, const std::filesystem::path& root);

struct Embedding {
    std::string assembly;     // the .S file
    std::string source;       // the .cpp file
    std::uintmax_t bytes = 0; // total bytes embedded (each file once)
};

// Builds both files for the entries, finding each FILE under `root`; `header` is the include
// that declares the table functions. Throws ToolError for a missing file.
Embedding embed(const std::vector<ManifestEntry>& entries, const std::filesystem::path& root,
                const std::string& header);

} // namespace assetkit
