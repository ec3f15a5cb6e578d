/*
 * Draws a stage in two steps: collect() fills the painter without touching a pixel, and draw()
 * clears the output and submits what was collected. Between the two, renderIfChanged() can stop
 * when nothing differs. draw() updates both drawn_ and the painter's submitted frame, so together
 * they describe what the output last showed.
 */
#include "platform/render/Renderer.h"

#include <SDL_image.h>

#include <cstdio>

namespace platform {

Renderer::Renderer(SDL_Renderer* renderer, int outputWidth, int outputHeight, bool owned)
    : renderer_(renderer), owned_(owned), width_(outputWidth), height_(outputHeight),
      painter_(renderer) {}

Renderer::~Renderer() {
    if (owned_ && renderer_) {
        Texture::releaseRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
    }
    // Freed after the renderer, which draws into this surface until it is destroyed.
    if (surface_)
        SDL_FreeSurface(surface_);
}

std::unique_ptr<Renderer> Renderer::createSoftware(int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        std::fprintf(stderr, "tarvelinapp: cannot create a software renderer: %s\n",
                     SDL_GetError());
        // Reached with a null surface as well, which SDL_FreeSurface accepts.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    auto renderer = std::make_unique<Renderer>(sdl, width, height, true);
    renderer->surface_ = surface;
    return renderer;
}

void Renderer::render(Stage& stage) {
    collect(stage);
    draw(stage.color());
}

bool Renderer::renderIfChanged(Stage& stage) {
    collect(stage);
    // An empty drawn_ equals no value, so the first call and the one after invalidate() draw.
    // Colour and output size are compared here because the painted frame holds neither.
    if (drawn_ == Drawn{stage.color(), width_, height_} &&
        painter_.frame().drawsTheSameAs(painter_.submitted()))
        return false;
    draw(stage.color());
    return true;
}

void Renderer::collect(Stage& stage) {
    const float sx = static_cast<float>(width_) / static_cast<float>(stage.stageWidth());
    const float sy = static_cast<float>(height_) / static_cast<float>(stage.stageHeight());
    painter_.begin(sx, sy, stage.projection(), width_, height_);
    stage.drawTree(painter_, Matrix{}, 1.0f);
}

void Renderer::draw(std::uint32_t c) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, 0xFF);
    SDL_RenderClear(renderer_);
    stats_ = painter_.submit();
    drawn_ = Drawn{c, width_, height_};
}

void Renderer::setViewport(int width, int height) {
    // A size of zero or less is ignored and the last usable one stays.
    if (width > 0 && height > 0) {
        width_ = width;
        height_ = height;
    }
}

SDL_Surface* Renderer::renderToSurface(Stage& stage) {
    if (!surface_)
        return nullptr;
    render(stage);
    // SDL may queue its draw commands; the flush carries them out before the caller reads the
    // surface's pixels.
    SDL_RenderFlush(renderer_);
    return surface_;
}

bool Renderer::savePng(Stage& stage, const std::string& path) {
    SDL_Surface* surface = renderToSurface(stage);
    if (!surface)
        return false;
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        std::fprintf(stderr, "tarvelinapp: cannot write %s: %s\n", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

} // namespace platform
