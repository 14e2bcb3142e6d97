# Rules the sources keep, each run as a test of its own: which files it reads,
# which of them are exempt, and which lines it refuses. Fails naming each
# refused line.
#   cmake -DSOURCE_DIR=<repo> -DRULE=<rule> -P tools/check-sources.cmake
# Rules:
#  mode_buttons       the mode buttons belong to the main window's mode
#                     selector; everyone else asks it (currentMode(), family(),
#                     isMode(), setMode()).
#  config_includes    the configuration window's widgets stay inside
#                     src/config; everyone else reads the settings through
#                     config/LiveSettings.h, never the window, a tab or the
#                     window's test fixture.
#  platform_includes  the platform layer is the bottom of the build: every
#                     other folder links it, so its files include no header of
#                     another src folder, where no link can follow.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT RULE)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repo> -DRULE=<rule> -P check-sources.cmake")
endif()
# A relative folder ("." from the command line) would make every glob miss.
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

set(_everywhere src/*.h src/*.cpp bench/*.h bench/*.cpp fuzz/*.h fuzz/*.cpp)
set(_exempt "")
if(RULE STREQUAL "mode_buttons")
    set(_globs ${_everywhere})
    set(_exempt "^src/mainwindow/")
    # Other forms have arrays whose names end in ModeButton (MMTTYModeButton).
    set(_refused "(^|[^A-Za-z0-9_])ModeButton\\[|modes\\.ModeButton([^A-Za-z0-9_]|$)")
    set(_what "mode buttons read outside the mode selector")
elseif(RULE STREQUAL "config_includes")
    set(_globs ${_everywhere})
    set(_exempt "^src/config/")
    set(_refused "#[ \t]*include[ \t]*[\"<]config/(MorvaneSetup\\.h|SetupFixture\\.h|tabs/[^\">]+)[\">]")
    set(_what "the configuration window is reached from outside src/config "
              "(use config/LiveSettings.h)")
elseif(RULE STREQUAL "platform_includes")
    file(GLOB _entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
    set(_above)
    foreach(_entry IN LISTS _entries)
        if(IS_DIRECTORY ${SOURCE_DIR}/src/${_entry} AND NOT _entry STREQUAL "platform")
            list(APPEND _above ${_entry})
        endif()
    endforeach()
    list(JOIN _above "|" _alternatives)
    set(_globs src/platform/*.h src/platform/*.cpp)
    set(_refused "^[ \t]*#[ \t]*include[ \t]*[\"<](${_alternatives})/")
    set(_what "src/platform includes headers of the folders above it")
else()
    message(FATAL_ERROR "check-sources.cmake: no rule '${RULE}'")
endif()
string(JOIN "" _what ${_what})

list(TRANSFORM _globs PREPEND ${SOURCE_DIR}/)
file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR} ${_globs})
set(_failures "")
set(_checked 0)
foreach(_file IN LISTS _files)
    if(_exempt AND _file MATCHES "${_exempt}")
        continue()
    endif()
    math(EXPR _checked "${_checked} + 1")
    file(STRINGS ${SOURCE_DIR}/${_file} _hits REGEX "${_refused}")
    foreach(_hit IN LISTS _hits)
        string(STRIP "${_hit}" _hit)
        string(APPEND _failures "  ${_file}: ${_hit}\n")
    endforeach()
endforeach()
if(_failures)
    message(FATAL_ERROR "${_what}:\n${_failures}")
endif()
if(_checked EQUAL 0)
    message(FATAL_ERROR "the rule ${RULE} read no file under ${SOURCE_DIR}: a rule that reads "
                        "nothing holds nothing")
endif()
message(STATUS "${_checked} files keep the rule ${RULE}")
