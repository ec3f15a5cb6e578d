# Tests of the outcome engine: every source below tests/rng, tests/util, tests/results and
# tests/resultsGenerator, one executable.
file(GLOB_RECURSE ENGINE_TEST_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/rng/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/util/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/results/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/resultsGenerator/*.cpp)
add_executable(engine_tests ${ENGINE_TEST_SOURCES})
target_include_directories(engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(engine_tests PRIVATE engine GTest::gtest_main GTest::gmock)
tarvelin_precompile_test_headers(engine_tests)
gtest_discover_tests(engine_tests DISCOVERY_MODE PRE_TEST)
