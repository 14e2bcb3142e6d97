# The broadband monitor: the whole monitor on our own engine, a running
# tick and a full character ring.
add_executable(monitor_bench monitor_bench.cpp)
target_link_libraries(monitor_bench PRIVATE morvane_ui platform_core pskengine_fakes platform_fakes
    psk_signal monitor_signal)
