# Speed of the outcome engine: spins, plays and nudges per second.
file(GLOB_RECURSE ENGINE_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/engine/*.cpp)
add_executable(engine_bench ${ENGINE_BENCH_SOURCES})
target_link_libraries(engine_bench PRIVATE engine benchmark::benchmark)
