# CI runs every program here once in its short mode (MORVANE_BENCH_SHORT: a
# few iterations, limits printed but not judged) under a time limit, so that
# a hang or a crash in a benchmark fails the run (a tree with tests and
# benchmarks).
if(MORVANE_TESTS)
    set(_short_env "MORVANE_BENCH_SHORT=1;QT_QPA_PLATFORM=offscreen")
    function(_bench_short name)
        add_test(NAME bench_short_${name} COMMAND ${name} ${ARGN})
        set_tests_properties(bench_short_${name} PROPERTIES TIMEOUT 600
                             ENVIRONMENT "${_short_env}" LABELS bench)
    endfunction()

    foreach(_program archive_bench callsign_bench common_bench keys_bench layout_bench
                     logging_bench macros_bench macro_run_bench modes_bench position_bench qsoinfo_bench
                     sendinput_bench)
        _bench_short(${_program} --benchmark_min_time=0.001)
    endforeach()
    foreach(_program startup_bench config_load config_sliders dde_bench psk_rx_bench
                     waterfall_bench psk_cpu psk_tx_clock sorrelin_cpu monitor_bench
                     multiradio_bench)
        _bench_short(${_program})
    endforeach()
    _bench_short(psk_cer --mode BPSK31)
    _bench_short(psk_live_bench)
    set_tests_properties(bench_short_psk_live_bench PROPERTIES RESOURCE_LOCK sound_server)
    _bench_short(phone_bench)
    _bench_short(qso_audio_bench)
    _bench_short(rtty_engine_link --chars 5)
    _bench_short(sorrelin_link)
    _bench_short(rtty_lifecycle)
    _bench_short(rtty_text)
    _bench_short(rtty_channels --benchmark_min_time=0.001)
    _bench_short(rtty_modem)
    _bench_short(cw_keying_bench --words 1)
    _bench_short(cw_display_bench)
    _bench_short(winkey_bench)
    _bench_short(rtty_engine_level --seconds 1)
    _bench_short(rtty_engine_cpu --seconds 1)
    _bench_short(rtty_engine_cer --chars 20 --threads 1 --from -6 --to -6)
    _bench_short(sorrelin_cer --chars 20 --seeds 1 --threads 1 --baud 45.45 --mode flutter)
    _bench_short(sorrelin_tx)
    _bench_short(sorrelin_transmit --mode dook "RYRY CQ" ${CMAKE_CURRENT_BINARY_DIR}/bench_short_tx.wav)

    # The file tools: one short signal made, then decoded by both decoders.
    set(_wav ${CMAKE_CURRENT_BINARY_DIR}/bench_short.wav)
    _bench_short(psk_generate --mode bpsk31 --freq 1000 --snr 10 --text "cq cq de test"
                 --out ${_wav})
    _bench_short(psk_decode --mode bpsk31 --freq 1000 ${_wav})
    _bench_short(sorrelin_decode ${_wav})
    set_tests_properties(bench_short_psk_generate PROPERTIES FIXTURES_SETUP bench_short_wav)
    set_tests_properties(bench_short_psk_decode bench_short_sorrelin_decode
                         PROPERTIES FIXTURES_REQUIRED bench_short_wav)
endif()
