# Tests of the include rule on the build itself: what each library's sources can include, and
# the build's refusal of an include that climbs by "..". Each is a CMake script that compiles
# small probes with the libraries' own compile commands, so it needs the build's
# compile_commands.json.
set(_include_rule_test ${CMAKE_CURRENT_LIST_DIR}/build/IncludeRuleTest.cmake)
add_test(NAME IncludeRule.EachLibrarySeesOnlyItsRoots
         COMMAND ${CMAKE_COMMAND} -DCASE=roots
                 -DCOMPILE_COMMANDS=${PROJECT_BINARY_DIR}/compile_commands.json
                 -DWORK=${CMAKE_CURRENT_BINARY_DIR}/include-rule/roots -P ${_include_rule_test})
add_test(NAME IncludeRule.AnIncludeThatClimbsIsRefused
         COMMAND ${CMAKE_COMMAND} -DCASE=climbing
                 -DCHECKER=${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
                 -DCHECKED=${TARVELIN_INCLUDE_CHECKED}
                 -DCOMPILE_COMMANDS=${PROJECT_BINARY_DIR}/compile_commands.json
                 -DWORK=${CMAKE_CURRENT_BINARY_DIR}/include-rule/climbing -P ${_include_rule_test})
