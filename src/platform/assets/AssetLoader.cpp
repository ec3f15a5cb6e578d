/*
 * Turns queued embedded assets into textures, sounds and atlases over many short calls, then
 * answers lookups by name. Entries are gathered by enqueue, ordered by loadQueue and built in
 * advanceTime, which joins pictures and atlas parts into one name index before the final report.
 * phase_ gates the calls: queueing ends when loading starts, and lookups answer only at Done, so a
 * failed load serves nothing.
 */
#include "platform/assets/AssetLoader.h"

#include "platform/assets/DecodeCache.h"
#include "platform/assets/PrefixRange.h"

#include <pugixml.hpp>

#include <chrono>
#include <set>
#include <stdexcept>

namespace platform {

namespace {

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Only checks the descriptor: the parsed document is dropped, and the raw text is what bytes()
// serves later. Text that parses but has no top-level font element is refused too.
void checkFontXml(const EmbeddedAsset& asset) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(asset.bytes.data(), asset.bytes.size());
    if (!parsed || !doc.child("font"))
        throw AssetError("bitmap font " + quoted(asset.key) + ": malformed descriptor (" +
                         (parsed ? std::string("no <font> element") : parsed.description()) + ")");
}

} // namespace

void AssetLoader::enqueue(std::span<const EmbeddedAsset> assets) {
    if (phase_ != Phase::Queueing)
        throw std::logic_error("AssetLoader::enqueue after loadQueue");
    // The whole batch is checked before anything is added, so a refused batch leaves the queue as
    // it was. The set catches a repeat inside the batch, which entries_ does not hold yet.
    std::set<std::string_view> keys;
    for (const EmbeddedAsset& asset : assets)
        if (entries_.contains(asset.key) || !keys.insert(asset.key).second)
            throw AssetError("asset " + quoted(asset.key) + " is queued twice");
    for (const EmbeddedAsset& asset : assets) {
        queue_.push_back(asset);
        // The pointer stays valid because push_back on a deque does not move the elements already
        // there.
        entries_.emplace(std::string(asset.key), &queue_.back());
    }
}

void AssetLoader::loadQueue(std::function<void(double ratio)> onProgress) {
    if (phase_ != Phase::Queueing)
        throw std::logic_error("AssetLoader::loadQueue called twice");
    onProgress_ = std::move(onProgress);
    order_ = buildOrder();
    phase_ = Phase::Loading;
}

// Two passes keep the queue's order within each group: atlas A, picture P, atlas B becomes P, A,
// B. buildAtlas relies on its picture having been built already.
std::vector<const EmbeddedAsset*> AssetLoader::buildOrder() const {
    std::vector<const EmbeddedAsset*> order;
    for (const EmbeddedAsset& asset : queue_)
        if (asset.kind != AssetKind::AtlasXml)
            order.push_back(&asset);
    for (const EmbeddedAsset& asset : queue_)
        if (asset.kind == AssetKind::AtlasXml)
            order.push_back(&asset);
    return order;
}

