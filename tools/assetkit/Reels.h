#pragma once
// The reel pictures: each reel's strip of 24 symbols, read from the strips file, becomes the
// pictures "<prefix>00", "<prefix>01", ... where picture t shows the symbol at strip position
// t mod 24. Names sort in strip order, and every picture carries a frame of its own size (the
// reel sizes its window from a picture's frame).

#include "Packer.h"

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace assetkit {

inline constexpr int kStripLength = 24;
inline constexpr int kReelPictures = 26; // a reel lands on pictures up to 23 + 2
inline constexpr std::array<const char*, 3> kReelPrefixes = {"icons", "kcons", "jcons"};
inline constexpr std::array<const char*, 12> kSymbolNames = {
    "cherry",   "lemon", "orange", "plum", "strawberry", "qal",
    "shamrock", "grape", "melon",  "star", "bell",       "seven"};

using ReelStrips = std::array<std::vector<std::string>, 3>;

// Reads three lines of 24 symbol names ('#' starts a comment). Throws ToolError naming the file
// and line for a wrong count or an unknown symbol.
ReelStrips readStrips(const std::filesystem::path& file);

// The name of picture `index` of reel `reel` (0 to 2), e.g. "kcons07".
std::string reelPictureName(int reel, int index);

// The reel pictures of all three reels, `count` per reel, as atlas sprites (untrimmed, framed).
// `symbols` maps each symbol name to its picture; all must have one size. Throws ToolError for a
// missing symbol or mixed sizes.
std::vector<Sprite> reelSprites(const ReelStrips& strips,
                                const std::map<std::string, Image>& symbols,
                                int count = kReelPictures);

} // namespace assetkit
