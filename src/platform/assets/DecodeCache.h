#pragma once
// Pictures and sounds decoded once per process. Entries are found by the address and length of
// the embedded bytes they come from (bytes that live for the run), so every asset loader and the
// game's registry share one decoded copy of each embedded picture and sound, whatever key they
// know it by. Every request returns an object of its own, named as the caller asks, over the
// shared pixels or samples.

#include "platform/assets/Texture.h"
#include "platform/audio/Sound.h"

#include <cstddef>
#include <span>
#include <string>

namespace platform {

class DecodeCache {
public:
    DecodeCache() = delete;

    // A texture named `name` over the picture of these bytes, decoded on the first request for
    // them. Throws AssetError naming `name` when they do not decode; nothing is kept then.
    static TexturePtr picture(std::span<const unsigned char> bytes, std::string name);
    // A sound with key `key` over the samples of these bytes, decoded on the first request for
    // them. Throws AssetError naming `key` when they do not decode; nothing is kept then.
    static SoundPtr sound(std::span<const unsigned char> bytes, std::string key);

    // Pictures first asked for from now on are decoded when their pixels are first needed (a
    // draw), their size read from their header at once; for headless runs that draw little.
    static void setDecodePicturesOnFirstUse(bool onFirstUse);
    // Forgets every entry: the next request decodes again. Objects already handed out keep
    // their pixels and samples.
    static void clear();
    // Number of entries (pictures and sounds).
    static std::size_t size();
};

} // namespace platform
