# PSK engine: the transmitter's symbol clock, the test-signal tool, and the receive side.
add_executable(psk_tx_clock psk_tx_clock.cpp)
target_link_libraries(psk_tx_clock PRIVATE pskengine platform_core)

add_executable(psk_generate psk_generate.cpp)
target_link_libraries(psk_generate PRIVATE psk_signal platform_core)

# Receive side: a decoder for any WAV, decode quality against theory, CPU cost.
add_executable(psk_decode psk_decode.cpp)
target_link_libraries(psk_decode PRIVATE pskengine psk_signal platform_core)

add_executable(psk_cer psk_cer.cpp)
target_link_libraries(psk_cer PRIVATE pskengine psk_signal platform_core)

add_executable(psk_cpu psk_cpu.cpp)
target_link_libraries(psk_cpu PRIVATE pskengine psk_signal platform_core)

# The receive road through the main window: posted message to pane, a full
# ring into a long pane, Enable on the loopback device.
add_executable(psk_rx_bench psk_rx_bench.cpp)
target_link_libraries(psk_rx_bench PRIVATE morvane_ui platform_core pskengine_fakes platform_fakes)

# The live program through the test run's sound server: Start to the first
# decoded character, and the CPU share while three stations play.
add_executable(psk_live_bench psk_live_bench.cpp)
target_link_libraries(psk_live_bench PRIVATE morvane_ui platform_core pskengine_fakes platform_fakes psk_signal)
