// Loading a set the size of the game's (48 pictures, 21 sounds, a 1024 x 1024 atlas of 200
// entries), once decoding it all and once with everything decoded already, the reel-list
// lookups by prefix, and a store flush. "max slice ms" is the longest advanceTime of a load: the
// time budget bounds slices of small entries, while one large picture is decoded in a single
// slice and sets the floor.

#include "platform/assets/AssetLoader.h"
#include "platform/assets/DecodeCache.h"
#include "platform/audio/Sound.h"
#include "platform/store/Store.h"

#include "support/Fixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::AssetKind;
using platform::AssetLoader;
using platform::EmbeddedAsset;

struct GameSizedSet {
    std::vector<std::unique_ptr<fixtures::Bytes>> bytes;
    std::vector<std::string> keys;
    std::vector<EmbeddedAsset> entries;

    std::span<const unsigned char> keep(fixtures::Bytes b) {
        bytes.push_back(std::make_unique<fixtures::Bytes>(std::move(b)));
        return *bytes.back();
    }
    void add(std::string key, AssetKind kind, fixtures::Bytes b, std::string_view image = {}) {
        keys.push_back(std::move(key));
        entries.push_back({"", kind, keep(std::move(b)), image});
    }

    GameSizedSet() {
        keys.reserve(100);
        for (int i = 0; i < 48; ++i)
            add("picture" + std::to_string(i), AssetKind::Picture, fixtures::pngBytes(200, 120));
        for (int i = 0; i < 21; ++i)
            add("sound" + std::to_string(i), AssetKind::Sound,
                fixtures::wavBytes(22050, 1, 22050 / 2));
        add("sheet", AssetKind::Picture, fixtures::pngBytes(1024, 1024));
        std::string xml = "<TextureAtlas imagePath=\"sheet.png\">";
        for (int i = 0; i < 200; ++i)
            xml += "<SubTexture name=\"" + std::string(i < 78 ? "icons" : "frame") +
                   (i < 10 ? "0" : "") + std::to_string(i) + "\" x=\"" +
                   std::to_string(64 * (i % 16)) + "\" y=\"" + std::to_string(64 * (i / 16)) +
                   "\" width=\"64\" height=\"64\"/>";
        add("sheetXml", AssetKind::AtlasXml, fixtures::bytesOf(xml + "</TextureAtlas>"), "sheet");
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i].key = keys[i];
    }
};

const GameSizedSet& gameSet() {
    static const GameSizedSet set;
    return set;
}

// The slices of the loads timed: the longest one and how many there were.
struct Slices {
    double maxMs = 0;
    int count = 0;
};

void loadGameSet(Slices& slices) {
    auto loader = std::make_shared<AssetLoader>();
    loader->enqueue(gameSet().entries);
    loader->loadQueue({});
    while (!loader->finished()) {
        const auto start = std::chrono::steady_clock::now();
        loader->advanceTime(1.0 / 60);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        slices.maxMs = std::max(slices.maxMs, took.count());
        ++slices.count;
    }
    benchmark::DoNotOptimize(loader->getTexture("icons00"));
}

void report(benchmark::State& state, const Slices& slices) {
    state.counters["max slice ms"] = slices.maxMs;
    state.counters["slices"] = benchmark::Counter(slices.count, benchmark::Counter::kAvgIterations);
}

// The first screen's load: nothing of the set decoded before it.
void BM_LoadGameSizedSet(benchmark::State& state) {
    gameSet(); // made before the timing
    Slices slices;
    for (auto _ : state) {
        state.PauseTiming();
        platform::DecodeCache::clear();
        state.ResumeTiming();
        loadGameSet(slices);
    }
    report(state, slices);
}
BENCHMARK(BM_LoadGameSizedSet)->Unit(benchmark::kMillisecond);

// The second screen's load: every picture and sound decoded already, taken from the cache.
void BM_LoadGameSizedSetDecoded(benchmark::State& state) {
    Slices warmUp;
    loadGameSet(warmUp);
    Slices slices;
    for (auto _ : state)
        loadGameSet(slices);
    report(state, slices);
}
BENCHMARK(BM_LoadGameSizedSetDecoded)->Unit(benchmark::kMillisecond);

void BM_ReelNamesByPrefix(benchmark::State& state) {
    auto loader = std::make_shared<AssetLoader>();
    loader->enqueue(gameSet().entries);
    loader->loadQueue({});
    while (!loader->finished())
        loader->advanceTime(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(loader->getTextures("icons"));
}
BENCHMARK(BM_ReelNamesByPrefix);

// A settled save as a frame meets it. "synced:0": the flush alone (the new file written and
// handed to the writer), 64 flushes 100 ms apart as play spaces them, each finding the writer as
// the one before left it (done, or on a loaded disk still in its pass); "slowest ms" is the
// longest of them, the most a frame has to absorb. "synced:1": the time until both copies are
// synced, which the writer spends off the frame. Wall time, timed by hand around the flush (and
// the wait for the writer).
void BM_StoreFlush(benchmark::State& state) {
    const bool untilSynced = state.range(0) != 0;
    fixtures::TempDir dir;
    fixtures::ScopedEnv env{"TARVELIN_STORE_DIR", dir.path().string()};
    platform::Store::closeAll();
    auto store = platform::Store::open("bench");
    std::int64_t credits = 0;
    for (const char* key : {"age", "credits", "bet", "bet1", "l", "highs"})
        store->set(key, 10000);
    std::chrono::duration<double> slowest{};
    for (auto _ : state) {
        if (untilSynced)
            store->waitUntilSynced();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        store->set("credits", ++credits);
        const auto from = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(store->flush());
        if (untilSynced)
            store->waitUntilSynced();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - from;
        slowest = std::max(slowest, took);
        state.SetIterationTime(took.count());
    }
    state.counters["slowest ms"] = slowest.count() * 1000;
    platform::Store::closeAll();
}
BENCHMARK(BM_StoreFlush)
    ->ArgName("synced")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(64)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
