#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/time/Clock.h"
#include "platform/time/Timer.h"
#include "platform/time/Transitions.h"
#include "platform/time/Tween.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using platform::Clock;

// One 60 Hz frame with `timers` running 1 ms timers (many ticks per frame, as in a win-line show)
// and `tweens` tweens that repeat without end.
void BM_ClockFrame(benchmark::State& state) {
    const int timers = int(state.range(0));
    const int tweens = int(state.range(1));
    Clock& clock = Clock::main();
    clock.reset();
    std::vector<double> values(std::size_t(tweens), 0.0);
    long ticks = 0;
    for (int i = 0; i < timers; ++i) {
        auto timer = platform::Timer::create(1, 0);
        timer->addEventListener(platform::events::TIMER, [&ticks](platform::Event&) { ++ticks; });
        timer->start();
    }
    for (int i = 0; i < tweens; ++i) {
        double* v = &values[std::size_t(i)];
        auto tween = clock.juggler().tween([v] { return *v; }, [v](double x) { *v = x; }, 100, 1.0,
                                           "easeOutBack");
        tween->setRepeatCount(0);
    }
    for (auto _ : state)
        clock.advance(Clock::DEFAULT_FRAME_MS);
    benchmark::DoNotOptimize(ticks);
    state.counters["ticks/frame"] = benchmark::Counter(double(ticks) / double(state.iterations()));
    clock.reset();
}
BENCHMARK(BM_ClockFrame)->Args({0, 100})->Args({4, 100})->Args({30, 200});

// The clock's share of one rest of the app loop: a second of a stage with `objects` pictures in
// `objects / 10` containers, where nothing listens for frames and the one scheduled call is far
// off.
void BM_ClockRest(benchmark::State& state) {
    const int objects = int(state.range(0));
    Clock& clock = Clock::main();
    clock.reset();
    auto stage = std::make_shared<platform::Stage>(1366, 930);
    for (int i = 0; i < objects / 10; ++i) {
        auto box = std::make_shared<platform::Sprite>();
        for (int j = 0; j < 10; ++j)
            box->addChild(std::make_shared<platform::Quad>(10, 10));
        stage->addChild(box);
    }
    stage->attachToClock(clock);
    clock.juggler().delayCall([] {}, 1e9);
    for (auto _ : state)
        clock.advance(1000);
    clock.reset();
}
BENCHMARK(BM_ClockRest)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TransitionLookup(benchmark::State& state) {
    double sum = 0;
    for (auto _ : state)
        sum += platform::Transitions::get("easeOutElastic")(0.5);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_TransitionLookup);

} // namespace
