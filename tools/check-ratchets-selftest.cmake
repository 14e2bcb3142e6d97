# Runs tools/check-ratchets.cmake on a small tree of its own, written into
# WORK_DIR, where each rule has hits it must count and look-alikes it must
# not: each rule passes at its count, fails one below it naming its hits,
# asks for a lower number one above it, and a tree without files fails.
#   cmake -DSOURCE_DIR=<repo> -DWORK_DIR=<scratch folder> -P tools/check-ratchets-selftest.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR OR NOT WORK_DIR)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<repo> -DWORK_DIR=<folder> "
                        "-P check-ratchets-selftest.cmake")
endif()
set(_tree ${WORK_DIR}/tree)
file(REMOVE_RECURSE ${WORK_DIR})

function(_write path text)
    file(WRITE ${_tree}/${path} "${text}")
endfunction()

# The core targets' files, as the configure step lists them.
file(WRITE ${WORK_DIR}/build/morvane-core-headers.cmake
     "set(MORVANE_CORE_HEADERS psk/TuningMath.h rtty/protocol/Words.h)\n"
     "set(MORVANE_CORE_FILES psk/TuningMath.h rtty/protocol/Words.h)\n")

# Every area has a header; PskPanel's holds the look-alikes.
foreach(_area IN ITEMS display/ReceivePanes cw/CwPanel rtty/RttyPanel phone/PhonePanel
                       macros/MacroPanel qsoinfo/QSOInfoPanel logging/LoggingPanel tuning/TuningPanel)
    get_filename_component(_class ${_area} NAME)
    _write(src/${_area}.h "class ${_class}\n{\npublic:\n    QLabel *${_class}Label = nullptr;\n};\n")
endforeach()
_write(src/psk/PskPanel.h [=[
class PskPanel
{
    QLabel *BeforePublic = nullptr;

public:
    QLabel *TXFreq = nullptr; // kHz
    std::array<QLabel *, 3> XmitStatus{};
    QTimer *Blink = nullptr;
    QLabel *current() const;

private:
    QLabel *Hidden = nullptr;
};
]=])
_write(src/psk/PskPanel.cpp [=[
#include "psk/PskPanel.h"
#include "psk/TuningMath.h"
void own(Main &main) { main.psk().TXFreq->clear(); }
]=])
_write(src/psk/TuningMath.h "")
_write(src/psk/PskSwitch.cpp [=[
#include "rtty/RttyPanel.h"
#include "mainwindow/MorvaneMain.h"
]=])
_write(src/psk/PskFixture.h [=[
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
void press(Main &main) { main.modes.button(1)->click(); }
]=])
_write(src/display/PaneWriter.cpp [=[
#include "psk/TuningMath.h"
#include "psk/PskPanel.h"
#include "display/ReceivePanes.h"
]=])
_write(src/common/Colours.cpp [=[
#include "display/ReceivePanes.h"
#include "platform/Numbers.h"
#include "rtty/protocol/Words.h"
]=])
# A mode's subfolder is part of the mode's folder: the mode's own headers and
# widgets are its own, another mode's are not; a core target's header in it
# stands on the core floor.
_write(src/rtty/protocol/Words.h "")
_write(src/rtty/engine/EngineLink.cpp [=[
#include "rtty/RttyPanel.h"
#include "rtty/protocol/Words.h"
#include "cw/CwPanel.h"
void draw(Main &main) { main.rtty().RttyPanelLabel->clear(); }
]=])
# A path standing on a lower floor than its folder: the suite links' door.
_write(src/suitelinks/radio/RadioDoor.h "")
_write(src/suitelinks/radio/RadioDoor.cpp [=[
#include "suitelinks/radio/RadioDoor.h"
#include "display/ReceivePanes.h"
#include "suitelinks/SuiteClient.h"
]=])
_write(src/suitelinks/SuiteClient.h "")
_write(src/suitelinks/SuiteClient.cpp [=[
#include "suitelinks/SuiteClient.h"
#include "suitelinks/radio/RadioDoor.h"
]=])
_write(src/display/PaneRadio.cpp [=[
#include "suitelinks/radio/RadioDoor.h"
]=])
_write(src/psk/PskRadio.cpp [=[
#include "suitelinks/radio/RadioDoor.h"
]=])
_write(src/mainwindow/MorvaneMain.h [=[
#include "psk/PskPanel.h"
class MorvaneMain {};
]=])
_write(src/mainwindow/MorvaneMainModes_test.cpp [=[
#include "mainwindow/MorvaneMain.h"
void test(Main &main) { main.psk().TXFreq->clear(); main.modes.button(1)->click(); }
]=])
_write(src/app/main.cpp [=[
#include "mainwindow/MorvaneMain.h"
]=])
_write(src/macros/MacroSender.cpp [=[
#include "mainwindow/MorvaneMain.h"
#include "platform/CallJournal.h"
void send(Main &main, Other &other)
{
    main.psk().TXFreq->setText(main.psk().TXFreq->text()); // the two count, not this psk().TXFreq
    psk::PskPanel &panel = main.psk();
    panel.XmitStatus[0]->hide();
    main.psk().Hidden->hide();
    main.psk().Blink->stop();
    main.psk().current()->hide();
    other.TXFreq->hide();
    if (main.modes.button(2)->isEnabled()) return;
}
]=])
_write(src/platform/CallJournal.cpp [=[
#include "platform/CallJournal.h"
]=])
_write(src/platform/CallJournal.h "")
_write(src/platform/testing/Journal.cpp [=[
#include "platform/CallJournal.h"
]=])

