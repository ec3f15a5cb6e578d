cmake_minimum_required(VERSION 3.25)
# Tests of the include rule, run by ctest as a CMake script:
#
#   cmake -DCASE=roots -DCOMPILE_COMMANDS=<compile_commands.json> -DWORK=<folder> -P this
#   cmake -DCASE=climbing -DCHECKER=<CheckIncludes.cmake> -DCHECKED=<the build's list of checked
#         files> -DCOMPILE_COMMANDS=<compile_commands.json> -DWORK=<folder> -P this
#
# roots:    a source of engine, platform or game_assets, wherever in its library it sits, compiles
#           with its own headers and those of the libraries it links, and fails to find any other
#           header of the system. Each probe is compiled with the library's own compile command,
#           as a file in that source's folder would be (the folder searched first for a quoted
#           include).
# climbing: the build's check refuses an include that climbs by ".." or starts at "/", naming
#           file and line, lets every other include through, and is given every file compiled
#           from src/ and tools/.

# Reports a failure and goes on with the other cases; the script then ends with an error.
function(fail text)
    message(SEND_ERROR "${text}")
endfunction()

# The compile commands of the build, as "LIBRARY|SOURCE|COMMAND" entries.
function(read_compile_commands out)
    file(STRINGS "${COMPILE_COMMANDS}" _lines REGEX "^  \"command\": ")
    set(_entries)
    foreach(_line IN LISTS _lines)
        string(REGEX REPLACE "^  \"command\": \"(.*)\",?$" "\\1" _command "${_line}")
        string(REPLACE "\\\"" "\"" _command "${_command}")
        string(REPLACE "\\\\" "\\" _command "${_command}")
        if(_command MATCHES " -o [^ ]*CMakeFiles/([A-Za-z_]+)\\.dir/[^ ]* -c ([^ ]+)$")
            list(APPEND _entries "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}|${_command}")
        endif()
    endforeach()
    set(${out} "${_entries}" PARENT_SCOPE)
endfunction()

# Preprocesses a probe that includes `header` with `command` (a library's compile command), as a
# file of folder `folder`; sets `out` to the compiler's result and `log` to what it said.
function(probe_include command folder header out log)
    file(MAKE_DIRECTORY "${WORK}")
    string(MAKE_C_IDENTIFIER "${header}" _name)
    set(_probe "${WORK}/probe_${_name}.cpp")
    file(WRITE "${_probe}" "#include \"${header}\"\n")
    separate_arguments(_args UNIX_COMMAND "${command}")
    # Drop "-o OBJECT" and "-c SOURCE": the probe is only preprocessed, which finds its headers.
    list(FIND _args "-o" _at)
    list(REMOVE_AT _args ${_at})
    list(REMOVE_AT _args ${_at})
    list(FIND _args "-c" _at)
    list(REMOVE_AT _args ${_at})
    list(REMOVE_AT _args ${_at})
    execute_process(COMMAND ${_args} -E -o "${_probe}.i" -iquote "${folder}" "${_probe}"
                    RESULT_VARIABLE _result OUTPUT_VARIABLE _said ERROR_VARIABLE _said)
    set(${out} ${_result} PARENT_SCOPE)
    set(${log} "${_said}" PARENT_SCOPE)
endfunction()

