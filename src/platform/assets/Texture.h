#pragma once
// A picture the display list can draw: decoded pixels (an RGBA SDL_Surface shared by every
// sub-texture of one picture) plus the region of it that this texture shows and, for a trimmed
// atlas entry, the untrimmed frame around it. The GPU copy is made on first draw.
//
// A picture made from embedded bytes (which live for the run) keeps no pixels in memory once a
// GPU copy of it exists: it decodes them again from its bytes if they are ever needed again (a
// GPU copy for another renderer, after the first one went away, or a call of surface()).

#include "platform/assets/AssetError.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

// Integer rectangle in pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

class Texture {
public:
    // Takes ownership of the surface (converted to RGBA32 if needed). Throws AssetError.
    static std::shared_ptr<Texture> fromSurface(SDL_Surface* surface, std::string name);
    // Decodes PNG (or any SDL_image format) bytes. Throws AssetError naming `name`.
    static std::shared_ptr<Texture> fromImageBytes(std::span<const unsigned char> bytes,
                                                   std::string name);
    enum class Decode {
        Now,        // decode at once: a picture that does not decode throws here
        OnFirstUse, // PNG only: the size from its header now, the pixels when first needed
    };
    // A picture of embedded bytes, which must live for the run: its pixels can be let go and
    // decoded again. Throws AssetError naming `name` when the bytes do not decode (Now) or carry
    // no PNG header (OnFirstUse; a fault found later is reported on stderr and not drawn).
    static std::shared_ptr<Texture> fromEmbeddedBytes(std::span<const unsigned char> bytes,
                                                      std::string name,
                                                      Decode decode = Decode::Now);
    // A plain picture of one colour (0xAARRGGBB), for tests and placeholders.
    static std::shared_ptr<Texture> solid(int width, int height, std::uint32_t argb,
                                          std::string name = "solid");
    // A part of `parent`. `region` is relative to the parent's region. `frame`, when given, is the
    // untrimmed rectangle relative to the region (x and y zero or negative, as atlas descriptors
    // give it): the texture then reports the frame's size and draws the region offset inside it.
    static std::shared_ptr<Texture> subTexture(const std::shared_ptr<Texture>& parent,
                                               PixelRect region,
                                               std::optional<PixelRect> frame = std::nullopt,
                                               std::string name = {});

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& name() const { return name_; }
    // Display size: the frame's when trimmed, else the region's.
    int width() const { return frame_ ? frame_->width : region_.width; }
    int height() const { return frame_ ? frame_->height : region_.height; }
    // Where the pixels lie in the root picture.
    const PixelRect& region() const { return region_; }
    // Untrimmed frame relative to the region, if any.
    const std::optional<PixelRect>& frame() const { return frame_; }
    // Offset of the drawn pixels inside the display box (0, 0 when untrimmed).
    int drawOffsetX() const { return frame_ ? -frame_->x : 0; }
    int drawOffsetY() const { return frame_ ? -frame_->y : 0; }

    // The root picture's pixels (RGBA32), shared by all sub-textures, decoded again if they
    // were let go; from then on they stay in memory. Throws AssetError when they do not decode.
    SDL_Surface* surface() const;
    // Whether the root picture's pixels are in memory now (else only its GPU copies or its
    // bytes hold it).
    bool pixelsInMemory() const;
    // Size of the root picture, for texture coordinates.
    int rootWidth() const;
    int rootHeight() const;
    // The GPU copy of the root picture for this renderer, created on first call; null (with a
    // line on stderr) when it cannot be made.
    SDL_Texture* gpuTexture(SDL_Renderer* renderer) const;
    // Identity of the root picture: sub-textures of one picture share it (draw batching key).
    const void* rootId() const;
    // A number that no other root picture of this process has, unlike an address that a later
    // picture may reuse: it tells a frame showing a new picture from one showing the old.
    std::uint64_t rootSerial() const;
    // Destroys every GPU copy made for `renderer`; call it before destroying the renderer, which
    // would otherwise leave the copies dangling.
    static void releaseRenderer(SDL_Renderer* renderer);

private:
    struct Root;
    Texture() = default;
    // A texture showing the whole of `root`, named as the root is.
    static std::shared_ptr<Texture> fromRoot(std::shared_ptr<Root> root);
    std::shared_ptr<Root> root_;
    std::string name_;
    PixelRect region_;
    std::optional<PixelRect> frame_;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace platform
