#include "platform/assets/Texture.h"

#include <SDL_image.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <unordered_set>

namespace platform {

namespace {
// Every root picture alive, so that a renderer going away can take its GPU copies along. Never
// destroyed: pictures held by other static objects may outlive any static set.
std::unordered_set<void*>& liveRoots() {
    static auto* roots = new std::unordered_set<void*>;
    return *roots;
}

// `surface` as RGBA32 (freed when converted). Throws AssetError naming `name`.
SDL_Surface* toRgba(SDL_Surface* surface, const std::string& name) {
    if (!surface)
        throw AssetError("picture \"" + name + "\": no pixels (" + SDL_GetError() + ")");
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32)
        return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!converted)
        throw AssetError("picture \"" + name + "\": cannot convert (" + SDL_GetError() + ")");
    return converted;
}

// Decodes PNG (or any SDL_image format) bytes to RGBA32. Throws AssetError naming `name`.
SDL_Surface* decode(std::span<const unsigned char> bytes, const std::string& name) {
    if (bytes.empty())
        throw AssetError("picture \"" + name + "\": no data");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    if (!surface)
        throw AssetError("picture \"" + name + "\": cannot decode (" + IMG_GetError() + ")");
    return toRgba(surface, name);
}

// Width and height from a PNG's header, or nothing when the bytes do not start like a PNG.
std::optional<std::pair<int, int>> pngSize(std::span<const unsigned char> bytes) {
    static constexpr unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr unsigned char header[] = {'I', 'H', 'D', 'R'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), signature, sizeof signature) != 0 ||
        std::memcmp(bytes.data() + 12, header, sizeof header) != 0)
        return std::nullopt;
    const auto big = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) << 24 |
               static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
    };
    const std::uint32_t width = big(16), height = big(20);
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX)
        return std::nullopt;
    return std::pair{static_cast<int>(width), static_cast<int>(height)};
}
} // namespace

struct Texture::Root {
    std::string name; // for messages
    int width = 0, height = 0;
    // The embedded bytes the pixels come from; empty when the pixels are their only copy.
    std::span<const unsigned char> bytes;
    mutable SDL_Surface* surface = nullptr; // the pixels, RGBA32; null while let go
    mutable bool keepPixels = false;        // surface() was asked: they stay from then on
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

    // The pixels, decoded again from the bytes when they were let go. Throws AssetError.
    SDL_Surface* pixels() const {
        if (!surface) {
            SDL_Surface* decoded = decode(bytes, name);
            if (decoded->w != width || decoded->h != height) {
                SDL_FreeSurface(decoded);
                throw AssetError("picture \"" + name +
                                 "\": its pixels do not have its header's size");
            }
            surface = decoded;
        }
        return surface;
    }
    // Frees the pixels when they can be decoded again and nobody holds them.
    void letGoOfPixels() const {
        if (bytes.empty() || keepPixels)
            return;
        SDL_FreeSurface(surface);
        surface = nullptr;
#ifdef __GLIBC__
        // glibc keeps freed blocks inside its heap for later allocations, which never come
        // for pixels of this size: the pages go back to the system at once.
        malloc_trim(0);
#endif
    }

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

std::shared_ptr<Texture> Texture::fromRoot(std::shared_ptr<Root> root) {
    auto texture = std::shared_ptr<Texture>(new Texture());
    texture->name_ = root->name;
    texture->region_ = {0, 0, root->width, root->height};
    texture->root_ = std::move(root);
    return texture;
}

std::shared_ptr<Texture> Texture::fromSurface(SDL_Surface* surface, std::string name) {
    auto root = std::make_shared<Root>();
    root->surface = toRgba(surface, name);
    root->width = root->surface->w;
    root->height = root->surface->h;
    root->name = std::move(name);
    return fromRoot(std::move(root));
}

std::shared_ptr<Texture> Texture::fromImageBytes(std::span<const unsigned char> bytes,
                                                 std::string name) {
    SDL_Surface* surface = decode(bytes, name);
    return fromSurface(surface, std::move(name));
}

std::shared_ptr<Texture> Texture::fromEmbeddedBytes(std::span<const unsigned char> bytes,
                                                    std::string name, Decode when) {
    auto root = std::make_shared<Root>();
    root->bytes = bytes;
    if (when == Decode::Now) {
        root->surface = decode(bytes, name);
        root->width = root->surface->w;
        root->height = root->surface->h;
    } else if (const auto size = pngSize(bytes)) {
        std::tie(root->width, root->height) = *size;
    } else {
        throw AssetError(
            "picture \"" + name +
            "\": " + (bytes.empty() ? "no data" : "not a PNG (no header to take the size from)"));
    }
    root->name = std::move(name);
    return fromRoot(std::move(root));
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
    root_->keepPixels = true;
    return root_->pixels();
}
bool Texture::pixelsInMemory() const {
    return root_->surface != nullptr;
}
int Texture::rootWidth() const {
    return root_->width;
}
int Texture::rootHeight() const {
    return root_->height;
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
    SDL_Texture* gpu = nullptr;
    try {
        gpu = SDL_CreateTextureFromSurface(renderer, root_->pixels());
        if (!gpu)
            std::fprintf(stderr, "tarvelin: picture \"%s\" cannot be drawn (%s)\n",
                         root_->name.c_str(), SDL_GetError());
    } catch (const AssetError& e) {
        std::fprintf(stderr, "tarvelin: %s\n", e.what());
    }
    if (gpu) {
        SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_BLEND);
        root_->letGoOfPixels();
    }
    root_->gpu.emplace(renderer, gpu);
    return gpu;
}

} // namespace platform
