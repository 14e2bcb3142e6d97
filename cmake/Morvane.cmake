# Helpers shared by every folder's CMakeLists.txt.
#
# Two layers of targets:
#  - core targets (morvane_core_library): pure logic, libraries that never
#    link Qt Widgets nor a window target;
#  - window targets (morvane_window_library): the forms of one folder, built
#    as an OBJECT library and gathered into the one library `morvane_ui`,
#    since the forms call each other freely.
# tools/check-layers.cmake, run as a test, holds the build to that.
#
# The libraries are static, or shared under MORVANE_SHARED_LIBS (the
# sanitizer tree): MORVANE_LIBRARY_TYPE. Shared ones may not link each other
# in a cycle, and each must reach a program once only: AddressSanitizer
# reports a global that two loaded modules define.
if(MORVANE_SHARED_LIBS)
    set(MORVANE_LIBRARY_TYPE SHARED)
else()
    set(MORVANE_LIBRARY_TYPE STATIC)
endif()

# One precompiled header per layer, each built once by a small target and
# reused by every target of its layer (the options are global, so they match).
set(MORVANE_CORE_PCH_HEADERS <QString> <QStringList> <QByteArray> <QList> <QHash> <QMap>
    <QDir> <QFile> <QFileInfo> <QDateTime> <QObject> <QTimer> <QVariant> <QDebug>
    <algorithm> <array> <cmath> <cstdint> <functional> <memory> <optional> <vector>)
set(MORVANE_UI_PCH_HEADERS ${MORVANE_CORE_PCH_HEADERS} <QWidget> <QMainWindow> <QDialog>
    <QLabel> <QLineEdit> <QPushButton> <QCheckBox> <QRadioButton> <QComboBox> <QTextEdit>
    <QGroupBox> <QApplication> <QEvent> <QKeyEvent>)

option(MORVANE_PCH "Use precompiled headers" ON)

set(_pch_dir ${CMAKE_BINARY_DIR}/pch)
# Written only when its text changes: a new time stamp would rebuild both
# headers, and everything using them, at every configure.
file(CONFIGURE OUTPUT ${_pch_dir}/pch.cpp
     CONTENT "// Builds the layer's precompiled header once.\n")
add_library(morvane_pch_core STATIC ${_pch_dir}/pch.cpp)
target_link_libraries(morvane_pch_core PUBLIC Qt6::Core)
add_library(morvane_pch_ui STATIC ${_pch_dir}/pch.cpp)
target_link_libraries(morvane_pch_ui PUBLIC Qt6::Widgets)
# A unity batch would name pch.cpp by its absolute path: no hit from a clone.
set_target_properties(morvane_pch_core morvane_pch_ui PROPERTIES UNITY_BUILD OFF)
if(MORVANE_PCH)
    target_precompile_headers(morvane_pch_core PRIVATE ${MORVANE_CORE_PCH_HEADERS})
    target_precompile_headers(morvane_pch_ui PRIVATE ${MORVANE_UI_PCH_HEADERS})
    # Each .gch gets a checksum file beside it, which ccache hashes in its
    # place when told to (test.sh does): see cmake/PchChecksum.cmake.
    if(CMAKE_CXX_COMPILER_LAUNCHER)
        set_target_properties(morvane_pch_core morvane_pch_ui PROPERTIES CXX_COMPILER_LAUNCHER
            "${CMAKE_COMMAND};-DSOURCE_DIR=${PROJECT_SOURCE_DIR};-DBINARY_DIR=${CMAKE_BINARY_DIR};-P;${PROJECT_SOURCE_DIR}/cmake/PchChecksum.cmake;--;${CMAKE_CXX_COMPILER_LAUNCHER}")
    endif()
endif()

