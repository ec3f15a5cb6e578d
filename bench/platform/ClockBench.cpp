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

void BM_TransitionLookup(benchmark::State& state) {
    double sum = 0;
    for (auto _ : state)
        sum += platform::Transitions::get("easeOutElastic")(0.5);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_TransitionLookup);

} // namespace