function(test_roots)
    read_compile_commands(_entries)
    # A header of each folder of the game, the top that no library below may include.
    set(_game "Game.h,screen/ScreenSupport.h,screenchange/NavigationEvent.h,objects/infoclass.h")
    # LIBRARY|HEADERS IT SEES|HEADERS OF THE SYSTEM IT MUST NOT FIND
    set(_cases
        "engine|rng/RNG.h|platform/display/Stage.h,assets/Assets.h,${_game}"
        "platform|platform/display/Stage.h|rng/RNG.h,assets/Assets.h,${_game}"
        "game_assets|assets/Assets.h,platform/display/Stage.h|rng/RNG.h,${_game}")
    foreach(_case IN LISTS _cases)
        string(REPLACE "|" ";" _fields "${_case}")
        list(GET _fields 0 _library)
        list(GET _fields 1 _seen)
        list(GET _fields 2 _hidden)
        string(REPLACE "," ";" _seen "${_seen}")
        string(REPLACE "," ";" _hidden "${_hidden}")
        # One compile command of the library, and every folder that holds one of its sources.
        set(_command)
        set(_folders)
        foreach(_entry IN LISTS _entries)
            string(REPLACE "|" ";" _entry "${_entry}")
            list(GET _entry 0 _owner)
            if(_owner STREQUAL _library)
                list(GET _entry 1 _source)
                list(GET _entry 2 _command)
                get_filename_component(_folder "${_source}" DIRECTORY)
                list(APPEND _folders "${_folder}")
            endif()
        endforeach()
        list(REMOVE_DUPLICATES _folders)
        if(NOT _command)
            fail("${_library}: no compile command in ${COMPILE_COMMANDS}")
            continue()
        endif()
        list(GET _folders 0 _first)
        foreach(_header IN LISTS _seen)
            probe_include("${_command}" "${_first}" "${_header}" _result _said)
            if(NOT _result EQUAL 0)
                fail("${_library}: \"${_header}\" is not found:\n${_said}")
            endif()
        endforeach()
        foreach(_folder IN LISTS _folders)
            foreach(_header IN LISTS _hidden)
                probe_include("${_command}" "${_folder}" "${_header}" _result _said)
                get_filename_component(_file "${_header}" NAME)
                if(_result EQUAL 0)
                    fail("${_library}, a source in ${_folder}: \"${_header}\" is found")
                elseif(NOT _said MATCHES "${_file}.*(No such file|not found)")
                    set(_where "${_library}, a source in ${_folder}")
                    fail("${_where}: \"${_header}\" fails otherwise:\n${_said}")
                endif()
            endforeach()
        endforeach()
    endforeach()
endfunction()

# Runs the build's check over `file`; sets `out` to its result and `log` to what it said.
function(run_check file out log)
    set(_list "${WORK}/checked.txt")
    file(WRITE "${_list}" "${file}\n")
    execute_process(COMMAND "${CMAKE_COMMAND}" -DFILES=${_list} -P "${CHECKER}"
                    RESULT_VARIABLE _result OUTPUT_VARIABLE _said ERROR_VARIABLE _said)
    set(${out} ${_result} PARENT_SCOPE)
    set(${log} "${_said}" PARENT_SCOPE)
endfunction()

function(test_climbing)
    file(MAKE_DIRECTORY "${WORK}")
    # Each line is the third line of a source of its own; "!" marks the ones to refuse.
    set(_cases
        "!#include \"../../screen/ScreenSupport.h\""
        "!#include \"../Game.h\""
        "!#include \"platform/../screen/ScreenSupport.h\""
        "!  #  include <platform/display/..>"
        "!#include <../screen/ScreenSupport.h>"
        "!#include \"/usr/include/stdio.h\""
        "#include \"platform/display/Stage.h\""
        "#include <SDL.h>"
        "#include \"screen/a..b.h\""
        "#include \"..hidden/x.h\""
        "// the header lives in ../screen")
    set(_index 0)
    foreach(_case IN LISTS _cases)
        math(EXPR _index "${_index} + 1")
        set(_refuse FALSE)
        if(_case MATCHES "^!(.*)$")
            set(_refuse TRUE)
            set(_case "${CMAKE_MATCH_1}")
        endif()
        set(_source "${WORK}/source${_index}.cpp")
        file(WRITE "${_source}" "// a source\n\n${_case}\nint value = 1;\n")
        run_check("${_source}" _result _said)
        if(_refuse AND _result EQUAL 0)
            fail("refused nothing: ${_case}")
        elseif(_refuse AND NOT _said MATCHES "source${_index}\\.cpp:3:")
            fail("refused ${_case} without naming source${_index}.cpp:3:\n${_said}")
        elseif(NOT _refuse AND NOT _result EQUAL 0)
            fail("refused ${_case}:\n${_said}")
        endif()
    endforeach()

    # The build checks every file that it compiles from src/ and tools/.
    file(STRINGS "${CHECKED}" _checked)
    read_compile_commands(_entries)
    get_filename_component(_tree "${CHECKER}" DIRECTORY)
    get_filename_component(_tree "${_tree}" DIRECTORY)
    foreach(_entry IN LISTS _entries)
        string(REPLACE "|" ";" _entry "${_entry}")
        list(GET _entry 1 _source)
        string(FIND "${_source}" "${_tree}/src/" _in_src)
        string(FIND "${_source}" "${_tree}/tools/" _in_tools)
        if((_in_src EQUAL 0 OR _in_tools EQUAL 0) AND NOT _source IN_LIST _checked)
            fail("the build does not check ${_source}")
        endif()
    endforeach()
endfunction()

if(CASE STREQUAL "roots")
    test_roots()
elseif(CASE STREQUAL "climbing")
    test_climbing()
else()
    message(FATAL_ERROR "CASE must be roots or climbing")
endif()
