# The main window's header holds the other folders' areas by pointer, so a
# change to one of them rebuilds that folder and not the window layer. Fails
# when src/mainwindow/MorvaneMain.h includes a project header that is neither
# its own folder's nor a core target's (the list the configure step writes).
#   cmake -DSOURCE_DIR=<repo> -DBINARY_DIR=<configured tree> -P tools/check-main-header.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT BINARY_DIR)
    message(FATAL_ERROR
            "usage: cmake -DSOURCE_DIR=<repo> -DBINARY_DIR=<tree> -P check-main-header.cmake")
endif()

include(${BINARY_DIR}/morvane-core-headers.cmake)
set(_header src/mainwindow/MorvaneMain.h)
file(STRINGS ${SOURCE_DIR}/${_header} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
set(_failures "")
foreach(_line IN LISTS _includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _included "${_line}")
    if(_included MATCHES "^mainwindow/" OR _included IN_LIST MORVANE_CORE_HEADERS)
        continue()
    endif()
    string(APPEND _failures "  ${_included}\n")
endforeach()
if(_failures)
    message(FATAL_ERROR "${_header} includes another window folder's header:\n${_failures}")
endif()
message(STATUS "${_header} includes no other window folder's header")
