/*
 * Holds the pixel operations that the tools share, on tightly packed RGBA rows of width * 4 bytes.
 * Pictures are made through Image::blank, which sizes the buffer, and then filled row by row with
 * memcpy. Cropping and blitting check their rectangle up front, because pixel() itself checks
 * nothing. Cropping to visibleBounds is how a caller cuts off transparent borders.
 */
#include "Image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace assetkit {

// Zero sizes are allowed and give an empty buffer. Casting the width first makes the whole product
// std::size_t instead of int.
Image Image::blank(int width, int height) {
    if (width < 0 || height < 0)
        throw ToolError("negative picture size");
    return Image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 0)};
}

Image loadPng(const std::filesystem::path& file) {
    int width = 0, height = 0, channels = 0;
    // The 4 asks stb for four channels whatever the file holds, so the buffer size matches Image.
    // The deleter frees stb's memory even if building the Image throws.
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load(file.c_str(), &width, &height, &channels, 4), stbi_image_free);
    if (!pixels)
        throw ToolError(file.string() + ": cannot read the picture (" + stbi_failure_reason() +
                        ")");
    Image image = Image::blank(width, height);
    std::memcpy(image.rgba.data(), pixels.get(), image.rgba.size());
    return image;
}

void savePng(const Image& image, const std::filesystem::path& file) {
    if (image.width <= 0 || image.height <= 0)
        throw ToolError(file.string() + ": cannot write an empty picture");
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    // The last argument is the distance between rows in bytes; rows have no padding.
    if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4))
        throw ToolError(file.string() + ": cannot write the picture");
}

Rect visibleBounds(const Image& image) {
    // The edges start inverted, so the first visible pixel sets all four. If right is still -1
    // after the scan, no pixel had alpha.
    int left = image.width, top = image.height, right = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixel(x, y)[3] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {};
    // Both edges are inclusive, hence the + 1: visible columns 3 to 5 give a width of 3.
    return {left, top, right - left + 1, bottom - top + 1};
}

Image crop(const Image& image, Rect area) {
    if (area.x < 0 || area.y < 0 || area.width < 0 || area.height < 0 ||
        area.x + area.width > image.width || area.y + area.height > image.height)
        throw ToolError("crop outside the picture");
    Image out = Image::blank(area.width, area.height);
    for (int y = 0; y < area.height; ++y)
        std::memcpy(out.pixel(0, y), image.pixel(area.x, area.y + y), std::size_t(area.width) * 4);
    return out;
}

void blit(const Image& source, Image& target, int x, int y) {
    if (x < 0 || y < 0 || x + source.width > target.width || y + source.height > target.height)
        throw ToolError("blit outside the target picture");
    // Copied row by row since the two pictures differ in row length. Pixels are overwritten, alpha
    // included, with no blending.
    for (int row = 0; row < source.height; ++row)
        std::memcpy(target.pixel(x, y + row), source.pixel(0, row), std::size_t(source.width) * 4);
}

} // namespace assetkit
