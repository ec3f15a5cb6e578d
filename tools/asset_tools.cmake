# The build-time asset tools: assetkit (plain C++ steps: packing, reel pictures, bitmap font
# layout, the synthesizer, Ogg Vorbis encoding with libvorbisenc, the embedding) and asset_tool,
# the program that runs them with librsvg, cairo and FreeType. They run during the build, so
# they are built without sanitizers (the libraries they drive keep caches that a leak checker
# would report).
find_package(PkgConfig REQUIRED)
pkg_check_modules(TARVELIN_SVG REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)
pkg_check_modules(TARVELIN_VORBIS REQUIRED IMPORTED_TARGET GLOBAL vorbisenc vorbis ogg)
find_package(Freetype REQUIRED)

set(TARVELIN_ASSETKIT_DIR ${CMAKE_CURRENT_LIST_DIR}/assetkit)
file(GLOB _assetkit_sources CONFIGURE_DEPENDS ${TARVELIN_ASSETKIT_DIR}/*.cpp)
add_library(assetkit STATIC ${_assetkit_sources})
target_include_directories(assetkit PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(assetkit PUBLIC ${TARVELIN_STB_LIBRARY} PkgConfig::TARVELIN_VORBIS)
target_compile_options(assetkit PRIVATE -fno-sanitize=all)

file(GLOB _asset_tool_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/asset_tool/*.cpp)
add_executable(asset_tool ${_asset_tool_sources})
target_link_libraries(asset_tool PRIVATE assetkit PkgConfig::TARVELIN_SVG Freetype::Freetype
                                         pugixml::pugixml)
target_compile_options(asset_tool PRIVATE -fno-sanitize=all)
target_link_options(asset_tool PRIVATE -fno-sanitize=all)