# Qt's test library defines the target's source and build folders on every
# compile line (for QFINDTESTDATA, which no test uses): a clone in another
# folder would then find none of the window tests in the cache.
get_target_property(_defs Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER _defs EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${_defs}")

# Gives target `name` the path of another program of the build as the string
# macro `define`, relative to name's own folder (resolve it against
# platform::executableFolder()): an absolute path would put the clone's folder
# on the compile line, and no other clone would hit the cache.
function(morvane_program_path name define program)
    add_dependencies(${name} ${program})
    target_compile_definitions(${name} PRIVATE
        ${define}="$<PATH:RELATIVE_PATH,$<TARGET_FILE:${program}>,$<TARGET_FILE_DIR:${name}>>")
endfunction()

# layer: CORE or UI.
function(_morvane_use_pch name layer)
    if(NOT MORVANE_PCH)
        return()
    endif()
    get_target_property(_own ${name} MORVANE_OWN_PCH)
    if(_own)
        return()
    endif()
    if(layer STREQUAL "UI")
        target_precompile_headers(${name} REUSE_FROM morvane_pch_ui)
    else()
        target_precompile_headers(${name} REUSE_FROM morvane_pch_core)
    endif()
endfunction()

# The target's sources whose names match regex, as absolute paths.
function(_morvane_sources out name regex)
    get_target_property(_sources ${name} SOURCES)
    get_target_property(_dir ${name} SOURCE_DIR)
    set(_found)
    foreach(_src IN LISTS _sources)
        if(_src MATCHES "${regex}")
            if(NOT IS_ABSOLUTE "${_src}")
                set(_src "${_dir}/${_src}")
            endif()
            list(APPEND _found "${_src}")
        endif()
    endforeach()
    set(${out} ${_found} PARENT_SCOPE)
endfunction()

# Moc runs only for targets with Q_OBJECT classes of their own (in a listed
# file, or in the header beside a listed source, which moc also reads).
function(_morvane_automoc name)
    _morvane_sources(_sources ${name} "\\.(h|cpp)$")
    foreach(_src IN LISTS _sources)
        string(REGEX REPLACE "\\.cpp$" ".h" _header "${_src}")
        foreach(_path IN ITEMS "${_src}" "${_header}")
            if(EXISTS "${_path}")
                file(STRINGS "${_path}" _hit REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
                if(_hit)
                    set_target_properties(${name} PROPERTIES AUTOMOC ON)
                    return()
                endif()
            endif()
        endforeach()
    endforeach()
endfunction()

# Unity batches of our own: CMake's include each source by its absolute path,
# which then reaches __FILE__ (in every test assertion) and the debug
# information, so two clones never share a cached object; ours name it from
# src/, which keeps ccache's hits across clones. Moc still reads the sources
# that the batches include, for their Q_OBJECT classes.
function(_morvane_unity name)
    _morvane_sources(_sources ${name} "\\.cpp$")
    set(_batch)
    set(_batches)
    set(_count 0)
    foreach(_src IN LISTS _sources)
        get_source_file_property(_skip "${_src}" TARGET_DIRECTORY ${name} SKIP_UNITY_BUILD_INCLUSION)
        if(_skip)
            continue()
        endif()
        file(RELATIVE_PATH _rel "${PROJECT_SOURCE_DIR}/src" "${_src}")
        if(_rel MATCHES "^\\.\\.")
            return()
        endif()
        list(APPEND _plain "${_src}")
        string(APPEND _batch "#include \"${_rel}\"\n")
        math(EXPR _count "${_count} + 1")
        if(_count EQUAL CMAKE_UNITY_BUILD_BATCH_SIZE)
            list(APPEND _batches "${_batch}")
            set(_batch)
            set(_count 0)
        endif()
    endforeach()
    if(_count GREATER 0)
        list(APPEND _batches "${_batch}")
    endif()
    if(NOT _plain)
        return()
    endif()
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
    set_source_files_properties(${_plain} TARGET_DIRECTORY ${name} PROPERTIES HEADER_FILE_ONLY ON)
    get_target_property(_bin ${name} BINARY_DIR)
    set(_i 0)
    foreach(_b IN LISTS _batches)
        set(_file "${_bin}/unity/${name}_${_i}.cpp")
        file(CONFIGURE OUTPUT "${_file}" CONTENT "${_b}" @ONLY)
        target_sources(${name} PRIVATE "${_file}")
        math(EXPR _i "${_i} + 1")
    endforeach()
endfunction()

# Targets add sources after their creation (the folders' *.cmake parts), so
# moc is decided once every folder is read.
function(_morvane_register name)
    set_property(GLOBAL APPEND PROPERTY MORVANE_ALL_TARGETS ${name})
endfunction()

# Every target defined in dir and below.
function(_morvane_targets_below out dir)
    get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(_sub IN LISTS _subdirs)
        _morvane_targets_below(_more ${_sub})
        list(APPEND _targets ${_more})
    endforeach()
    set(${out} ${_targets} PARENT_SCOPE)
endfunction()

function(morvane_finish_targets)
    get_property(_all GLOBAL PROPERTY MORVANE_ALL_TARGETS)
    get_property(_parts GLOBAL PROPERTY MORVANE_UI_PARTS)
    foreach(_t IN LISTS _all)
        if(NOT _t IN_LIST _parts)
            _morvane_automoc(${_t})
        endif()
    endforeach()
    # Our batches for every target, also those made without the helpers above
    # (the programs, the test mains).
    if(CMAKE_UNITY_BUILD)
        _morvane_targets_below(_every ${PROJECT_SOURCE_DIR})
        foreach(_t IN LISTS _every)
            get_target_property(_type ${_t} TYPE)
            get_target_property(_unity ${_t} UNITY_BUILD)
            if(_unity AND _type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
                _morvane_unity(${_t})
            endif()
        endforeach()
    endif()
    # The layers, for tools/check-layers.cmake.
    get_property(_core GLOBAL PROPERTY MORVANE_CORE_TARGETS)
    get_property(_window GLOBAL PROPERTY MORVANE_WINDOW_TARGETS)
    file(WRITE ${CMAKE_BINARY_DIR}/morvane-layers.cmake
         "set(MORVANE_CORE_TARGETS ${_core})\nset(MORVANE_WINDOW_TARGETS ${_window})\n")
    # The core targets' headers, and all their files, relative to src/, for
    # tools/check-main-header.cmake and tools/check-ratchets.cmake.
    set(_headers)
    set(_files)
    foreach(_t IN LISTS _core)
        _morvane_sources(_own ${_t} "\\.(h|cpp)$")
        foreach(_f IN LISTS _own)
            file(RELATIVE_PATH _rel "${PROJECT_SOURCE_DIR}/src" "${_f}")
            if(_rel MATCHES "^\\.\\.")
                continue() # a unity batch of the build tree
            endif()
            list(APPEND _files "${_rel}")
            if(_rel MATCHES "\\.h$")
                list(APPEND _headers "${_rel}")
            endif()
        endforeach()
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/morvane-core-headers.cmake
         "set(MORVANE_CORE_HEADERS ${_headers})\nset(MORVANE_CORE_FILES ${_files})\n")
endfunction()

# A core library: pure logic, no Qt Widgets, no window target.
function(morvane_core_library name)
    cmake_parse_arguments(ARG "OWN_PCH" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} ${MORVANE_LIBRARY_TYPE} ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    set_property(GLOBAL APPEND PROPERTY MORVANE_CORE_TARGETS ${name})
    if(ARG_OWN_PCH)
        set_target_properties(${name} PROPERTIES MORVANE_OWN_PCH ON)
    endif()
    _morvane_use_pch(${name} CORE)
    _morvane_register(${name})
endfunction()

# A core library of headers only (an INTERFACE library): nothing to build,
# its headers counted as the core layer's like any core target's files.
function(morvane_core_headers name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} INTERFACE ${ARG_SOURCES})
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    set_property(GLOBAL APPEND PROPERTY MORVANE_CORE_TARGETS ${name})
endfunction()

# A folder's forms: objects that `morvane_ui` gathers. LIBS are the core
# targets and Qt modules they use; other window folders need no link.
function(morvane_window_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} OBJECT ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} Qt6::Widgets)
    set_property(GLOBAL APPEND PROPERTY MORVANE_WINDOW_TARGETS ${name})
    set_property(GLOBAL APPEND PROPERTY MORVANE_UI_PARTS ${name})
    _morvane_use_pch(${name} UI)
    _morvane_register(${name})
