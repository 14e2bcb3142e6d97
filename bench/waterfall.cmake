# The tuning display's drawing: one line at a time and the engine's full rate.
add_executable(waterfall_bench waterfall_bench.cpp)
target_link_libraries(waterfall_bench PRIVATE morvane_ui platform_core pskengine_fakes platform_fakes
    psk_signal rttyengine_fakes)
