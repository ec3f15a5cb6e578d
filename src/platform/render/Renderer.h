#pragma once
// Draws a stage through an SDL_Renderer: the logical stage is stretched to the output in both
// directions (no bars, the aspect ratio not kept), in few batched draw calls.

#include "platform/display/Stage.h"
#include "platform/render/Painter.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Renderer {
public:
    // Wraps an SDL renderer drawing an output of the given size in pixels. With `owned` the
    // renderer is destroyed with this object.
    Renderer(SDL_Renderer* renderer, int outputWidth, int outputHeight, bool owned = false);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A renderer drawing into a memory surface of this size: no window and no display needed.
    // Null (with a message on stderr) when SDL cannot make one.
    static std::unique_ptr<Renderer> createSoftware(int width, int height);

    // Clears the output to the stage colour and draws the whole display list.
    void render(Stage& stage);
    // Collects the stage's frame and draws it as render() does only when it differs from the
    // frame drawn last (or after invalidate()); true when it drew. An unchanged frame touches no
    // pixel, so the caller presents only frames that were drawn.
    bool renderIfChanged(Stage& stage);
    // The next renderIfChanged() draws, changed or not: the output's pixels were lost.
    void invalidate() { drawn_.reset(); }
    // The output size in pixels (after a window resize).
    void setViewport(int width, int height);
    int outputWidth() const { return width_; }
    int outputHeight() const { return height_; }
    // Draw calls and quads of the last frame.
    RenderStats stats() const { return stats_; }
    SDL_Renderer* sdl() const { return renderer_; }

    // Software renderers only: draws the stage and returns the surface drawn on (owned here),
    // or null for a renderer that has none.
    SDL_Surface* renderToSurface(Stage& stage);
    // Software renderers only: draws the stage and writes it as a PNG; false on failure.
    bool savePng(Stage& stage, const std::string& path);

private:
    // What the output showed after the last draw, besides the painted frame.
    struct Drawn {
        std::uint32_t color;
        int width, height;
        bool operator==(const Drawn&) const = default;
    };
    void collect(Stage& stage);
    void draw(std::uint32_t color);

    SDL_Renderer* renderer_;
    SDL_Surface* surface_ = nullptr; // software target, owned
    bool owned_;
    int width_, height_;
    Painter painter_;
    RenderStats stats_;
    std::optional<Drawn> drawn_;
};

} // namespace platform
