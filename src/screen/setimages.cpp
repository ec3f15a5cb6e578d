/*
 * Builds a reel from consecutive pictures starting at a random index, clipped by a mask. The
 * controller later looks up pictures here by value and moves the row images.
 */
#include "screen/setimages.h"

#include "screen/UniformRandom.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace screen {
namespace {

constexpr std::int32_t kHighestStart = 22;
constexpr int kWindowRows = 3;

} // namespace

setimages::setimages(std::int32_t rows, std::vector<platform::TexturePtr> textures, double offy,
                     std::int32_t maskIcon)
    : icons(std::move(textures)), offy_(offy) {
    // The highest start is 22, so three rows can reach index 24 and need 25 pictures; the mask's
    // picture must exist too. Checking now keeps the indexing below in range.
    const auto needed = std::size_t(std::max(kHighestStart + rows, maskIcon + 1));
    if (rows < 1 || maskIcon < 0 || icons.size() < needed) {
        throw std::invalid_argument("reel of " + std::to_string(rows) + " rows needs at least " +
                                    std::to_string(needed) + " pictures, got " +
                                    std::to_string(icons.size()));
    }
    const auto start = std::int32_t(randomNumber(0, kHighestStart));
    for (std::int32_t i = 0; i < rows; ++i) {
        const auto& texture = icons[std::size_t(start + i)];
        auto image = std::make_shared<platform::Image>(texture);
        image->setX(0);
        image->setY(float(i * texture->height()));
        img_icons.push_back(std::make_shared<Icon>(start + i, image));
        addChild(image);
    }
    iconHeight_ = std::int32_t(icons[std::size_t(start)]->height());
    iconWidth_ = std::int32_t(icons[std::size_t(start)]->width());
    const auto& frame = icons[std::size_t(maskIcon)];
    // The window is three frames high whatever the row count, so further rows are clipped.
    setMask(platform::Rect{0, 0, float(frame->width()), float(kWindowRows * frame->height())});
}

double setimages::randomNumber(double lo, double hi) {
    // Both bounds can come up: for 0 to 22 the draw is scaled by 23, and since it stays below 1
    // the floor is at most 22.
    return std::floor(UniformRandom::next() * (1.0 + hi - lo) + lo);
}

platform::TexturePtr setimages::picture(std::int64_t index) const {
    // Returning null lets callers pass the -1 marker of a spinning row without a check of their
    // own.
    if (index < 0 || index >= std::int64_t(icons.size())) {
        return nullptr;
    }
    return icons[std::size_t(index)];
}

} // namespace screen
