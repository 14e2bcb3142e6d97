# Rules the window layer is being brought to, each run as a test of its own.
# Each counts its hits in the shipped program's files and holds a number it
# may not exceed: today's, lowered as the hits go, until the rule's goal. It
# fails above that number naming every hit, and passes below it with a note
# to lower the number.
#   cmake -DSOURCE_DIR=<repo> -DBINARY_DIR=<configured tree> -DRULE=<rule> [-DALLOWED=<n>]
#         -P tools/check-ratchets.cmake
# ALLOWED replaces the number below (the fixture tree's test).
#
# The numbers allowed, one a rule; lower them, never raise them.
set(_allowed_window_floors 0)
# Rose once, from 456, when the tuning panel left src/psk for src/tuning: the
# transceiver's reads of its widgets became another folder's.
set(_allowed_area_widgets_private 0)
set(_allowed_main_header_includers 12)
set(_allowed_no_journal_in_program 0)
#
# Rules:
#  window_floors          (goal 0) the window folders stand on three floors:
#                         shell, modes, instruments. A file includes only
#                         its own floor's headers or a lower floor's, and a
#                         mode folder's files no other mode folder's window
#                         headers. Below them all
#                         are the core folders and every core target's files
#                         (BINARY_DIR's list), wherever they lie. A path
#                         may stand on another floor than its folder
#                         (suitelinks/radio, the suite links' door to the
#                         transceiver, on the instruments'); a file there
#                         and one of the rest of its folder are two parts.
#  area_widgets_private   (goal 0) the main window's areas keep their widgets:
#                         no file outside an area's folder (where its header
#                         lies) names a widget of it. An area's widgets are the pointer members (and
#                         arrays of them) in its class's public part, of a
#                         widget class: named Q... or the project's, not a
#                         QObject or QTimer. A name counts where it follows
#                         the main window's accessor of the area (psk().TXFreq)
#                         or a variable the file declares of the area's type,
#                         so another class's member of the same name is not
#                         counted. The mode selector's button(), for the
#                         tests, counts in any other file.
#  main_header_includers  (goal under 30) files outside src/mainwindow and
#                         src/app including mainwindow/MorvaneMain.h.
#  no_journal_in_program  (goal 0) the call journal is a test aid: no file
#                         of the program includes platform/CallJournal.h
#                         (the journal's own files aside).
#
# The program's files are those under src/ that are no test aid. Test aids
# are the files named *_test.cpp or with Fixture, Fake or TestSupport in
# their names, and those in a testing/ folder; bench/ and fuzz/ are not read.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT BINARY_DIR OR NOT RULE)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repo> -DBINARY_DIR=<tree> -DRULE=<rule> "
                        "-P check-ratchets.cmake")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
get_filename_component(BINARY_DIR "${BINARY_DIR}" ABSOLUTE)
if(NOT DEFINED _allowed_${RULE})
    message(FATAL_ERROR "check-ratchets.cmake: no rule '${RULE}'")
endif()
if(NOT DEFINED ALLOWED)
    set(ALLOWED ${_allowed_${RULE}})
endif()

# The floors, from the top; a src folder on none fails the rule. An entry
# with a slash is a path under src/ whose files stand on that floor, whatever
# their folder's.
set(_floor_shell mainwindow macros qsoinfo logging monitor multiradio position suitelinks app)
set(_floor_modes psk rtty cw phone)
set(_floor_instruments display tuning config suitelinks/radio)
set(_floor_core common platform pskengine rttyengine fsk decoder)
# The main window's areas: class and the main window's accessor of it.
set(_areas ReceivePanes:panes PskPanel:psk TuningPanel:tuning CwPanel:cw RttyPanel:rtty
           PhonePanel:phone MacroPanel:macros QSOInfoPanel:qsoInfo LoggingPanel:logging)
set(_not_widgets "^(QObject|QTimer|QThread|QProcess|QSettings|QIODevice|QFile|QAction)$")

