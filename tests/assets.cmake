# Tests of the embedded asset set, the registry `Assets` and the build-time asset steps. The
# assetkit sources are compiled in here again so that the sanitizers of the debug build check
# them too (the tools themselves run without).
file(GLOB _assets_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/assets/*.cpp)
file(GLOB _assetkit_checked_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/assetkit/*.cpp)
add_executable(assets_tests ${_assets_test_sources} ${_assetkit_checked_sources})
target_include_directories(assets_tests PRIVATE ${PROJECT_SOURCE_DIR}/tools)
target_link_libraries(assets_tests PRIVATE game_assets engine GTest::gtest_main GTest::gmock
                                           ${TARVELIN_STB_LIBRARY} PkgConfig::TARVELIN_VORBIS)
tarvelin_precompile_test_headers(assets_tests)
gtest_discover_tests(assets_tests DISCOVERY_MODE PRE_TEST
                     PROPERTIES ENVIRONMENT
                     "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;SDL_RENDER_DRIVER=software")
