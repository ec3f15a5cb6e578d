/*
 * Turns a text file of symbol names into named atlas sprites for three reels. readStrips checks
 * the number of strips, their length and each name, so reelSprites can index a strip without range
 * checks of its own. reelSprites then pairs strip positions with images and insists on one common
 * size. A bad strip or picture raises ToolError, so the caller gets no partial result.
 */
#include "Reels.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace assetkit {

namespace {

bool isSymbol(const std::string& name) {
    return std::find(kSymbolNames.begin(), kSymbolNames.end(), name) != kSymbolNames.end();
}

} // namespace

ReelStrips readStrips(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        throw ToolError(file.string() + ": cannot open the reel strips");
    ReelStrips strips;
    std::size_t reel = 0;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::vector<std::string> strip;
        for (std::string word; words >> word;)
            strip.push_back(word);
        // Blank and comment-only lines use up no reel, but the loop still counts them, so errors
        // name the real line.
        if (strip.empty())
            continue;
        const std::string where = file.string() + ":" + std::to_string(number) + ": ";
        // Must come before the write to strips[reel++], which would otherwise run past the array
        // on a fourth strip.
        if (reel == strips.size())
            throw ToolError(where + "more than three reels");
        if (strip.size() != kStripLength)
            throw ToolError(where + "a strip has " + std::to_string(kStripLength) +
                            " symbols, this one " + std::to_string(strip.size()));
        for (const std::string& name : strip)
            if (!isSymbol(name))
                throw ToolError(where + "unknown symbol \"" + name + "\"");
        strips[reel++] = std::move(strip);
    }
    if (reel != strips.size())
        throw ToolError(file.string() + ": three reel strips expected, found " +
                        std::to_string(reel));
    return strips;
}

std::string reelPictureName(int reel, int index) {
    char digits[8];
    // The zero padding makes names sort by number up to 99; "icons100" would sort before
    // "icons11".
    std::snprintf(digits, sizeof digits, "%02d", index);
    return std::string(kReelPrefixes.at(std::size_t(reel))) + digits;
}

std::vector<Sprite> reelSprites(const ReelStrips& strips,
                                const std::map<std::string, Image>& symbols, int count) {
    const Image* first = nullptr;
    std::vector<Sprite> sprites;
    for (int reel = 0; reel < int(strips.size()); ++reel)
        for (int t = 0; t < count; ++t) {
            // With 26 pictures, numbers 24 and 25 repeat positions 0 and 1, so the strip runs on
            // past its end.
            const std::string& symbol = strips[std::size_t(reel)][std::size_t(t % kStripLength)];
            auto found = symbols.find(symbol);
            if (found == symbols.end())
                throw ToolError("reels: no picture of the symbol \"" + symbol + "\"");
            const Image& image = found->second;
            if (!first)
                first = &image;
            if (image.width != first->width || image.height != first->height)
                throw ToolError("reels: the symbol \"" + symbol + "\" is " +
                                std::to_string(image.width) + " x " + std::to_string(image.height) +
                                ", the others " + std::to_string(first->width) + " x " +
                                std::to_string(first->height));
            sprites.push_back(Sprite{reelPictureName(reel, t), image, false, true});
        }
    return sprites;
}

} // namespace assetkit
