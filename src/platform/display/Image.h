#pragma once
// A picture on the display list, optionally tinted.

#include "platform/assets/Texture.h"
#include "platform/display/DisplayObject.h"

#include <cstdint>

namespace platform {

class Image : public DisplayObject {
public:
    // Shows `texture` at its own size (a null texture shows nothing).
    explicit Image(TexturePtr texture);

    const TexturePtr& texture() const { return texture_; }
    // Shows another picture; the size follows the new picture at the current scale.
    void setTexture(TexturePtr texture);
    // Tint multiplied into the pixels (0xRRGGBB; white leaves them as they are).
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb) { color_ = rgb & 0xFFFFFF; }
    // Takes the current picture's size again as the unscaled size.
    void readjustSize();

protected:
    Rect naturalRect() const override { return {0, 0, width_, height_}; }
    void draw(Painter& painter, const Matrix& global, float alpha) const override;
    // Swaps the picture but keeps the unscaled size (the new one is stretched to it).
    void showTexture(TexturePtr texture) { texture_ = std::move(texture); }

private:
    TexturePtr texture_;
    float width_ = 0, height_ = 0;
    std::uint32_t color_ = 0xFFFFFF;
};

// A solid rectangle.
class Quad : public DisplayObject {
public:
    Quad(float width, float height, std::uint32_t rgb = 0xFFFFFF)
        : width_(width), height_(height), color_(rgb & 0xFFFFFF) {}

    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb) { color_ = rgb & 0xFFFFFF; }

protected:
    Rect naturalRect() const override { return {0, 0, width_, height_}; }
    void draw(Painter& painter, const Matrix& global, float alpha) const override;

private:
    float width_, height_;
    std::uint32_t color_;
};

using ImagePtr = std::shared_ptr<Image>;
using QuadPtr = std::shared_ptr<Quad>;

// Draws the whole of `texture` into the local box (0, 0, width, height), a trimmed picture
// offset inside its frame as the atlas says.
void drawPicture(Painter& painter, const Texture& texture, const Matrix& global, float width,
                 float height, std::uint32_t rgb, float alpha);

} // namespace platform
