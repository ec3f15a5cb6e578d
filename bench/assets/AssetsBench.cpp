#include "Assets.h"
#include "EmbeddedAssets.h"
#include "assetkit/Recipe.h"
#include "platform/assets/AssetLoader.h"

#include <benchmark/benchmark.h>

namespace {

// One game screen's load of the whole registry (the game does it twice at start-up).
void BM_LoadRegistry(benchmark::State& state) {
    for (auto _ : state) {
        auto loader = std::make_shared<platform::AssetLoader>();
        loader->enqueue(registryAssets());
        loader->loadQueue([](double) {});
        while (!loader->finished())
            loader->advanceTime(1.0 / 60);
        benchmark::DoNotOptimize(loader->getTexture("Startimg"));
    }
}
BENCHMARK(BM_LoadRegistry)->Unit(benchmark::kMillisecond);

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
