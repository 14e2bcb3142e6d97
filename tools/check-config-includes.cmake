# Keeps the configuration window's widgets inside src/config: every other file
# reaches the settings through config/LiveSettings.h, never through the window
# (config/MorvaneSetup.h), one of its tabs (config/tabs/) or the window's own
# test fixture. Fails naming each file and the header it includes.
#   cmake -DSOURCE_DIR=<repo> -P tools/check-config-includes.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repo> -P check-config-includes.cmake")
endif()

file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
     ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp
     ${SOURCE_DIR}/fuzz/*.h ${SOURCE_DIR}/fuzz/*.cpp)
set(_pattern "#[ \t]*include[ \t]*[\"<](config/(MorvaneSetup\\.h|SetupFixture\\.h|tabs/[^\">]+))[\">]")
set(_failures "")
set(_checked 0)
foreach(_file IN LISTS _files)
    if(_file MATCHES "^src/config/")
        continue()
    endif()
    math(EXPR _checked "${_checked} + 1")
    file(STRINGS ${SOURCE_DIR}/${_file} _lines REGEX "${_pattern}")
    foreach(_line IN LISTS _lines)
        string(REGEX MATCH "${_pattern}" _hit "${_line}")
        string(APPEND _failures "  ${_file} includes ${CMAKE_MATCH_1}\n")
    endforeach()
endforeach()
if(_failures)
    message(FATAL_ERROR "the configuration window is reached from outside src/config "
                        "(use config/LiveSettings.h):\n${_failures}")
endif()
message(STATUS "${_checked} files outside src/config: none includes the configuration window")
