# Holds the build to its two layers: configures the project afresh into
# WORK_DIR, reads CMake's own graph of the targets (--graphviz) and fails when
# a core target reaches a window target or Qt Widgets through its links, or
# when core targets link each other in a cycle.
#   cmake -DSOURCE_DIR=<repo> -DWORK_DIR=<scratch folder> -P tools/check-layers.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT WORK_DIR)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repo> -DWORK_DIR=<folder> -P check-layers.cmake")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(_dot ${WORK_DIR}/targets.dot)
execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G Ninja
            -DMORVANE_TESTS=OFF -DMORVANE_BENCH=OFF -DMORVANE_PCH=OFF --graphviz=${_dot}
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "configure failed:\n${_out}\n${_err}")
endif()
include(${WORK_DIR}/morvane-layers.cmake)

# Nodes: "nodeN" [ label = "name" ...]; edges: "nodeA" -> "nodeB".
file(STRINGS ${_dot} _lines)
foreach(_line IN LISTS _lines)
    if(_line MATCHES "^[ \t]*\"(node[0-9]+)\" \\[ label = \"([^\"]+)\"")
        set(_name_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    elseif(_line MATCHES "^[ \t]*\"(node[0-9]+)\" -> \"(node[0-9]+)\"")
        list(APPEND _edges "${CMAKE_MATCH_1}>${CMAKE_MATCH_2}")
    endif()
endforeach()
foreach(_edge IN LISTS _edges)
    string(REPLACE ">" ";" _pair "${_edge}")
    list(GET _pair 0 _from)
    list(GET _pair 1 _to)
    set(_a "${_name_${_from}}")
    set(_b "${_name_${_to}}")
    list(APPEND _out_${_a} "${_b}")
endforeach()

set(_forbidden ${MORVANE_WINDOW_TARGETS} Qt6::Widgets)
set(_failures "")

# Depth-first walk from each core target: a forbidden target anywhere below
# it is a failure; meeting a core target already on the path is a cycle.
function(_walk target path)
    string(REPLACE ";" " -> " _shown "${path}")
    foreach(_next IN LISTS _out_${target})
        if(_next IN_LIST _forbidden)
            string(APPEND _failures "  ${_shown} -> ${_next}: a core target reaches the window layer\n")
        elseif(_next IN_LIST path)
            string(APPEND _failures "  ${_shown} -> ${_next}: core targets link in a cycle\n")
        elseif(_next IN_LIST MORVANE_CORE_TARGETS AND NOT _next IN_LIST _done)
            set(_done ${_done} PARENT_SCOPE)
            _walk(${_next} "${path};${_next}")
        endif()
    endforeach()
    list(APPEND _done ${target})
    set(_done ${_done} PARENT_SCOPE)
    set(_failures ${_failures} PARENT_SCOPE)
endfunction()

foreach(_core IN LISTS MORVANE_CORE_TARGETS)
    set(_done)
    _walk(${_core} "${_core}")
endforeach()

list(LENGTH MORVANE_CORE_TARGETS _ncore)
list(LENGTH MORVANE_WINDOW_TARGETS _nwindow)
if(_failures)
    message(FATAL_ERROR "layering broken:\n${_failures}")
endif()
message(STATUS "${_ncore} core targets, ${_nwindow} window targets: layers hold")
