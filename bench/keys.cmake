# A key-down in the transmit pane to the transmitter's call on the PSK engine: at most 5 ms.
add_executable(keys_bench keys_bench.cpp)
target_link_libraries(keys_bench PRIVATE morvane_ui platform_core pskengine_fakes platform_fakes benchmark::benchmark)
