# Compiler launcher of the precompiled-header targets: runs the compile given
# after "--" and, when it makes a .gch, writes <name>.gch.sum beside it.
#   cmake -DSOURCE_DIR=<repo> -DBINARY_DIR=<build tree> -P PchChecksum.cmake -- <command...>
# ccache (pch_external_checksum) hashes that small file in place of the .gch,
# which gcc does not make byte for byte alike twice: a header rebuilt in
# another clone would otherwise make every object that uses it miss. The sum
# covers what the header is made of: the compile's options (with the clone's
# folders taken out) and every file it read, by content.
cmake_minimum_required(VERSION 3.25)

set(_args)
set(_after_dashes FALSE)
math(EXPR _last "${CMAKE_ARGC} - 1")
foreach(_i RANGE ${_last})
    if(_after_dashes)
        list(APPEND _args "${CMAKE_ARGV${_i}}")
    elseif(CMAKE_ARGV${_i} STREQUAL "--")
        set(_after_dashes TRUE)
    endif()
endforeach()

set(_output)
set(_depfile)
list(LENGTH _args _count)
math(EXPR _last "${_count} - 2")
foreach(_i RANGE ${_last})
    math(EXPR _next "${_i} + 1")
    list(GET _args ${_i} _arg)
    if(_arg STREQUAL "-o")
        list(GET _args ${_next} _output)
    elseif(_arg STREQUAL "-MF")
        list(GET _args ${_next} _depfile)
    endif()
endforeach()

# A stale sum must never sit beside a new header, even when this compile fails.
set(_sum)
if(_output MATCHES "\\.gch$")
    set(_sum "${_output}.sum")
    file(REMOVE "${_sum}")
endif()

execute_process(COMMAND ${_args} RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "")
endif()
if(NOT _sum)
    return()
endif()
if(NOT _depfile OR NOT EXISTS "${_depfile}")
    return() # without its inputs no sum: ccache then hashes the .gch itself
endif()

function(_morvane_neutral out text)
    string(REPLACE "${BINARY_DIR}" "<build>" text "${text}")
    string(REPLACE "${SOURCE_DIR}" "<source>" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The depfile: "target: dep dep \<newline> dep ..."; no path here has spaces.
file(READ "${_depfile}" _deps)
string(REGEX REPLACE "\\\\\n" " " _deps "${_deps}")
string(REGEX REPLACE "^[^:]*:" "" _deps "${_deps}")
string(REGEX REPLACE "[ \t\n]+" ";" _deps "${_deps}")
list(REMOVE_ITEM _deps "")

list(REMOVE_ITEM _args "${_output}" "${_depfile}")
_morvane_neutral(_text "${_args}")
string(APPEND _text "\n")
foreach(_dep IN LISTS _deps)
    file(SHA256 "${_dep}" _hash)
    _morvane_neutral(_name "${_dep}")
    string(APPEND _text "${_name} ${_hash}\n")
endforeach()
string(SHA256 _hash "${_text}")
file(WRITE "${_sum}.tmp" "${_hash}\n")
file(RENAME "${_sum}.tmp" "${_sum}")
