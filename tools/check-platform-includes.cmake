# The platform layer is the bottom of the build: every other folder links it,
# so a file of src/platform that includes a header of another src folder
# (common, psk, ...) reaches upwards, where no link can follow. Fails with
# each such line.
#   cmake -DSOURCE_DIR=<repo> -P tools/check-platform-includes.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repo> -P check-platform-includes.cmake")
endif()

file(GLOB _entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
set(_above)
foreach(_entry IN LISTS _entries)
    if(IS_DIRECTORY ${SOURCE_DIR}/src/${_entry} AND NOT _entry STREQUAL "platform")
        list(APPEND _above ${_entry})
    endif()
endforeach()
list(JOIN _above "|" _alternatives)

file(GLOB_RECURSE _files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/platform/*.h
     ${SOURCE_DIR}/src/platform/*.cpp)
set(_failures "")
foreach(_file IN LISTS _files)
    file(STRINGS ${SOURCE_DIR}/${_file} _hits
         REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${_alternatives})/")
    foreach(_hit IN LISTS _hits)
        string(STRIP "${_hit}" _hit)
        string(APPEND _failures "  ${_file}: ${_hit}\n")
    endforeach()
endforeach()

list(LENGTH _files _count)
if(_failures)
    message(FATAL_ERROR "src/platform includes headers of the folders above it:\n${_failures}")
endif()
message(STATUS "${_count} files of src/platform include only the platform's own headers")
