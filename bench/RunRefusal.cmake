# cmake -DPSK_DECODE=... -DSORRELIN_DECODE=... -DFILE=... -P RunRefusal.cmake:
# both decode tools refuse FILE, a WAV whose header claims 1 Hz, with one
# line on standard error that gives the rate, nothing on standard output and
# exit status 2.
set(_failed "")
foreach(_tool psk sorrelin)
    if(_tool MATCHES "psk")
        set(_command ${PSK_DECODE} --mode bpsk31 --freq 1000 ${FILE})
    else()
        set(_command ${SORRELIN_DECODE} ${FILE})
    endif()
    execute_process(COMMAND ${_command}
        RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err TIMEOUT 60)
    string(REGEX MATCHALL "\n" _lines "${_err}")
    list(LENGTH _lines _count)
    if(NOT _result EQUAL 2 OR NOT _out STREQUAL "" OR NOT _count EQUAL 1
       OR NOT _err MATCHES "sample rate 1 Hz is outside 1000 to 384000 Hz")
        list(APPEND _failed ${_tool})
        message("${_tool}: exit ${_result}\nstdout: ${_out}\nstderr: ${_err}")
    endif()
endforeach()
if(_failed)
    message(FATAL_ERROR "a file claiming 1 Hz was not refused in one line: ${_failed}")
endif()
