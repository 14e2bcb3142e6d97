# The main window's layout transitions between the display and CW families.
add_executable(layout_bench layout_bench.cpp)
target_link_libraries(layout_bench PRIVATE morvane_ui platform_core pskengine_fakes benchmark::benchmark)
