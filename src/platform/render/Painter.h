#pragma once
// Collects the quads of one frame into SDL_Vertex batches, one batch per run of quads that share
// a root picture (or no picture) and a clip rectangle, and then draws each batch with
// SDL_RenderGeometry. Stage coordinates are scaled to the output in both directions and seen
// through the stage's perspective when they have depth. A quad that lies wholly outside the
// output or wholly outside its clip is left out of the frame: it would colour no pixel, so it
// neither costs a draw nor makes a frame differ. Collecting touches no pixels, so a frame that
// draws the same as the one before can be left undrawn.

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

// One frame as the painter collected it: runs of triangles, each run with one picture and one
// clip, drawn by one SDL_RenderGeometry call.
struct PaintedFrame {
    struct Batch {
        SDL_Texture* texture = nullptr; // null: plain colour
        std::uint64_t picture = 0;      // the root picture's serial (0: none)
        bool clipped = false;
        SDL_Rect clip{};
        int firstVertex = 0, vertexCount = 0;
        int firstIndex = 0, indexCount = 0; // indices count from firstVertex
    };
    std::vector<Batch> batches;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    int quads = 0;

    void clear();
    // True when both frames put the same pixels on the same output.
    bool drawsTheSameAs(const PaintedFrame& other) const;
};

class Painter {
public:
    explicit Painter(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Starts collecting a frame for an output of `outputWidth` x `outputHeight` pixels: stage
    // units times (scaleX, scaleY) give output pixels.
    void begin(float scaleX, float scaleY, const Projection& projection, int outputWidth,
               int outputHeight);
    // The frame collected since begin() (until submit() takes it).
    const PaintedFrame& frame() const { return frame_; }
    // The frame submitted last.
    const PaintedFrame& submitted() const { return submitted_; }
    // Draws the frame collected since begin() and keeps it as submitted(); returns its counts.
    RenderStats submit();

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
    void addQuad(SDL_Texture* texture, std::uint64_t picture, const Matrix& global,
                 const Rect& local, const float uv[4], std::uint32_t rgb, float alpha);
    bool clippedAway() const { return !clips_.empty() && clips_.back().w <= 0; }
    // True when a quad with these corners (output pixels) can colour no pixel of the output
    // under the current clip.
    bool outOfSight(const SDL_FPoint (&corners)[4]) const;
    // True when the last batch can take a quad of this picture under the current clip.
    bool batchFits(SDL_Texture* texture, std::uint64_t picture) const;

    SDL_Renderer* renderer_;
    float scaleX_ = 1, scaleY_ = 1;
    Projection projection_;
    SDL_Rect output_{};
    PaintedFrame frame_, submitted_;
    std::vector<SDL_Rect> clips_; // output pixels; w <= 0 clips everything away
};

} // namespace platform
