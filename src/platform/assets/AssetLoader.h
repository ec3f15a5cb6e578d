#pragma once
// Loads a set of embedded assets a slice at a time, from the frame scheduler:
//
//     auto loader = std::make_shared<AssetLoader>();
//     loader->enqueue(entries);
//     loader->loadQueue([](double ratio) { ... });
//     Clock::main().juggler().add(loader);
//
// Each advanceTime builds a few entries (pictures to textures, sounds to Sounds, descriptors and
// their pictures to atlases) within a small time budget and then reports the fraction done. The
// report of 1.0 comes once, last, in a call of its own; only then do the lookups serve, so no
// caller ever sees a half-built set. Every loader builds its own objects, but pictures and sounds
// are decoded once per process (DecodeCache): a loader that finds an entry already decoded by
// another loader or by the registry takes the shared pixels or samples.

#include "platform/assets/EmbeddedAsset.h"
#include "platform/assets/Texture.h"
#include "platform/assets/TextureAtlas.h"
#include "platform/audio/Sound.h"
#include "platform/time/Animatable.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AssetLoader : public Animatable {
public:
    AssetLoader() = default;
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;

    // Adds entries to the queue (the bytes are not copied: embedded assets live for the run).
    // Throws AssetError, adding nothing, when a key is queued twice; std::logic_error once
    // loading has started.
    void enqueue(std::span<const EmbeddedAsset> assets);
    // Starts loading; the work and every progress report happen in later advanceTime calls.
    // Throws std::logic_error when called twice.
    void loadQueue(std::function<void(double ratio)> onProgress);

    // Builds the next slice and reports progress. Throws AssetError naming the key of a missing
    // or malformed asset; the loader then stops, finished() turns true and nothing is served.
    void advanceTime(double seconds) override;
    // True after the report of 1.0 (or after a failed load).
    bool finished() const override { return phase_ == Phase::Done || phase_ == Phase::Failed; }
    // True after a failed load.
    bool failed() const { return phase_ == Phase::Failed; }
    // How much work one advanceTime may do, in milliseconds; it always builds at least one
    // entry. 0 builds exactly one entry per call.
    void setSliceBudgetMs(double ms) { sliceBudgetMs_ = ms; }

    // After loading. Each lookup of an unknown key throws AssetError naming the key and the kind
    // asked for.
    // A stand-alone picture by key, or else a sub-texture of any atlas by its name (atlases in
    // queue order).
    TexturePtr getTexture(std::string_view name) const;
    // Every texture name (picture keys and sub-texture names) beginning with prefix, once each,
    // in byte order.
    std::vector<std::string> getTextureNames(std::string_view prefix) const;
    // The textures of getTextureNames(prefix), in that order.
    std::vector<TexturePtr> getTextures(std::string_view prefix) const;
    std::shared_ptr<Sound> getSound(std::string_view key) const;
    // The atlas built from the descriptor entry of that key.
    std::shared_ptr<TextureAtlas> getTextureAtlas(std::string_view key) const;
    // The raw bytes of any queued entry (bitmap font descriptors, fonts, data).
    std::span<const unsigned char> bytes(std::string_view key) const;

private:
    enum class Phase { Queueing, Loading, Done, Failed };
    template <class T> using ByKey = std::map<std::string, T, std::less<>>;

    // Entries in the order they are built: every picture before the descriptors that need it.
    std::vector<const EmbeddedAsset*> buildOrder() const;
    void build(const EmbeddedAsset& asset);
    void buildAtlas(const EmbeddedAsset& asset);
    const EmbeddedAsset& pictureFor(const EmbeddedAsset& asset) const;
    // Joins pictures and atlases into one index by texture name; the last step of a load.
    void index();
    // Throws unless loading has finished.
    void checkLoaded(std::string_view what, std::string_view key) const;
    [[noreturn]] void unknown(std::string_view what, std::string_view key) const;
    // The entry of `key` in `map` once loading has finished; else AssetError.
    template <class T>
    const T& lookup(const ByKey<T>& map, std::string_view what, std::string_view key) const;

    Phase phase_ = Phase::Queueing;
    std::deque<EmbeddedAsset> queue_; // stable addresses for entries_ and order_
    std::function<void(double)> onProgress_;
    std::vector<const EmbeddedAsset*> order_;
    std::size_t next_ = 0;
    bool reported_ = false; // a report below 1 has been made
    double sliceBudgetMs_ = 4.0;

    ByKey<const EmbeddedAsset*> entries_;
    ByKey<TexturePtr> pictures_;
    ByKey<std::shared_ptr<Sound>> sounds_;
    ByKey<std::shared_ptr<TextureAtlas>> atlases_;
    std::vector<std::shared_ptr<TextureAtlas>> atlasOrder_;
    ByKey<TexturePtr> textures_; // every texture name, after index()
};

} // namespace platform
