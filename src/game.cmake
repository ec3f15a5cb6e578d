# The game: screen manager, screens, reel widgets, sprites and help panel (library `game`), and
# the executable `tarvelinapp` around it. The outcome engine, the asset registry and the platform
# layer are libraries of their own; the game may include all three.
file(GLOB_RECURSE GAME_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/screen/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/screenchange/*.cpp
     ${CMAKE_CURRENT_LIST_DIR}/objects/*.cpp)
list(APPEND GAME_SOURCES ${CMAKE_CURRENT_LIST_DIR}/Game.cpp)

add_library(game STATIC ${GAME_SOURCES})
target_include_directories(game PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(game PUBLIC platform game_assets engine)

add_executable(tarvelinapp ${CMAKE_CURRENT_LIST_DIR}/tarvelinapp.cpp)
target_link_libraries(tarvelinapp PRIVATE game)
