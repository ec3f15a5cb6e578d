# Tests of the game's shell and widgets, and the headless harness that builds the real Game on a
# stage with no window (library `game_harness`, also used by the `screenshot` tool).
file(GLOB HARNESS_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/support/*.cpp)
list(FILTER HARNESS_SOURCES EXCLUDE REGEX ".*/(screenshot|slow_disk_shim)\\.cpp$")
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

# A slow disk preloaded under a frame test: every fsync and every rename over an existing file
# sleeps, whichever code makes it. Built without the sanitizers, whose runtime must not come with
# a library loaded before the program's own.
add_library(slow_disk_shim SHARED ${CMAKE_CURRENT_LIST_DIR}/support/slow_disk_shim.cpp)
foreach(property COMPILE_OPTIONS LINK_OPTIONS)
    get_target_property(options slow_disk_shim ${property})
    if(options)
        list(FILTER options EXCLUDE REGEX "sanitize")
        set_target_properties(slow_disk_shim PROPERTIES ${property} "${options}")
    endif()
endforeach()
target_link_libraries(slow_disk_shim PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(game_tests slow_disk_shim)
add_test(NAME SlowDiskShim.NoFrameOfAPlayWaits
         COMMAND game_tests --gtest_filter=SlowDisk.NoFrameOfAPlayWaitsOnAPreloadedSlowDisk)
set_tests_properties(SlowDiskShim.NoFrameOfAPlayWaits PROPERTIES ENVIRONMENT
    "LD_PRELOAD=$<TARGET_FILE:slow_disk_shim>;TARVELIN_SLOW_DISK_SHIM=1;TARVELIN_SLOW_FSYNC_MS=250;TARVELIN_SLOW_RENAME_MS=250;ASAN_OPTIONS=verify_asan_link_order=0;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;SDL_RENDER_DRIVER=software")
