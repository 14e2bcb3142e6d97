# Every program here answers --help with its usage on standard output and
# exit status 0: one test runs them all (a tree with tests and benchmarks).
if(MORVANE_TESTS)
    set(_bench_programs
        common_bench callsign_bench config_load config_sliders dde_bench keys_bench layout_bench modes_bench
        sendinput_bench startup_bench archive_bench psk_tx_clock psk_generate psk_decode psk_cer psk_cpu
        psk_rx_bench psk_live_bench sorrelin_decode sorrelin_cer sorrelin_cpu sorrelin_transmit sorrelin_tx
        rtty_engine_link cw_keying_bench macro_run_bench)
    set(_bench_files "")
    foreach(_program IN LISTS _bench_programs)
        list(APPEND _bench_files "$<TARGET_FILE:${_program}>")
    endforeach()
    add_test(NAME bench_help
        COMMAND ${CMAKE_COMMAND} "-DPROGRAMS=${_bench_files}"
                -P ${CMAKE_CURRENT_SOURCE_DIR}/RunHelp.cmake)
    set_tests_properties(bench_help PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

    add_test(NAME bench_refused_rate
        COMMAND ${CMAKE_COMMAND} "-DPSK_DECODE=$<TARGET_FILE:psk_decode>"
                "-DSORRELIN_DECODE=$<TARGET_FILE:sorrelin_decode>"
                -DFILE=${CMAKE_CURRENT_SOURCE_DIR}/testdata/claims-1-hz.wav
                -P ${CMAKE_CURRENT_SOURCE_DIR}/RunRefusal.cmake)
    set_tests_properties(bench_refused_rate PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
