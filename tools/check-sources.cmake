# Rules the sources keep, each run as a test of its own: which files it reads,
# which of them are exempt, and which lines it refuses. Fails naming each
# refused line.
#   cmake -DSOURCE_DIR=<repo> -DRULE=<rule> -P tools/check-sources.cmake
# Rules:
#  mode_buttons       the mode buttons belong to the main window's mode
#                     selector; everyone else asks it (currentMode(), family(),
#                     isMode(), setMode()).
#  config_includes    the configuration window's widgets stay inside
#                     src/config and the pages other folders register with it;
#                     everyone else reads the settings through
#                     config/LiveSettings.h, never the window, a tab, a page or
#                     the window's test fixture. A page may use the window and
#                     its shared tab pieces, but not another folder's page;
#                     config names no page (they stand above it); only the
#                     shell's wiring (mainwindow/SetupPages.cpp) names them all.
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
set(_role_files "")
set(_role_refused "")
if(RULE STREQUAL "mode_buttons")
    set(_globs ${_everywhere})
    set(_exempt "^src/mainwindow/")
    # Other forms have arrays whose names end in ModeButton (MMTTYModeButton).
    set(_refused "(^|[^A-Za-z0-9_])ModeButton\\[|modes\\.ModeButton([^A-Za-z0-9_]|$)")
    set(_what "mode buttons read outside the mode selector")
elseif(RULE STREQUAL "config_includes")
    set(_globs ${_everywhere})
    # Tests of the window as the program assembles it, its pages included.
    set(_exempt "^src/config/(NumericBoxes|PortsTab|XcvrModeTable)_test\\.cpp$")
    set(_include "#[ \t]*include[ \t]*[\"<]")
    set(_window "config/(MorvaneSetup\\.h|SetupFixture\\.h|SetupPage\\.h|tabs/[^\">]+)")
    # The registered pages: each folder's page files, and the headers of its
    # page that others would include. One entry per folder, in step.
    set(_page_files "^src/psk/settings/" "^src/rtty/settings/" "^src/cw/settings/"
        "^src/phone/[A-Za-z]*(Tab|LiveSettings)(_test)?\\.(h|cpp)$"
        "^src/logging/[A-Za-z]*(Tab|LiveSettings)(_test)?\\.(h|cpp)$"
        "^src/monitor/[A-Za-z]*(Tab|LiveSettings)(_test)?\\.(h|cpp)$")
    set(_page_headers "psk/settings/[^\">]+" "rtty/settings/[^\">]+" "cw/settings/[^\">]+"
        "phone/[A-Za-z]*Tab\\.h" "logging/[A-Za-z]*Tab\\.h" "monitor/[A-Za-z]*Tab\\.h")
    list(JOIN _page_headers "|" _any_page)
    # First match decides: config, the shell's wiring, each folder's page
    # files, then everyone else.
    set(_role_files "^src/config/" "^src/mainwindow/SetupPages\\.cpp$")
    set(_role_refused "${_include}(${_any_page})[\">]"
        "${_include}config/(MorvaneSetup\\.h|SetupFixture\\.h|tabs/[^\">]+)[\">]")
    foreach(_files _own IN ZIP_LISTS _page_files _page_headers)
        set(_others ${_page_headers})
        list(REMOVE_ITEM _others "${_own}")
        list(JOIN _others "|" _others)
        list(APPEND _role_files "${_files}")
        list(APPEND _role_refused "${_include}(${_others})[\">]")
    endforeach()
    set(_refused "${_include}(${_window}|${_any_page})[\">]")
    set(_what "the configuration window or a page of it is reached from outside (use "
              "config/LiveSettings.h), or config or a page names another folder's page")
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
    # A rule may refuse other lines in some files: the first role matching.
    set(_refused_here "${_refused}")
    foreach(_match _role IN ZIP_LISTS _role_files _role_refused)
        if(_match AND _file MATCHES "${_match}")
            set(_refused_here "${_role}")
            break()
        endif()
    endforeach()
    file(STRINGS ${SOURCE_DIR}/${_file} _hits REGEX "${_refused_here}")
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
