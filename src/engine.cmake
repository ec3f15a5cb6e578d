# The outcome engine: plain C++ that depends on nothing else of the system and on no platform.
file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/rng/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/util/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/results/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/resultsGenerator/*.cpp)
add_library(engine STATIC ${ENGINE_SOURCES})
tarvelin_include_root(engine rng util results resultsGenerator)
