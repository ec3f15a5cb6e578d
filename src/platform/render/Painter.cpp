#include "platform/render/Painter.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
Uint8 channel(std::uint32_t rgb, int shift, float factor) {
    return static_cast<Uint8>(std::lround(static_cast<float>((rgb >> shift) & 0xFF) * factor));
}
} // namespace

void Painter::begin(float scaleX, float scaleY, const Projection& projection) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    projection_ = projection;
    batchTexture_ = nullptr;
    batchOpen_ = false;
    vertices_.clear();
    indices_.clear();
    clips_.clear();
    stats_ = {};
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

RenderStats Painter::end() {
    flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    return stats_;
}

void Painter::fillRect(const Matrix& global, const Rect& local, std::uint32_t rgb, float alpha) {
    const float uv[4] = {0, 0, 0, 0};
    addQuad(nullptr, global, local, uv, rgb, alpha);
}

void Painter::drawTexture(const Texture& texture, const Rect& source, const Matrix& global,
                          const Rect& local, std::uint32_t rgb, float alpha) {
    SDL_Texture* gpu = texture.gpuTexture(renderer_);
    if (!gpu)
        return;
    const float w = static_cast<float>(texture.rootWidth());
    const float h = static_cast<float>(texture.rootHeight());
    const float uv[4] = {source.x / w, source.y / h, source.right() / w, source.bottom() / h};
    addQuad(gpu, global, local, uv, rgb, alpha);
}

void Painter::addQuad(SDL_Texture* texture, const Matrix& global, const Rect& local,
                      const float uv[4], std::uint32_t rgb, float alpha) {
    if (clippedAway() || local.empty())
        return;
    const SDL_Rect* clip = clips_.empty() ? nullptr : &clips_.back();
    if (!batchOpen_ || texture != batchTexture_ ||
        !sameClip(clip, batchClipped_ ? &batchClip_ : nullptr)) {
        flush();
        batchOpen_ = true;
        batchTexture_ = texture;
        batchClipped_ = clip != nullptr;
        if (clip)
            batchClip_ = *clip;
        SDL_RenderSetClipRect(renderer_, clip);
    }
    const SDL_Color color{channel(rgb, 16, 1), channel(rgb, 8, 1), channel(rgb, 0, 1),
                          static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255))};
    const Point corners[4] = {{local.x, local.y},
                              {local.right(), local.y},
                              {local.right(), local.bottom()},
                              {local.x, local.bottom()}};
    const float us[4] = {uv[0], uv[2], uv[2], uv[0]};
    const float vs[4] = {uv[1], uv[1], uv[3], uv[3]};
    const bool flat = global.flat();
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        const Point p = flat ? global.apply(corners[i]) : projection_.project(global, corners[i]);
        vertices_.push_back({{p.x * scaleX_, p.y * scaleY_}, color, {us[i], vs[i]}});
    }
    for (int i : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + i);
    ++stats_.quads;
}

void Painter::flush() {
    if (indices_.empty())
        return;
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(),
                       static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++stats_.drawCalls;
    vertices_.clear();
    indices_.clear();
}

void Painter::pushClip(const Matrix& global, const Rect& local) {
    const Rect box = projection_.box(global, local);
    const int x0 = static_cast<int>(std::lround(box.x * scaleX_));
    const int y0 = static_cast<int>(std::lround(box.y * scaleY_));
    const int x1 = static_cast<int>(std::lround(box.right() * scaleX_));
    const int y1 = static_cast<int>(std::lround(box.bottom() * scaleY_));
    SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
    if (!clips_.empty()) {
        const SDL_Rect outer = clips_.back();
        SDL_Rect both;
        if (outer.w <= 0 || !SDL_IntersectRect(&outer, &clip, &both))
            both = {0, 0, 0, 0};
        clip = both;
    }
    if (clip.w <= 0 || clip.h <= 0)
        clip = {0, 0, 0, 0};
    clips_.push_back(clip);
}

void Painter::popClip() {
    if (!clips_.empty())
        clips_.pop_back();
}

bool Painter::sameClip(const SDL_Rect* a, const SDL_Rect* b) {
    if (!a || !b)
        return a == b;
    return a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h;
}

} // namespace platform
