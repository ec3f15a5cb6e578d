/*
 * Turns rectangles into runs of vertices and indices and hands them to SDL in one go. Fills and
 * pictures both end in addQuad, which maps the corners to output pixels, drops what cannot be seen
 * and extends the last batch or opens another. The clip stack decides both what is dropped and
 * where a batch must break. A frame runs from begin() through the drawing calls, with pushClip()
 * and popClip() paired around clipped content, to submit(), which leaves it in submitted_ for
 * comparison with the next one.
 */
#include "platform/render/Painter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {
Uint8 channel(std::uint32_t rgb, int shift, float factor) {
    // Picks one byte out of 0xRRGGBB: 0x336699 with shift 8 gives 0x66, or 102. The factor must
    // stay within 0 to 1 for the result to fit eight bits.
    return static_cast<Uint8>(std::lround(static_cast<float>((rgb >> shift) & 0xFF) * factor));
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
} // namespace

void PaintedFrame::clear() {
    batches.clear();
    vertices.clear();
    indices.clear();
    quads = 0;
}

bool PaintedFrame::drawsTheSameAs(const PaintedFrame& other) const {
    const auto sameBatch = [](const Batch& a, const Batch& b) {
        // The serial is compared beside the pointer because the address of a destroyed texture may
        // be used again for another picture.
        return a.texture == b.texture && a.picture == b.picture && a.clipped == b.clipped &&
               (!a.clipped || sameRect(a.clip, b.clip)) && a.firstVertex == b.firstVertex &&
               a.vertexCount == b.vertexCount && a.firstIndex == b.firstIndex &&
               a.indexCount == b.indexCount;
    };
    const auto sameVertex = [](const SDL_Vertex& a, const SDL_Vertex& b) {
        return a.position.x == b.position.x && a.position.y == b.position.y &&
               a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
               a.color.a == b.color.a && a.tex_coord.x == b.tex_coord.x &&
               a.tex_coord.y == b.tex_coord.y;
    };
    // The four-iterator form of std::equal also fails on differing lengths. Coordinates are
    // compared exactly, so even a movement of a fraction of a pixel counts as a change.
    return std::equal(batches.begin(), batches.end(), other.batches.begin(), other.batches.end(),
                      sameBatch) &&
           std::equal(vertices.begin(), vertices.end(), other.vertices.begin(),
                      other.vertices.end(), sameVertex) &&
           indices == other.indices;
}

void Painter::begin(float scaleX, float scaleY, const Projection& projection, int outputWidth,
                    int outputHeight) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    projection_ = projection;
    output_ = {0, 0, outputWidth, outputHeight};
    frame_.clear();
    // A clip left pushed in the previous frame must not cut this one.
    clips_.clear();
}

RenderStats Painter::submit() {
    // Geometry without a texture blends by the renderer's draw mode, so translucent fills depend
    // on this; textured geometry uses the mode of its texture.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const auto& batch : frame_.batches) {
        SDL_RenderSetClipRect(renderer_, batch.clipped ? &batch.clip : nullptr);
        SDL_RenderGeometry(renderer_, batch.texture, frame_.vertices.data() + batch.firstVertex,
                           batch.vertexCount, frame_.indices.data() + batch.firstIndex,
                           batch.indexCount);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Counted before the swap, after which frame_ holds the older frame until begin() clears it.
    const RenderStats stats{static_cast<int>(frame_.batches.size()), frame_.quads};
    // The next begin() clears frame_ anyway: a swap keeps both buffers' capacity, no copy.
    std::swap(submitted_, frame_);
    return stats;
}

void Painter::fillRect(const Matrix& global, const Rect& local, std::uint32_t rgb, float alpha) {
    const float uv[4] = {0, 0, 0, 0};
    addQuad(nullptr, 0, global, local, uv, rgb, alpha);
}

void Painter::drawTexture(const Texture& texture, const Rect& source, const Matrix& global,
                          const Rect& local, std::uint32_t rgb, float alpha) {
    SDL_Texture* gpu = texture.gpuTexture(renderer_);
    if (!gpu)
        return;
    const float w = static_cast<float>(texture.rootWidth());
    const float h = static_cast<float>(texture.rootHeight());
    // SDL wants texture coordinates from 0 to 1 over the whole root picture: in a root 256 wide, a
    // source at x = 64 with width 64 spans 0.25 to 0.5.
    const float uv[4] = {source.x / w, source.y / h, source.right() / w, source.bottom() / h};
    addQuad(gpu, texture.rootSerial(), global, local, uv, rgb, alpha);
}