endfunction()

# The one library of the window layer, made of every folder's forms.
function(morvane_ui_library)
    get_property(_parts GLOBAL PROPERTY MORVANE_UI_PARTS)
    add_library(morvane_ui ${MORVANE_LIBRARY_TYPE})
    set(_libs)
    foreach(_p IN LISTS _parts)
        target_link_libraries(morvane_ui PRIVATE ${_p})
        # An object library's moc output does not travel with its objects, so
        # moc runs once here, over every part's headers.
        _morvane_sources(_headers ${_p} "\\.h$")
        if(_headers)
            target_sources(morvane_ui PRIVATE ${_headers})
        endif()
        get_target_property(_plibs ${_p} LINK_LIBRARIES)
        list(APPEND _libs ${_plibs})
    endforeach()
    list(REMOVE_DUPLICATES _libs)
    list(REMOVE_ITEM _libs ${_parts})
    target_include_directories(morvane_ui PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(morvane_ui PUBLIC ${_libs})
    set_target_properties(morvane_ui PROPERTIES AUTOMOC ON)
    _morvane_use_pch(morvane_ui UI)
    foreach(_p IN LISTS _parts)
        get_target_property(_inc ${_p} INTERFACE_INCLUDE_DIRECTORIES)
        if(_inc)
            target_include_directories(morvane_ui PUBLIC ${_inc})
        endif()
    endforeach()
    set_property(GLOBAL APPEND PROPERTY MORVANE_WINDOW_TARGETS morvane_ui)
endfunction()

# A test program's time limit: only a hang reaches it, also for the largest
# program under the sanitizers on a machine loaded on every core
# (tools/stress-test.sh).
set(MORVANE_TEST_TIMEOUT 1800)

# Tests on a real X server run on a virtual display of their own
# (tools/virtual-display.sh), when Xvfb is installed.
find_program(MORVANE_XVFB Xvfb)
if(MORVANE_XVFB)
    set(MORVANE_ON_DISPLAY ${PROJECT_SOURCE_DIR}/tools/virtual-display.sh)
endif()

# A test that starts the program itself runs it on a session bus of the
# test's own: two programs on one bus meet each other's suite links, which no
# operator's machine allows (one instance per session).
find_program(MORVANE_DBUS_RUN_SESSION dbus-run-session)
if(MORVANE_DBUS_RUN_SESSION)
    set(MORVANE_OWN_BUS ${MORVANE_DBUS_RUN_SESSION} --)
endif()

# Test programs: one ctest entry per executable keeps ctest fast. A test that
# lists morvane_ui (or platform_ui) gets the widget main; any other runs on a
# QGuiApplication and links no widgets.
function(_morvane_test_target name layer)
    if(layer STREQUAL "UI")
        target_link_libraries(${name} PRIVATE morvane_test_main_ui)
    else()
        target_link_libraries(${name} PRIVATE morvane_test_main_core)
    endif()
    _morvane_use_pch(${name} ${layer})
    _morvane_register(${name})
    if(ARGN STREQUAL "OWN_BUS")
        add_test(NAME ${name} COMMAND ${MORVANE_OWN_BUS} $<TARGET_FILE:${name}>)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
endfunction()

function(_morvane_layer_of out)
    set(_layer CORE)
    foreach(_lib IN LISTS ARGN)
        if(_lib MATCHES "^(morvane_ui|platform_ui|Qt6::Widgets|Qt6::Test)$")
            set(_layer UI)
        endif()
    endforeach()
    set(${out} ${_layer} PARENT_SCOPE)
endfunction()

# A GoogleTest executable. OWN_BUS: it starts the program, which gets a
# session bus of its own.
function(morvane_gtest name)
    if(NOT MORVANE_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "OWN_BUS" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    _morvane_layer_of(_layer ${ARG_LIBS})
    if(ARG_OWN_BUS)
        _morvane_test_target(${name} ${_layer} OWN_BUS)
    else()
        _morvane_test_target(${name} ${_layer})
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${MORVANE_TEST_TIMEOUT})
endfunction()

# A QtTest executable for windows; runs under the offscreen platform.
function(morvane_qtest name)
    if(NOT MORVANE_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    _morvane_use_pch(${name} UI)
    _morvane_register(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${MORVANE_TEST_TIMEOUT}
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# A fuzz target: fuzz/<name>.cpp defines LLVMFuzzerTestOneInput (and may
# define LLVMFuzzerInitialize). The fuzz tree builds it as the libFuzzer
# program fuzz_<name>; the test tree builds it as a plain program that replays
# fuzz/corpus/<name>/ and fuzz/crashes/<name>/ under the sanitizers.
function(morvane_fuzz_target name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    set(_sources ${PROJECT_SOURCE_DIR}/fuzz/${name}.cpp ${ARG_SOURCES})
    if(MORVANE_FUZZ)
        add_executable(fuzz_${name} ${_sources} ${PROJECT_SOURCE_DIR}/fuzz/KeepLibraries.cpp)
        target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer
                            -Wl,--export-dynamic-symbol=dlclose)
        set_target_properties(fuzz_${name} PROPERTIES UNITY_BUILD OFF)
        add_dependencies(fuzz_all fuzz_${name})
        _morvane_register(fuzz_${name})
    endif()
    if(MORVANE_TESTS)
        add_executable(fuzz_${name}_replay ${_sources} ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
        target_link_libraries(fuzz_${name}_replay PRIVATE ${ARG_LIBS})
        set_target_properties(fuzz_${name}_replay PROPERTIES UNITY_BUILD OFF)
        _morvane_layer_of(_layer ${ARG_LIBS})
        _morvane_use_pch(fuzz_${name}_replay ${_layer})
        _morvane_register(fuzz_${name}_replay)
        add_test(NAME fuzz_${name}
                 COMMAND fuzz_${name}_replay ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name}
                         ${PROJECT_SOURCE_DIR}/fuzz/crashes/${name})
        set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 300
                             ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endif()
endfunction()
