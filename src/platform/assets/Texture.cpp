#include "platform/assets/Texture.h"

#include <SDL_image.h>

#include <unordered_set>

namespace platform {

namespace {
// Every root picture alive, so that a renderer going away can take its GPU copies along. Never
// destroyed: pictures held by other static objects may outlive any static set.
std::unordered_set<void*>& liveRoots() {
    static auto* roots = new std::unordered_set<void*>;
    return *roots;
}
} // namespace

struct Texture::Root {
    SDL_Surface* surface = nullptr;
    std::uint64_t serial = nextSerial();
    mutable std::unordered_map<SDL_Renderer*, SDL_Texture*> gpu;
    Root() { liveRoots().insert(this); }
    ~Root() {
        liveRoots().erase(this);
        for (auto& [renderer, texture] : gpu)
            SDL_DestroyTexture(texture);
        SDL_FreeSurface(surface);
    }
    Root(const Root&) = delete;
    Root& operator=(const Root&) = delete;

private:
    static std::uint64_t nextSerial() {
        static std::uint64_t last = 0;
        return ++last;
    }
};

void Texture::releaseRenderer(SDL_Renderer* renderer) {
    for (void* entry : liveRoots()) {
        Root* root = static_cast<Root*>(entry);
        auto it = root->gpu.find(renderer);
        if (it == root->gpu.end())
            continue;
        if (it->second)
            SDL_DestroyTexture(it->second);
        root->gpu.erase(it);
    }
}

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::fromSurface(SDL_Surface* surface, std::string name) {
    if (!surface)
        throw AssetError("picture \"" + name + "\": no pixels (" + SDL_GetError() + ")");
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!converted)
            throw AssetError("picture \"" + name + "\": cannot convert (" + SDL_GetError() + ")");
        surface = converted;
    }
    auto texture = std::shared_ptr<Texture>(new Texture());
    texture->root_ = std::make_shared<Root>();
    texture->root_->surface = surface;
    texture->name_ = std::move(name);
    texture->region_ = {0, 0, surface->w, surface->h};
    return texture;
}

std::shared_ptr<Texture> Texture::fromImageBytes(std::span<const unsigned char> bytes,
                                                 std::string name) {
    if (bytes.empty())
        throw AssetError("picture \"" + name + "\": no data");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    if (!surface)
        throw AssetError("picture \"" + name + "\": cannot decode (" + IMG_GetError() + ")");
    return fromSurface(surface, std::move(name));
}

std::shared_ptr<Texture> Texture::solid(int width, int height, std::uint32_t argb,
                                        std::string name) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        const Uint32 pixel = SDL_MapRGBA(surface->format, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF,
                                         argb & 0xFF, (argb >> 24) & 0xFF);
        SDL_FillRect(surface, nullptr, pixel);
    }
    return fromSurface(surface, std::move(name));
}

std::shared_ptr<Texture> Texture::subTexture(const std::shared_ptr<Texture>& parent,
                                             PixelRect region, std::optional<PixelRect> frame,
                                             std::string name) {
    auto texture = std::shared_ptr<Texture>(new Texture());
    texture->root_ = parent->root_;
    texture->name_ = name.empty() ? parent->name_ : std::move(name);
    texture->region_ = {parent->region_.x + region.x, parent->region_.y + region.y, region.width,
                        region.height};
    texture->frame_ = frame;
    return texture;
}

SDL_Surface* Texture::surface() const {
    return root_->surface;
}
int Texture::rootWidth() const {
    return root_->surface->w;
}
int Texture::rootHeight() const {
    return root_->surface->h;
}
const void* Texture::rootId() const {
    return root_.get();
}
std::uint64_t Texture::rootSerial() const {
    return root_->serial;
}

SDL_Texture* Texture::gpuTexture(SDL_Renderer* renderer) const {
    auto it = root_->gpu.find(renderer);
    if (it != root_->gpu.end())
        return it->second;
    SDL_Texture* gpu = SDL_CreateTextureFromSurface(renderer, root_->surface);
    if (gpu)
        SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_BLEND);
    root_->gpu.emplace(renderer, gpu);
    return gpu;
}

} // namespace platform
