# Tests of the game's shell and widgets, and the headless harness that builds the real Game on a
# stage with no window (library `game_harness`, also used by the `screenshot` tool).
file(GLOB HARNESS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/support/*.cpp)
list(FILTER HARNESS_SOURCES EXCLUDE REGEX ".*/screenshot\\.cpp$")
add_library(game_harness STATIC ${HARNESS_SOURCES})
target_include_directories(game_harness PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(game_harness PUBLIC game)

add_executable(screenshot ${CMAKE_CURRENT_LIST_DIR}/support/screenshot.cpp)
target_link_libraries(screenshot PRIVATE game_harness)

file(GLOB_RECURSE GAME_TEST_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/screen/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/objects/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/app/*.cpp)
add_executable(game_tests ${GAME_TEST_SOURCES})
target_link_libraries(game_tests PRIVATE game_harness GTest::gtest_main GTest::gmock)
tarvelin_precompile_test_headers(game_tests ${CMAKE_CURRENT_LIST_DIR}/support/GameHarness.h)
gtest_discover_tests(game_tests DISCOVERY_MODE PRE_TEST
                     PROPERTIES ENVIRONMENT
                     "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;SDL_RENDER_DRIVER=software")
# The entry point's refusals are tested on the built game itself.
add_dependencies(game_tests tarvelinapp)
target_compile_definitions(game_tests PRIVATE TARVELIN_GAME_PATH="$<TARGET_FILE:tarvelinapp>")
