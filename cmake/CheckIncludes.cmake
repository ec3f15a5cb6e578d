cmake_minimum_required(VERSION 3.25)
# Refuses an #include whose path climbs by ".." or starts at "/": every part of the system is
# named by its path from an include root ("platform/...", "assets/...", "rng/..."), so that the
# include roots decide what a library sees. Run by the build over the sources and headers of
# every library:
#
#   cmake -DFILES=<file listing one path a line> [-DSTAMP=<file touched when all pass>]
#         -P CheckIncludes.cmake
#
# Fails naming each refused include as FILE:LINE.

if(NOT DEFINED FILES)
    message(FATAL_ERROR "CheckIncludes.cmake: FILES (the list of files to check) is not set")
endif()

# An include directive, and one whose path is absolute or has a ".." component.
set(_include "^[ \t]*#[ \t]*include[ \t]*[<\"]")
set(_climbing "${_include}(/|([^\">]*/)?\\.\\.([/\\\\][^\">]*)?[\">])")

# The number of the first line of `path` that is exactly `line`.
function(_line_number path line out)
    file(READ "${path}" _text)
    string(FIND "${_text}" "${line}" _at)
    string(SUBSTRING "${_text}" 0 ${_at} _before)
    string(REGEX MATCHALL "\n" _breaks "${_before}")
    list(LENGTH _breaks _count)
    math(EXPR _number "${_count} + 1")
    set(${out} ${_number} PARENT_SCOPE)
endfunction()

file(STRINGS "${FILES}" _paths)
set(_refused)
foreach(_path IN LISTS _paths)
    file(STRINGS "${_path}" _lines REGEX "${_climbing}")
    foreach(_line IN LISTS _lines)
        _line_number("${_path}" "${_line}" _number)
        string(STRIP "${_line}" _shown)
        list(APPEND _refused "${_path}:${_number}: ${_shown}")
    endforeach()
endforeach()

if(_refused)
    list(JOIN _refused "\n  " _list)
    message(FATAL_ERROR "An include climbs out of the include roots (by \"..\" or from \"/\"):\n"
                        "  ${_list}\n"
                        "Name the header by its path from an include root (\"platform/...\", "
                        "\"assets/...\", \"rng/...\"); a library sees only what its root shows.")
endif()
if(DEFINED STAMP)
    file(TOUCH "${STAMP}")
endif()
