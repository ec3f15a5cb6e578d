# Frame-rate benchmark of the 2D layer: a full stage rendered through a hidden accelerated window.
file(GLOB PLATFORM_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/platform/*.cpp)
if(PLATFORM_BENCH_SOURCES)
    add_executable(platform_bench ${PLATFORM_BENCH_SOURCES})
    target_link_libraries(platform_bench PRIVATE platform benchmark::benchmark)
endif()
