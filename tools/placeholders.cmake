# Stand-in pictures for art that is not drawn yet: a labelled box of the size the layout
# expects, so that the whole asset set builds and loads before every SVG exists. Each one is
# written into the build folder and announced at configure time.

# Writes `content` to `file` unless it already holds exactly that (keeps the build incremental).
function(tarvelin_write_if_changed file content)
    if(EXISTS ${file})
        file(READ ${file} _old)
        if(_old STREQUAL content)
            return()
        endif()
    endif()
    file(WRITE ${file} "${content}")
endfunction()

# An SVG of `width` x `height` showing `label` on a colour of its own.
function(tarvelin_placeholder_svg file label width height)
    string(MD5 _hash "${label}")
    string(SUBSTRING ${_hash} 0 6 _colour)
    math(EXPR _cx "${width} / 2")
    math(EXPR _cy "${height} / 2")
    math(EXPR _font "(${height} / 5) + 8")
    math(EXPR _inner_w "${width} - 4")
    math(EXPR _inner_h "${height} - 4")
    tarvelin_write_if_changed(${file}
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"${width}\" height=\"${height}\" \
viewBox=\"0 0 ${width} ${height}\"><rect x=\"2\" y=\"2\" width=\"${_inner_w}\" height=\"${_inner_h}\" \
fill=\"#${_colour}\" stroke=\"#000\" stroke-width=\"4\"/><text x=\"${_cx}\" y=\"${_cy}\" \
font-family=\"DejaVu Sans\" font-size=\"${_font}\" text-anchor=\"middle\" \
dominant-baseline=\"middle\">${label}</text></svg>\n")
endfunction()

# The size the layout expects of a stand-alone picture.
function(tarvelin_placeholder_size key out_width out_height)
    set(_w 200)
    set(_h 100)
    if(key MATCHES "^(Startimg|Background|Backgroundii|Bonus1|Bonus2|image1|image2)$")
        set(_w 1366)
        set(_h 930)
    elseif(key MATCHES "^(line|line27|Spinbtn|newinfo|newrisk)")
        set(_w 220)
        set(_h 120)
    elseif(key STREQUAL "newexit")
        set(_w 120)
    elseif(key STREQUAL "newsave")
        set(_w 220)
        set(_h 65)
    elseif(key STREQUAL "newreset")
        set(_w 250)
        set(_h 120)
    elseif(key STREQUAL "Teni")
        set(_w 250)
        set(_h 400)
    endif()
    set(${out_width} ${_w} PARENT_SCOPE)
    set(${out_height} ${_h} PARENT_SCOPE)
endfunction()

# Fills `folder` with stand-in frames for atlas `number` (1 to 3): a few frames of every
# prefix the game asks for.
function(tarvelin_placeholder_atlas folder number)
    if(number EQUAL 1)
        set(_frames "orangs:4:250:200")
    elseif(number EQUAL 2)
        set(_frames "wtv:3:600:50" "bonu:8:160:130")
        foreach(_prefix lolom kino grapes bell straberry paroni anicheri leaf)
            list(APPEND _frames "${_prefix}:4:200:160")
        endforeach()
    else()
        set(_frames "container.png:0:650:80")
    endif()
    foreach(_spec IN LISTS _frames)
        string(REPLACE ":" ";" _spec "${_spec}")
        list(GET _spec 0 _prefix)
        list(GET _spec 1 _count)
        list(GET _spec 2 _w)
        list(GET _spec 3 _h)
        if(_count EQUAL 0)
            tarvelin_placeholder_svg(${folder}/${_prefix}.svg ${_prefix} ${_w} ${_h})
            continue()
        endif()
        foreach(_i RANGE 1 ${_count})
            set(_name ${_prefix}0${_i})
            tarvelin_placeholder_svg(${folder}/${_name}.svg ${_name} ${_w} ${_h})
        endforeach()
    endforeach()
endfunction()
