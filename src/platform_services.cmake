# Ogg Vorbis decoding for the platform's sounds comes from the stb single-file libraries
# (Debian libstb-dev, which ships them compiled).
find_library(TARVELIN_STB_LIBRARY NAMES stb REQUIRED)
target_link_libraries(platform PRIVATE ${TARVELIN_STB_LIBRARY})
