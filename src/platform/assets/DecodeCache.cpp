/*
 * Decodes each embedded picture or sound on first request and keeps the result for the process, so
 * later requests share it. Both lookups search a map by where the bytes lie, decode on a miss,
 * then hand out an object bearing the caller's own name or key.
 */
#include "platform/assets/DecodeCache.h"

#include <map>
#include <utility>

namespace platform {

namespace {

using Source = std::pair<const unsigned char*, std::size_t>;

// Identity is address and length, not content: equal data at two addresses is decoded twice.
Source sourceOf(std::span<const unsigned char> bytes) {
    return {bytes.data(), bytes.size()};
}

// Never destroyed: the objects are shared with other static holders that may outlive any
// static map, and freeing them at exit would only cost time.
struct Entries {
    std::map<Source, TexturePtr> pictures;
    std::map<Source, SoundPtr> sounds;
    Texture::Decode decode = Texture::Decode::Now;
};

Entries& entries() {
    static auto* cache = new Entries;
    return *cache;
}

} // namespace

TexturePtr DecodeCache::picture(std::span<const unsigned char> bytes, std::string name) {
    auto& pictures = entries().pictures;
    auto found = pictures.find(sourceOf(bytes));
    if (found == pictures.end()) {
        auto decoded = Texture::fromEmbeddedBytes(bytes, name, entries().decode);
        found = pictures.emplace(sourceOf(bytes), std::move(decoded)).first;
    }
    const TexturePtr& shared = found->second;
    // The cached texture was made with the first caller's name, so each caller gets a full-size
    // sub-texture under its own.
    return Texture::subTexture(shared, {0, 0, shared->width(), shared->height()}, std::nullopt,
                               std::move(name));
}

SoundPtr DecodeCache::sound(std::span<const unsigned char> bytes, std::string key) {
    auto& sounds = entries().sounds;
    auto found = sounds.find(sourceOf(bytes));
    if (found == sounds.end())
        found = sounds.emplace(sourceOf(bytes), Sound::fromBytes(bytes, key)).first;
    return found->second->withKey(std::move(key));
}

void DecodeCache::setDecodePicturesOnFirstUse(bool onFirstUse) {
    // Affects only pictures decoded afterwards; cached ones stay as they are.
    entries().decode = onFirstUse ? Texture::Decode::OnFirstUse : Texture::Decode::Now;
}

void DecodeCache::clear() {
    entries().pictures.clear();
    entries().sounds.clear();
}

std::size_t DecodeCache::size() {
    return entries().pictures.size() + entries().sounds.size();
}

} // namespace platform
