# The 2D layer over SDL2: one static library, every source below src/platform. It includes
# nothing of the game. Its sounds decode Ogg Vorbis with stb_vorbis.
file(GLOB_RECURSE PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/platform/*.cpp)
add_library(platform STATIC ${PLATFORM_SOURCES})
tarvelin_include_root(platform platform)
target_link_libraries(platform PUBLIC SDL2::SDL2 SDL2_image::SDL2_image SDL2_mixer::SDL2_mixer
                                      SDL2_ttf::SDL2_ttf pugixml::pugixml
                               PRIVATE ${TARVELIN_STB_LIBRARY})
