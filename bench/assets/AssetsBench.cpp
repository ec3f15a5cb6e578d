#include "Game.h"
#include "assetkit/Recipe.h"
#include "assets/Assets.h"
#include "assets/EmbeddedAssets.h"
#include "platform/assets/AssetLoader.h"
#include "platform/assets/DecodeCache.h"
#include "platform/display/Stage.h"
#include "platform/time/Clock.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The game's start-up from an empty process: the screen manager joins the stage, every screen
// takes what it needs from the registry's getters and both game screens load the whole set
// through their loaders. Measures until both loads have reported 1. The virtual clock runs
// without waiting, so the figure is the work alone (decoding is nearly all of it). Only the
// first iteration starts from nothing, so the benchmark makes exactly one; run it in a process
// of its own (--benchmark_filter=BM_StartUp) for a cold figure.
void BM_StartUp(benchmark::State& state) {
    std::string store = (std::filesystem::temp_directory_path() / "tarvelin-bench-XXXXXX").string();
    if (!mkdtemp(store.data())) {
        state.SkipWithError("no temporary store folder");
        return;
    }
    setenv("TARVELIN_STORE_DIR", store.c_str(), 1);
    platform::Clock& clock = platform::Clock::main();
    for (auto _ : state) {
        clock.reset();
        auto stage = std::make_shared<platform::Stage>(1366, 930);
        stage->attachToClock(clock);
        auto game = std::make_shared<Game>();
        stage->addChild(game);
        while (!game->screenWelcome->assets->finished() || !game->screenInGame->assets->finished())
            clock.advance(clock.frameMs());
        state.PauseTiming();
        clock.reset();
        game.reset();
        stage.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove_all(store);
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(1);

// One game screen's load of the whole registry.
void loadRegistry() {
    auto loader = std::make_shared<platform::AssetLoader>();
    loader->enqueue(registryAssets());
    loader->loadQueue([](double) {});
    while (!loader->finished())
        loader->advanceTime(1.0 / 60);
    benchmark::DoNotOptimize(loader->getTexture("Startimg"));
}

// The load that decodes: nothing of the set decoded before it.
void BM_LoadRegistry(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        platform::DecodeCache::clear();
        state.ResumeTiming();
        loadRegistry();
    }
}
BENCHMARK(BM_LoadRegistry)->Unit(benchmark::kMillisecond);

// The second game screen's load: everything decoded already.
void BM_LoadRegistryDecoded(benchmark::State& state) {
    loadRegistry();
    for (auto _ : state)
        loadRegistry();
}
BENCHMARK(BM_LoadRegistryDecoded)->Unit(benchmark::kMillisecond);

// A getter request for a key already built (the help panel asks for "emp" sixteen times).
void BM_CachedTexture(benchmark::State& state) {
    Assets::getTexture("emp");
    for (auto _ : state)
        benchmark::DoNotOptimize(Assets::getTexture("emp"));
}
BENCHMARK(BM_CachedTexture);

// The build step that makes the bonus tune, the longest sound.
void BM_SynthesizeBonusTune(benchmark::State& state) {
    const auto score = assetkit::synth::readRecipe(TARVELIN_ASSETS_DIR "/sounds/Vosk.sound");
    for (auto _ : state)
        benchmark::DoNotOptimize(assetkit::synth::render(score));
}
BENCHMARK(BM_SynthesizeBonusTune)->Unit(benchmark::kMillisecond);

} // namespace
