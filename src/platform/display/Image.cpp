/*
 * Draws textured pictures and solid rectangles into a local box that the painter places with the
 * global matrix. An Image keeps its unscaled size apart from its texture, so a picture can be
 * stretched to a size that is not its own.
 */
#include "platform/display/Image.h"

#include "platform/render/Painter.h"

namespace platform {

Image::Image(TexturePtr texture) : texture_(std::move(texture)) {
    readjustSize();
}

void Image::setTexture(TexturePtr texture) {
    texture_ = std::move(texture);
    readjustSize();
}

// Without a texture the size becomes 0 x 0, so the image takes up no room.
void Image::readjustSize() {
    width_ = texture_ ? static_cast<float>(texture_->width()) : 0;
    height_ = texture_ ? static_cast<float>(texture_->height()) : 0;
}

void Image::draw(Painter& painter, const Matrix& global, float alpha) const {
    if (texture_)
        drawPicture(painter, *texture_, global, width_, height_, color_, alpha);
}

void Quad::draw(Painter& painter, const Matrix& global, float alpha) const {
    painter.fillRect(global, {0, 0, width_, height_}, color_, alpha);
}

void drawPicture(Painter& painter, const Texture& texture, const Matrix& global, float width,
                 float height, std::uint32_t rgb, float alpha) {
    // Guards the divisions below against an empty texture.
    if (texture.width() <= 0 || texture.height() <= 0)
        return;
    const float kx = width / static_cast<float>(texture.width());
    const float ky = height / static_cast<float>(texture.height());
    const PixelRect& r = texture.region();
    const Rect source{static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                      static_cast<float>(r.height)};
    // A trimmed picture fills only part of its frame: for a frame 100 wide with a region 60 wide
    // at offset 20, drawn 200 wide, kx is 2 and the region covers 40 to 160.
    const Rect local{static_cast<float>(texture.drawOffsetX()) * kx,
                     static_cast<float>(texture.drawOffsetY()) * ky, source.width * kx,
                     source.height * ky};
    painter.drawTexture(texture, source, global, local, rgb, alpha);
}

} // namespace platform
