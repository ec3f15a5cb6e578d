# Tests of the 2D layer: every source below tests/platform, one executable.
file(GLOB_RECURSE PLATFORM_TEST_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/platform/*.cpp)
add_executable(platform_tests ${PLATFORM_TEST_SOURCES})
target_link_libraries(platform_tests PRIVATE platform GTest::gtest_main GTest::gmock)
tarvelin_precompile_test_headers(platform_tests)
gtest_discover_tests(platform_tests DISCOVERY_MODE PRE_TEST
                     PROPERTIES ENVIRONMENT
                     "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;SDL_RENDER_DRIVER=software")
