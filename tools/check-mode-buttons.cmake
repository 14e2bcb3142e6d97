# The mode buttons belong to the main window's mode selector: everyone else
# asks it (currentMode(), family(), isMode(), setMode()). Fails when a file
# outside src/mainwindow names ModeButton[ or reaches the selector's array.
#   cmake -DSOURCE_DIR=<repo> -P tools/check-mode-buttons.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repo> -P check-mode-buttons.cmake")
endif()

file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
     ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp
     ${SOURCE_DIR}/fuzz/*.h ${SOURCE_DIR}/fuzz/*.cpp)
set(_failures "")
foreach(_file IN LISTS _files)
    if(_file MATCHES "^src/mainwindow/")
        continue()
    endif()
    # Other forms have arrays whose names end in ModeButton (MMTTYModeButton).
    file(STRINGS ${SOURCE_DIR}/${_file} _hits
         REGEX "(^|[^A-Za-z0-9_])ModeButton\\[|modes\\.ModeButton([^A-Za-z0-9_]|$)")
    foreach(_hit IN LISTS _hits)
        string(STRIP "${_hit}" _hit)
        string(APPEND _failures "  ${_file}: ${_hit}\n")
    endforeach()
endforeach()
if(_failures)
    message(FATAL_ERROR "mode buttons read outside the mode selector:\n${_failures}")
endif()
list(LENGTH _files _n)
message(STATUS "${_n} files: the mode buttons stay with the mode selector")
