# Speed of the embedded asset set: the game's start-up loads, a game screen's whole load, the
# registry's cached lookups and the synthesis of the longest sound (a build step).
file(GLOB ASSETS_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/assets/*.cpp)
add_executable(assets_bench ${ASSETS_BENCH_SOURCES})
target_link_libraries(assets_bench PRIVATE game assetkit benchmark::benchmark_main)
target_compile_definitions(assets_bench PRIVATE
                           TARVELIN_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
