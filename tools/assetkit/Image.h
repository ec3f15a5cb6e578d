#pragma once
// An RGBA picture in memory (straight alpha, rows top to bottom) and the few operations the
// build-time tools need on it: PNG in and out, cropping to the visible pixels, copying.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace assetkit {

// Raised by every tool step for bad input; the message names the file or entry.
class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes

    // A fully transparent picture of that size.
    static Image blank(int width, int height);
    std::uint8_t* pixel(int x, int y) { return &rgba[(std::size_t(y) * width + x) * 4]; }
    const std::uint8_t* pixel(int x, int y) const {
        return &rgba[(std::size_t(y) * width + x) * 4];
    }
    bool operator==(const Image&) const = default;
};

// Reads a PNG file. Throws ToolError naming the file.
Image loadPng(const std::filesystem::path& file);
// Writes a PNG file (creating its folder). Throws ToolError naming the file.
void savePng(const Image& image, const std::filesystem::path& file);

// The smallest rectangle holding every pixel with non-zero alpha; empty (0 x 0) when none.
Rect visibleBounds(const Image& image);
// The part of `image` inside `area` (which must lie inside the picture).
Image crop(const Image& image, Rect area);
// Copies `source` into `target` with its top-left corner at (x, y), replacing the pixels there.
void blit(const Image& source, Image& target, int x, int y);

} // namespace assetkit
