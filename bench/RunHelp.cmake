# cmake -DPROGRAMS="a;b;c" -P RunHelp.cmake: each program's --help must exit
# with 0 and print a usage line on standard output.
set(_failed "")
foreach(_program IN LISTS PROGRAMS)
    execute_process(COMMAND ${_program} --help
        RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err TIMEOUT 60)
    get_filename_component(_name ${_program} NAME)
    if(NOT _result EQUAL 0 OR NOT _out MATCHES "[Uu]sage|--")
        list(APPEND _failed ${_name})
        message("${_name} --help: exit ${_result}\n${_out}${_err}")
    endif()
endforeach()
if(_failed)
    message(FATAL_ERROR "--help failed: ${_failed}")
endif()
