# Speed of the platform's services: loading an asset set, name lookups by prefix, store flushes.
file(GLOB_RECURSE PSERV_BENCH_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/platform_services/*.cpp)
add_executable(platform_services_bench ${PSERV_BENCH_SOURCES})
target_include_directories(platform_services_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests/platform)
target_link_libraries(platform_services_bench PRIVATE platform benchmark::benchmark_main)
