#pragma once
// Collects the quads of one frame into SDL_Vertex batches, one batch per run of quads that share
// a root picture (or no picture) and a clip rectangle, and flushes each with SDL_RenderGeometry.
// Stage coordinates are scaled to the output in both directions and seen through the stage's
// perspective when they have depth.

#include "platform/assets/Texture.h"
#include "platform/geometry/Geometry.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform {

// Counts of the last frame drawn.
struct RenderStats {
    int drawCalls = 0;
    int quads = 0;
};

class Painter {
public:
    explicit Painter(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Starts a frame: stage units times (scaleX, scaleY) give output pixels.
    void begin(float scaleX, float scaleY, const Projection& projection);
    // Flushes what is left and returns the frame's counts.
    RenderStats end();

    // A rectangle `local` of an object placed by `global`, filled with `rgb` at `alpha`.
    void fillRect(const Matrix& global, const Rect& local, std::uint32_t rgb, float alpha);
    // A rectangle `local` showing the pixels `source` (in the root picture of `texture`), tinted
    // by `rgb` (0xFFFFFF leaves the pixels as they are) at `alpha`.
    void drawTexture(const Texture& texture, const Rect& source, const Matrix& global,
                     const Rect& local, std::uint32_t rgb, float alpha);

    // Clips what follows to the stage box around a local rectangle (within any outer clip).
    void pushClip(const Matrix& global, const Rect& local);
    void popClip();

private:
    void addQuad(SDL_Texture* texture, const Matrix& global, const Rect& local, const float uv[4],
                 std::uint32_t rgb, float alpha);
    void flush();
    bool clippedAway() const { return !clips_.empty() && clips_.back().w <= 0; }
    static bool sameClip(const SDL_Rect* a, const SDL_Rect* b);

    SDL_Renderer* renderer_;
    float scaleX_ = 1, scaleY_ = 1;
    Projection projection_;
    // The batch being filled: its picture and clip (null: no picture, no clip).
    SDL_Texture* batchTexture_ = nullptr;
    SDL_Rect batchClip_{};
    bool batchClipped_ = false;
    bool batchOpen_ = false;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<SDL_Rect> clips_; // output pixels; w <= 0 clips everything away
    RenderStats stats_;
};

} // namespace platform