set(_id "[A-Za-z_][A-Za-z0-9_]*")
set(_before "(^|[^A-Za-z0-9_])")
set(_include "^[ \t]*#[ \t]*include[ \t]*\"")

file(GLOB_RECURSE _all LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
     ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(_files)
foreach(_file IN LISTS _all)
    get_filename_component(_name "${_file}" NAME)
    if(_name MATCHES "_test\\.cpp$|Fixture|Fake|TestSupport" OR _file MATCHES "/testing/")
        continue()
    endif()
    list(APPEND _files "${_file}")
endforeach()
if(NOT _files)
    message(FATAL_ERROR "the rule ${RULE} read no file under ${SOURCE_DIR}: a rule that reads "
                        "nothing holds nothing")
endif()

set(_hits "")
set(_count 0)
# A line with `times` hits.
macro(_hits_on file line times)
    string(STRIP "${line}" _text)
    if(${times} GREATER 1)
        string(APPEND _hits "  ${file}: ${_text}  (${times} times)\n")
    else()
        string(APPEND _hits "  ${file}: ${_text}\n")
    endif()
    math(EXPR _count "${_count} + ${times}")
endmacro()
macro(_hit file line)
    _hits_on(${file} "${line}" 1)
endmacro()

# The part of the window layer a path under src/ lies in: the longest floor
# entry with a slash it lies under, else its folder.
function(_part_of out path)
    set(_part "")
    foreach(_entry IN LISTS _floor_core _floor_instruments _floor_modes _floor_shell)
        string(FIND "${path}" "${_entry}/" _at)
        string(LENGTH "${_entry}" _length)
        string(LENGTH "${_part}" _longest)
        if(_entry MATCHES "/" AND _at EQUAL 0 AND _length GREATER _longest)
            set(_part "${_entry}")
        endif()
    endforeach()
    if(NOT _part)
        string(REGEX REPLACE "/.*" "" _part "${path}")
    endif()
    set(${out} "${_part}" PARENT_SCOPE)
endfunction()

# The floor of a file or an included header (a path under src/): 0 core,
# 1 instruments, 2 modes, 3 shell.
function(_floor_of out path)
    if(path IN_LIST MORVANE_CORE_FILES)
        set(${out} 0 PARENT_SCOPE)
        return()
    endif()
    _part_of(_part "${path}")
    set(_level 0)
    foreach(_floor IN ITEMS core instruments modes shell)
        if(_part IN_LIST _floor_${_floor})
            set(${out} ${_level} PARENT_SCOPE)
            return()
        endif()
        math(EXPR _level "${_level} + 1")
    endforeach()
    message(FATAL_ERROR "src/${_part} stands on no floor: add it to one in ${CMAKE_CURRENT_LIST_FILE}")
endfunction()

# The variables a line declares of the class's type (a reference, pointer,
# value or std::unique_ptr), each as "|name".
function(_variables_of out class line)
    string(REGEX MATCHALL
           "${_before}${class}>?(([ \t]+const)?[ \t]*[&*][ \t]*|[ \t]+)(const[ \t]+)?${_id}"
           _declared "${line}")
    set(_vars "")
    foreach(_one IN LISTS _declared)
        string(REGEX REPLACE ".*[^A-Za-z0-9_]" "" _one "${_one}")
        string(APPEND _vars "|${_one}")
    endforeach()
    set(${out} "${_vars}" PARENT_SCOPE)
endfunction()

if(RULE STREQUAL "window_floors")
    include(${BINARY_DIR}/morvane-core-headers.cmake)
    if(NOT DEFINED MORVANE_CORE_FILES)
        message(FATAL_ERROR "${BINARY_DIR} lists no core target's files: configure it again")
    endif()
    set(_what "includes from a lower window floor to a higher one, or between mode folders")
    file(GLOB _folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
    foreach(_file IN LISTS _files)
        string(REGEX REPLACE "^src/" "" _path "${_file}")
        _part_of(_from_part "${_path}")
        _floor_of(_from "${_path}")
        file(STRINGS ${SOURCE_DIR}/${_file} _lines REGEX "${_include}${_id}/")
        foreach(_line IN LISTS _lines)
            string(REGEX REPLACE "${_include}([^\"]+)\".*" "\\1" _included "${_line}")
            string(REGEX REPLACE "/.*" "" _to_folder "${_included}")
            _part_of(_to_part "${_included}")
            if(NOT _to_folder IN_LIST _folders OR _to_part STREQUAL _from_part)
                continue()
            endif()
            _floor_of(_to "${_included}")
            if(_to GREATER _from OR (_from EQUAL 2 AND _to EQUAL 2))
                _hit(${_file} "${_line}")
            endif()
        endforeach()
    endforeach()
elseif(RULE STREQUAL "area_widgets_private")
    set(_what "widgets of the main window's areas named outside the area's folder")
    set(_names_all)
    foreach(_area IN LISTS _areas)
        string(REPLACE ":" ";" _pair "${_area}")
        list(GET _pair 0 _class)
        list(GET _pair 1 _accessor)
        # The one header named after the class that defines it.
        file(GLOB_RECURSE _candidates RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/${_class}.h)
        set(_header)
        foreach(_candidate IN LISTS _candidates)
            file(STRINGS ${SOURCE_DIR}/${_candidate} _defines REGEX "^class ${_class}([^A-Za-z0-9_;]|$)")
            if(_defines)
                list(APPEND _header ${_candidate})
            endif()
        endforeach()
        list(LENGTH _header _headers)
        if(NOT _headers EQUAL 1)
            message(FATAL_ERROR "the area ${_class} needs one header src/.../${_class}.h that defines "
                                "it; found: ${_header}")
        endif()
        # The class's public part: from "public:" after "class Name" to the
        # next access label or the class's end at the line's start.
        file(STRINGS ${SOURCE_DIR}/${_header} _lines)
        set(_state outside)
        set(_names)
        foreach(_line IN LISTS _lines)
            if(_state STREQUAL "outside")
                if(_line MATCHES "^class ${_class}([^A-Za-z0-9_;]|$)")
                    set(_state private)
                endif()
                continue()
            endif()
            if(_line MATCHES "^};")
                break()
            elseif(_line MATCHES "^[ \t]*public:")
                set(_state public)
            elseif(_line MATCHES "^[ \t]*(private|protected):")
                set(_state private)
            elseif(_state STREQUAL "public")
                set(_type "[A-Za-z_][A-Za-z0-9_:]*")
                string(REGEX MATCH "^[ \t]*std::array<[ \t]*(${_type})[ \t]*\\*[ \t]*,[^>]*>[ \t]*(${_id})"
                       _member "${_line}")
                if(NOT _member)
                    string(REGEX MATCH "^[ \t]*(${_type})[ \t]*\\*[ \t]*(${_id})[ \t]*(=[^;]*|{})?;"
                           _member "${_line}")
                endif()
                if(NOT _member)
                    continue()
                endif()
                set(_type "${CMAKE_MATCH_1}")
                set(_member "${CMAKE_MATCH_2}")
                string(REGEX REPLACE ".*::" "" _bare "${_type}")
                if(_bare MATCHES "^[A-Z]" AND NOT _bare MATCHES "${_not_widgets}")
                    list(APPEND _names ${_member})
                endif()
            endif()
        endforeach()
        if(NOT _names)
            continue()
        endif()
        get_filename_component(_folder "${_header}" DIRECTORY)
        list(JOIN _names "|" _names_${_class})
        set(_folder_${_class} "${_folder}/")
        set(_accessor_${_class} "${_accessor}")
        list(APPEND _names_all ${_names})
        list(APPEND _classes ${_class})
    endforeach()
    list(JOIN _names_all "|" _any)
    set(_member_of "[ \t]*(\\.|->)[ \t]*")
    foreach(_file IN LISTS _files)
        file(STRINGS ${SOURCE_DIR}/${_file} _lines
             REGEX "(\\.|->)[ \t]*(${_any})([^A-Za-z0-9_]|$)|ModeSelector|${_before}modes${_member_of}button[ \t]*\\(")
        if(NOT _lines)
            continue()
        endif()
        foreach(_class IN LISTS _classes)
            if(_file MATCHES "^${_folder_${_class}}")
                continue()
            endif()
            # The file's variables of the area's type, and the accessor.
            set(_through "${_accessor_${_class}}\\(\\)")
            file(STRINGS ${SOURCE_DIR}/${_file} _declarations
                 REGEX "${_class}|${_accessor_${_class}}\\(\\)")
            foreach(_line IN LISTS _declarations)
                _variables_of(_vars ${_class} "${_line}")
                string(APPEND _through "${_vars}")
                if(_line MATCHES "auto[ \t]*[&*]?[ \t]*(${_id})[ \t]*=[^;]*${_before}(${_through})")
                    string(APPEND _through "|${CMAKE_MATCH_1}")
                endif()
            endforeach()
            foreach(_line IN LISTS _lines)
                # A semicolon in a match would split it in two list items.
                string(REGEX REPLACE "//.*" "" _code "${_line}")
                string(REPLACE ";" " " _code "${_code}")
                string(REGEX MATCHALL
                       "${_before}(${_through})${_member_of}(${_names_${_class}})([^A-Za-z0-9_]|$)"
                       _found "${_code}")
                list(LENGTH _found _times)
                if(_times GREATER 0)
                    _hits_on(${_file} "${_line}" ${_times})
                endif()
            endforeach()
        endforeach()
        # The mode selector's button(): through the main window's member or
        # a variable of the selector's type.
        if(NOT _file STREQUAL "src/mainwindow/ModeSelector.cpp")
            set(_through "modes")
            foreach(_line IN LISTS _lines)
                _variables_of(_vars ModeSelector "${_line}")
                string(APPEND _through "${_vars}")
            endforeach()
            foreach(_line IN LISTS _lines)
                string(REGEX REPLACE "//.*" "" _code "${_line}")
                if(_code MATCHES "ModeSelector::button[ \t]*\\(|${_before}(${_through})${_member_of}button[ \t]*\\(")
                    _hit(${_file} "${_line}")
                endif()
            endforeach()
        endif()
    endforeach()
elseif(RULE STREQUAL "main_header_includers")
    set(_what "files outside src/mainwindow and src/app including mainwindow/MorvaneMain.h")
    foreach(_file IN LISTS _files)
        if(_file MATCHES "^src/(mainwindow|app)/")
            continue()
        endif()
        file(STRINGS ${SOURCE_DIR}/${_file} _lines REGEX "${_include}mainwindow/MorvaneMain\\.h\"")
        foreach(_line IN LISTS _lines)
            _hit(${_file} "${_line}")
        endforeach()
    endforeach()
elseif(RULE STREQUAL "no_journal_in_program")
    set(_what "files of the program including the call journal")
    foreach(_file IN LISTS _files)
        if(_file MATCHES "^src/platform/CallJournal\\.(h|cpp)$")
            continue()
        endif()
        file(STRINGS ${SOURCE_DIR}/${_file} _lines REGEX "${_include}platform/CallJournal\\.h\"")
        foreach(_line IN LISTS _lines)
            _hit(${_file} "${_line}")
        endforeach()
    endforeach()
endif()

list(LENGTH _files _read)
if(_count GREATER ALLOWED)
    message(FATAL_ERROR "${_count} ${_what}, more than the ${ALLOWED} allowed:\n${_hits}")
elseif(_count LESS ALLOWED)
    message(STATUS "${_count} ${_what} in ${_read} files, fewer than the ${ALLOWED} allowed: "
                   "lower the allowed number to ${_count} in ${CMAKE_CURRENT_LIST_FILE}")
else()
    message(STATUS "${_count} ${_what} in ${_read} files, as allowed")
endif()
