# The embedded asset set: every picture, atlas, font and sound is made here at build time from
# the sources under assets/ (SVG pictures, sound recipes, font recipes) and the engine's reel
# strips by asset_tool, then compiled into the library game_assets with the registry `Assets`
# (src/assets). Each step runs again only when its sources or the tool change.
set(TARVELIN_ART ${PROJECT_SOURCE_DIR}/assets)
set(TARVELIN_GENERATED ${CMAKE_BINARY_DIR}/assets)
set(TARVELIN_ASSET_LIST ${CMAKE_CURRENT_LIST_DIR}/assets/EmbeddedAssets.list)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TARVELIN_ASSET_LIST})

file(GLOB _sound_includes CONFIGURE_DEPENDS ${TARVELIN_ART}/sounds/*.inc)

set(_generated) # every file the embedding takes

# pictures/KEY.png from assets/pictures/KEY.svg.
function(tarvelin_picture key)
    set(_svg ${TARVELIN_ART}/pictures/${key}.svg)
    set(_png ${TARVELIN_GENERATED}/pictures/${key}.png)
    add_custom_command(OUTPUT ${_png}
        COMMAND asset_tool picture ${_svg} ${_png}
        DEPENDS ${_svg} asset_tool
        COMMENT "Rasterising picture ${key}" VERBATIM)
endfunction()

# sounds/NAME.wav (PCM) or sounds/NAME.ogg (Ogg Vorbis) from assets/sounds/NAME.sound.
function(tarvelin_sound name extension)
    set(_recipe ${TARVELIN_ART}/sounds/${name}.sound)
    set(_out ${TARVELIN_GENERATED}/sounds/${name}.${extension})
    add_custom_command(OUTPUT ${_out}
        COMMAND asset_tool sound ${_recipe} ${_out}
        DEPENDS ${_recipe} ${_sound_includes} asset_tool
        COMMENT "Synthesizing sound ${name}" VERBATIM)
endfunction()

# fonts/NAME.png and fonts/NAME.xml from assets/fonts/NAME.font.
function(tarvelin_font name)
    set(_recipe ${TARVELIN_ART}/fonts/${name}.font)
    set(_out ${TARVELIN_GENERATED}/fonts/${name})
    add_custom_command(OUTPUT ${_out}.png ${_out}.xml
        COMMAND asset_tool font ${_recipe} ${_out}.png ${_out}.xml
        DEPENDS ${_recipe} asset_tool
        COMMENT "Baking bitmap font ${name}" VERBATIM)
endfunction()

# The reel strips that the reel pictures show, written from the engine's table, their one source.
set(_strips ${TARVELIN_GENERATED}/reels/strips.txt)
add_custom_command(OUTPUT ${_strips}
    COMMAND reel_strips ${_strips}
    DEPENDS reel_strips
    COMMENT "Writing the engine's reel strips" VERBATIM)

# atlases/atlasN.png and .xml from the SVGs of assets/atlasN; atlas 3 also takes the reel
# pictures composed from the symbols of assets/symbols and the engine's strips.
function(tarvelin_atlas number)
    set(_folder ${TARVELIN_ART}/atlas${number})
    file(GLOB _svgs CONFIGURE_DEPENDS ${_folder}/*.svg)
    set(_extra)
    if(number EQUAL 3)
        file(GLOB _symbol_svgs CONFIGURE_DEPENDS ${TARVELIN_ART}/symbols/*.svg)
        set(_extra --reels ${_strips} ${TARVELIN_ART}/symbols)
        list(APPEND _svgs ${_strips} ${_symbol_svgs})
    endif()
    set(_out ${TARVELIN_GENERATED}/atlases/atlas${number})
    add_custom_command(OUTPUT ${_out}.png ${_out}.xml
        COMMAND asset_tool atlas ${_out}.png ${_out}.xml ${_folder} ${_extra}
        DEPENDS ${_svgs} asset_tool
        COMMENT "Packing atlas ${number}" VERBATIM)
endfunction()

# One build rule per generated file of the list.
file(STRINGS ${TARVELIN_ASSET_LIST} _lines REGEX "^[A-Za-z]")
foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "[ \t]+" ";" _fields "${_line}")
    list(GET _fields 3 _file)
    if(IS_ABSOLUTE ${_file})
        if(NOT EXISTS ${_file})
            message(FATAL_ERROR "EmbeddedAssets.list names ${_file}, which is not installed "
                                "(scripts/setup.sh installs the Debian packages it comes from)")
        endif()
        list(APPEND _generated ${_file})
        continue()
    endif()
    set(_path ${TARVELIN_GENERATED}/${_file})
    if(_path IN_LIST _generated)
        continue()
    endif()
    list(APPEND _generated ${_path})
    if(_file MATCHES "^pictures/(.+)\\.png$")
        tarvelin_picture(${CMAKE_MATCH_1})
    elseif(_file MATCHES "^sounds/(.+)\\.(wav|ogg)$")
        tarvelin_sound(${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    elseif(_file MATCHES "^fonts/(.+)\\.png$")
        tarvelin_font(${CMAKE_MATCH_1})
    elseif(_file MATCHES "^atlases/atlas([1-3])\\.png$")
        tarvelin_atlas(${CMAKE_MATCH_1})
    elseif(NOT _file MATCHES "^(fonts/.+|atlases/atlas[1-3])\\.xml$")
        message(FATAL_ERROR "EmbeddedAssets.list: no rule makes ${_file}")
    endif()
endforeach()

set(_embedded_asm ${TARVELIN_GENERATED}/EmbeddedAssets.S)
set(_embedded_cpp ${TARVELIN_GENERATED}/EmbeddedAssets.cpp)
add_custom_command(OUTPUT ${_embedded_asm} ${_embedded_cpp}
    COMMAND asset_tool embed ${TARVELIN_ASSET_LIST} ${TARVELIN_GENERATED} ${_embedded_asm}
            ${_embedded_cpp} assets/EmbeddedAssets.h
    DEPENDS ${TARVELIN_ASSET_LIST} ${_generated} asset_tool
    COMMENT "Embedding the asset set" VERBATIM)

file(GLOB _registry_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/assets/*.cpp)
add_library(game_assets STATIC ${_embedded_asm} ${_embedded_cpp} ${_registry_sources})
tarvelin_include_root(game_assets assets)
target_link_libraries(game_assets PUBLIC platform)

# A picture of the whole set for a person to look over: build/<preset>/contact_sheet.png.
add_custom_target(contact_sheet
    COMMAND asset_tool contact ${TARVELIN_ASSET_LIST} ${TARVELIN_GENERATED}
            ${CMAKE_BINARY_DIR}/contact_sheet.png
    DEPENDS ${_generated} asset_tool
    COMMENT "Drawing the contact sheet" VERBATIM)
