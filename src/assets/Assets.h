#pragma once
// The asset registry: every embedded picture, atlas and sound of the game under its key. The
// getters build an entry on its first request and return the same object for every later
// request of that key; the game screens' own loaders take the whole set through all(). Getters
// and loaders build objects of their own over pixels and samples decoded once per process.

#include "platform/assets/EmbeddedAsset.h"
#include "platform/assets/Texture.h"
#include "platform/assets/TextureAtlas.h"
#include "platform/audio/Sound.h"

#include <memory>
#include <span>
#include <string_view>

class Assets {
public:
    Assets() = delete;

    // The texture of the picture entry `key`, built on first request and kept. Throws
    // platform::AssetError naming the key when it is unknown or not a picture.
    static platform::TexturePtr getTexture(std::string_view key);
    // The sound of the sound entry `key`, made on first request and kept. Throws
    // platform::AssetError naming the key when it is unknown or not a sound.
    static platform::SoundPtr getSound(std::string_view key);
    // Atlas 1, from "AtlasTextureGame1" (taken through getTexture) and "AtlasXmlGame1"; built on
    // the first call and kept.
    static std::shared_ptr<platform::TextureAtlas> getAtlos();
    // Atlas 2, from "AtlasTextureGame2" and "AtlasXmlGame2", the same way.
    static std::shared_ptr<platform::TextureAtlas> getAtloso();
    // Every entry of the registry, in its order, for an asset loader.
    static std::span<const platform::EmbeddedAsset> all();
};
