// The main of the benchmarks that draw: SDL's offscreen video driver (OpenGL on llvmpipe, no
// display needed) unless the caller chooses another, and llvmpipe on four threads.
#include <benchmark/benchmark.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0); // the caller's choice wins
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "4", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