void AssetLoader::advanceTime(double) {
    if (phase_ != Phase::Loading)
        return;
    const auto onProgress = onProgress_; // the callback may drop the last owner of this loader
    // Indexing waits for a call after the last build. reported_ makes an empty queue do the same:
    // its first call reports 0 / 1 = 0, its second 1.0.
    if (next_ == order_.size() && reported_) {
        index();
        phase_ = Phase::Done;
        if (onProgress)
            onProgress(1.0);
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::duration<double, std::milli>(sliceBudgetMs_);
    try {
        while (next_ < order_.size()) {
            build(*order_[next_++]);
            // Tested after a build, so even a budget of 0 lets one entry through per call.
            if (std::chrono::steady_clock::now() - start >= budget)
                break;
        }
    } catch (...) {
        phase_ = Phase::Failed;
        throw;
    }
    reported_ = true;
    // The extra 1 stands for the indexing call: with 3 entries, building the last one reports 3 /
    // 4 = 0.75.
    if (onProgress)
        onProgress(static_cast<double>(next_) / static_cast<double>(order_.size() + 1));
}

void AssetLoader::build(const EmbeddedAsset& asset) {
    const std::string key(asset.key);
    switch (asset.kind) {
    case AssetKind::Picture:
        pictures_.emplace(key, DecodeCache::picture(asset.bytes, key));
        break;
    case AssetKind::Sound:
        sounds_.emplace(key, DecodeCache::sound(asset.bytes, key));
        break;
    case AssetKind::AtlasXml:
        buildAtlas(asset);
        break;
    case AssetKind::BitmapFontXml:
        // Called for its check alone: the font's picture may come later in the order, but it must
        // be queued.
        pictureFor(asset);
        checkFontXml(asset);
        break;
    case AssetKind::TrueTypeFont:
        if (asset.bytes.empty())
            throw AssetError("font " + quoted(asset.key) + ": no data");
        break;
    case AssetKind::Data:
        break;
    }
}

const EmbeddedAsset& AssetLoader::pictureFor(const EmbeddedAsset& asset) const {
    auto it = entries_.find(asset.imageKey);
    if (it == entries_.end() || it->second->kind != AssetKind::Picture)
        throw AssetError("asset " + quoted(asset.key) + ": its picture " + quoted(asset.imageKey) +
                         " is not a queued picture");
    return *it->second;
}

void AssetLoader::buildAtlas(const EmbeddedAsset& asset) {
    const TexturePtr& picture = pictures_.at(std::string(pictureFor(asset).key));
    auto atlas = TextureAtlas::fromXml(picture, asset.bytes, asset.key);
    atlasOrder_.push_back(atlas);
    atlases_.emplace(std::string(asset.key), std::move(atlas));
}

void AssetLoader::index() {
    // Starting from the pictures gives a picture's key precedence over an equal atlas name.
    textures_ = pictures_;
    for (const auto& atlas : atlasOrder_)
        for (const std::string& name : atlas->names())
            textures_.emplace(name, atlas->texture(name)); // an earlier holder of a name wins
}

void AssetLoader::checkLoaded(std::string_view what, std::string_view key) const {
    if (phase_ != Phase::Done)
        throw AssetError("asset loader: " + std::string(what) + " " + quoted(key) +
                         " asked for before loading finished");
}

void AssetLoader::unknown(std::string_view what, std::string_view key) const {
    throw AssetError("asset loader: no " + std::string(what) + " " + quoted(key));
}

template <class T>
const T& AssetLoader::lookup(const ByKey<T>& map, std::string_view what,
                             std::string_view key) const {
    // Comes before the search, so a question asked too early is not reported as an unknown key.
    checkLoaded(what, key);
    auto it = map.find(key);
    if (it == map.end())
        unknown(what, key);
    return it->second;
}

TexturePtr AssetLoader::getTexture(std::string_view name) const {
    return lookup(textures_, "texture", name);
}

std::vector<std::string> AssetLoader::getTextureNames(std::string_view prefix) const {
    checkLoaded("texture names", prefix);
    std::vector<std::string> names;
    // The map is sorted by name, so names sharing a prefix are neighbours; no match gives an empty
    // list, not an error.
    for (auto [it, last] = prefixRange(textures_, prefix); it != last; ++it)
        names.push_back(it->first);
    return names;
}

std::vector<TexturePtr> AssetLoader::getTextures(std::string_view prefix) const {
    checkLoaded("textures", prefix);
    std::vector<TexturePtr> textures;
    for (auto [it, last] = prefixRange(textures_, prefix); it != last; ++it)
        textures.push_back(it->second);
    return textures;
}

std::shared_ptr<Sound> AssetLoader::getSound(std::string_view key) const {
    return lookup(sounds_, "sound", key);
}

std::shared_ptr<TextureAtlas> AssetLoader::getTextureAtlas(std::string_view key) const {
    return lookup(atlases_, "atlas", key);
}

std::span<const unsigned char> AssetLoader::bytes(std::string_view key) const {
    // entries_ is filled from enqueue on, yet lookup still refuses until loading is done.
    return lookup(entries_, "asset", key)->bytes;
}

} // namespace platform