# Each rule's hits in the tree, and a text each failure must show.
set(_rules "window_floors:6:src/suitelinks/radio/RadioDoor.cpp: #include \"suitelinks/SuiteClient.h\""
           "area_widgets_private:4:src/macros/MacroSender.cpp: panel.XmitStatus[0]->hide()"
           "main_header_includers:2:src/psk/PskSwitch.cpp: #include"
           "no_journal_in_program:1:src/macros/MacroSender.cpp: #include")

set(_failures "")
function(_run rule allowed source out_rc out_text)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${source} -DBINARY_DIR=${WORK_DIR}/build -DRULE=${rule}
                -DALLOWED=${allowed} -P ${SOURCE_DIR}/tools/check-ratchets.cmake
        RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    set(${out_rc} ${_rc} PARENT_SCOPE)
    set(${out_text} "${_out}${_err}" PARENT_SCOPE)
endfunction()
foreach(_rule IN LISTS _rules)
    string(REGEX MATCH "^([a-z_]+):([0-9]+):(.*)$" _ "${_rule}")
    set(_name ${CMAKE_MATCH_1})
    set(_count ${CMAKE_MATCH_2})
    set(_shown "${CMAKE_MATCH_3}")
    math(EXPR _below "${_count} - 1")
    math(EXPR _above "${_count} + 1")
    _run(${_name} ${_count} ${_tree} _rc _text)
    if(NOT _rc EQUAL 0 OR NOT _text MATCHES "as allowed")
        string(APPEND _failures "${_name} at its count ${_count} did not pass as allowed:\n${_text}\n")
    endif()
    _run(${_name} ${_below} ${_tree} _rc _text)
    string(FIND "${_text}" "${_shown}" _at)
    # The message is wrapped where it is long.
    if(_rc EQUAL 0 OR _at EQUAL -1
       OR NOT _text MATCHES "${_count} .*more[ \n]+than[ \n]+the[ \n]+${_below}[ \n]+allowed")
        string(APPEND _failures "${_name} allowed ${_below} did not fail naming ${_shown}:\n${_text}\n")
    endif()
    _run(${_name} ${_above} ${_tree} _rc _text)
    if(NOT _rc EQUAL 0 OR NOT _text MATCHES "lower the allowed number to ${_count}")
        string(APPEND _failures "${_name} allowed ${_above} did not ask for ${_count}:\n${_text}\n")
    endif()
    _run(${_name} 1000 ${WORK_DIR}/build _rc _text)
    if(_rc EQUAL 0 OR NOT _text MATCHES "read no file")
        string(APPEND _failures "${_name} on a tree without sources did not fail:\n${_text}\n")
    endif()
endforeach()
# A folder on no floor is refused, not passed over.
_write(src/newfolder/Thing.cpp "")
_run(window_floors 1000 ${_tree} _rc _text)
if(_rc EQUAL 0 OR NOT _text MATCHES "src/newfolder stands on no floor")
    string(APPEND _failures "window_floors passed a folder on no floor:\n${_text}\n")
endif()

if(_failures)
    message(FATAL_ERROR "the source checks miscount their fixture tree:\n${_failures}")
endif()
message(STATUS "the source checks count their fixture tree right")
