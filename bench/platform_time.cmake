# Speed of the time layer: one frame of the clock under a busy screen's timers and tweens.
file(GLOB_RECURSE PTIME_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/platform_time/*.cpp)
add_executable(platform_time_bench ${PTIME_BENCH_SOURCES})
target_link_libraries(platform_time_bench PRIVATE platform benchmark::benchmark_main)
