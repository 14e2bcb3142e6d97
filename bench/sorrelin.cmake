# The receive chain of the RTTY decoder program: decoding a WAV file, decode
# quality against noise, and processing speed.
add_executable(sorrelin_decode sorrelin_decode.cpp)
target_link_libraries(sorrelin_decode PRIVATE decoder platform_core platform_audio)

add_executable(sorrelin_cer sorrelin_cer.cpp)
target_link_libraries(sorrelin_cer PRIVATE decoder decoder_signal hf_channel platform_core)

add_executable(sorrelin_cpu sorrelin_cpu.cpp)
target_link_libraries(sorrelin_cpu PRIVATE decoder decoder_signal platform_core)

# The program's host link: round trips, start-up, the ring, latency, idle CPU.
add_executable(sorrelin_link sorrelin_link.cpp)
target_link_libraries(sorrelin_link PRIVATE decoder decoder_signal platform_core)
morvane_program_path(sorrelin_link SORRELIN_PROGRAM sorrelin)

# The transmitters: a text sent into a WAV file, and their measures.
add_executable(sorrelin_transmit sorrelin_transmit.cpp SorrelinTx.h)
target_link_libraries(sorrelin_transmit PRIVATE decoder platform_core platform_audio)

add_executable(sorrelin_tx sorrelin_tx.cpp SorrelinTx.h)
target_link_libraries(sorrelin_tx PRIVATE decoder decoder_signal platform_core platform_audio platform_fakes)
