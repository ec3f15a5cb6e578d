/*
 * Finds assets by key in the compiled-in registry and keeps what it builds from them for the rest
 * of the run. A getter goes through cached, which returns the stored object or asks entry for the
 * checked registry row and hands that row to the getter's own builder. Textures, sounds and
 * atlases each have a map of their own, held as a function static. An atlas request nests a
 * picture request, so the atlas is built over the same texture object that getTexture returns.
 */
#include "assets/Assets.h"

#include "assets/EmbeddedAssets.h"
#include "platform/assets/DecodeCache.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

using platform::AssetError;
using platform::AssetKind;
using platform::EmbeddedAsset;

// The transparent std::less<> lets find take a string_view without building a std::string first.
template <class T> using Cache = std::map<std::string, T, std::less<>>;

const char* kindName(AssetKind kind) {
    switch (kind) {
    case AssetKind::Picture:
        return "a picture";
    case AssetKind::AtlasXml:
        return "an atlas descriptor";
    case AssetKind::Sound:
        return "a sound";
    case AssetKind::BitmapFontXml:
        return "a bitmap font descriptor";
    case AssetKind::TrueTypeFont:
        return "a TrueType font";
    case AssetKind::Data:
        return "data";
    }
    // Reached for a value that is none of the enumerators; without a default label the compiler
    // can still warn about an unhandled one.
    return "unknown";
}

// The registry entry `key` of kind `kind`; throws AssetError naming the key otherwise.
const EmbeddedAsset& entry(std::string_view key, AssetKind kind) {
    const auto table = registryAssets();
    auto found = std::find_if(table.begin(), table.end(),
                              [&](const EmbeddedAsset& a) { return a.key == key; });
    if (found == table.end())
        throw AssetError("Assets: no entry \"" + std::string(key) + "\" (" + kindName(kind) +
                         " was asked for)");
    // For example, getTexture("AtlasXmlGame1") finds its row but throws here, saying that the key
    // is an atlas descriptor, not a picture.
    if (found->kind != kind)
        throw AssetError("Assets: \"" + std::string(key) + "\" is " + kindName(found->kind) +
                         ", not " + kindName(kind));
    return *found;
}

// The cached object of `key`, made by `make` from its entry on first request.
template <class T, class Make>
T cached(Cache<T>& cache, std::string_view key, AssetKind kind, Make make) {
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    // If entry or make throws, nothing has been stored, so the next request of the key tries
    // again.
    T made = make(entry(key, kind));
    cache.emplace(std::string(key), made);
    return made;
}

std::shared_ptr<platform::TextureAtlas> atlas(std::string_view pictureKey,
                                              std::string_view xmlKey) {
    static Cache<std::shared_ptr<platform::TextureAtlas>> atlases;
    // The descriptor's key alone identifies the atlas in the map; pictureKey is used just when the
    // atlas is built.
    return cached(atlases, xmlKey, AssetKind::AtlasXml, [&](const EmbeddedAsset& xml) {
        return platform::TextureAtlas::fromXml(Assets::getTexture(pictureKey), xml.bytes, xml.key);
    });
}

} // namespace

platform::TexturePtr Assets::getTexture(std::string_view key) {
    static Cache<platform::TexturePtr> textures;
    return cached(textures, key, AssetKind::Picture, [](const EmbeddedAsset& e) {
        return platform::DecodeCache::picture(e.bytes, std::string(e.key));
    });
}

platform::SoundPtr Assets::getSound(std::string_view key) {
    static Cache<platform::SoundPtr> sounds;
    return cached(sounds, key, AssetKind::Sound, [](const EmbeddedAsset& e) {
        return platform::DecodeCache::sound(e.bytes, std::string(e.key));
    });
}

std::shared_ptr<platform::TextureAtlas> Assets::getAtlos() {
    return atlas("AtlasTextureGame1", "AtlasXmlGame1");
}

std::shared_ptr<platform::TextureAtlas> Assets::getAtloso() {
    return atlas("AtlasTextureGame2", "AtlasXmlGame2");
}

std::span<const platform::EmbeddedAsset> Assets::all() {
    return registryAssets();
}