bool Painter::batchFits(SDL_Texture* texture, std::uint64_t picture) const {
    if (frame_.batches.empty())
        return false;
    // Only the last batch may grow, since joining an earlier one would change what is painted over
    // what. Pictures A, B, A therefore make three batches.
    const PaintedFrame::Batch& last = frame_.batches.back();
    if (last.texture != texture || last.picture != picture)
        return false;
    if (clips_.empty())
        return !last.clipped;
    return last.clipped && sameRect(last.clip, clips_.back());
}

bool Painter::outOfSight(const SDL_FPoint (&corners)[4]) const {
    // The test uses the box around the corners, so a turned quad may be kept although it shows
    // nothing, but one that shows something is not dropped.
    float left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const SDL_FPoint& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const auto apart = [&](const SDL_Rect& r) {
        return right <= static_cast<float>(r.x) || left >= static_cast<float>(r.x + r.w) ||
               bottom <= static_cast<float>(r.y) || top >= static_cast<float>(r.y + r.h);
    };
    return apart(output_) || (!clips_.empty() && apart(clips_.back()));
}

void Painter::addQuad(SDL_Texture* texture, std::uint64_t picture, const Matrix& global,
                      const Rect& local, const float uv[4], std::uint32_t rgb, float alpha) {
    if (clippedAway() || local.empty())
        return;
    const Point corners[4] = {{local.x, local.y},
                              {local.right(), local.y},
                              {local.right(), local.bottom()},
                              {local.x, local.bottom()}};
    const bool flat = global.flat();
    SDL_FPoint out[4];
    for (int i = 0; i < 4; ++i) {
        // A flat object would come out of project() at the same place, so it skips the
        // perspective. Scaling to the output comes last because the camera's centre is in stage
        // units.
        const Point p = flat ? global.apply(corners[i]) : projection_.project(global, corners[i]);
        out[i] = {p.x * scaleX_, p.y * scaleY_};
    }
    if (outOfSight(out))
        return;
    // Opened only once the quad is known to be kept, so no batch is without quads. The first
    // vertex and index are the buffer sizes before this quad is appended.
    if (!batchFits(texture, picture)) {
        PaintedFrame::Batch batch;
        batch.texture = texture;
        batch.picture = picture;
        batch.clipped = !clips_.empty();
        if (batch.clipped)
            batch.clip = clips_.back();
        batch.firstVertex = static_cast<int>(frame_.vertices.size());
        batch.firstIndex = static_cast<int>(frame_.indices.size());
        frame_.batches.push_back(batch);
    }
    PaintedFrame::Batch& batch = frame_.batches.back();
    // Alpha is clamped first, as a value outside 0 to 1 would wrap in eight bits; 0.5 becomes 128.
    const SDL_Color color{channel(rgb, 16, 1), channel(rgb, 8, 1), channel(rgb, 0, 1),
                          static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255))};
    const float us[4] = {uv[0], uv[2], uv[2], uv[0]};
    const float vs[4] = {uv[1], uv[1], uv[3], uv[3]};
    // Indices restart in each batch, because submit() passes a pointer to the batch's first
    // vertex. The second quad of a batch has base 4 and adds 4, 5, 6, 4, 6, 7.
    const int base = batch.vertexCount;
    for (int i = 0; i < 4; ++i)
        frame_.vertices.push_back({out[i], color, {us[i], vs[i]}});
    for (int i : {0, 1, 2, 0, 2, 3})
        frame_.indices.push_back(base + i);
    batch.vertexCount += 4;
    batch.indexCount += 6;
    ++frame_.quads;
}

void Painter::pushClip(const Matrix& global, const Rect& local) {
    const Rect box = projection_.box(global, local);
    // Edges are rounded rather than the size, so that neighbouring clips share an edge without gap
    // or overlap. Edges at 10.4 and 20.6 become 10 and 21, a width of 11.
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
    // clippedAway() looks at the width alone, so a clip without height must lose its width too. It
    // is still pushed, which keeps the matching popClip() in balance.
    if (clip.w <= 0 || clip.h <= 0)
        clip = {0, 0, 0, 0};
    clips_.push_back(clip);
}

void Painter::popClip() {
    if (!clips_.empty())
        clips_.pop_back();
}

} // namespace platform
