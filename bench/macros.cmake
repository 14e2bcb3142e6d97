# The macro slots' edits, their loading from the store and from bank files,
# and the main window's bank switch: each within its limit.
add_executable(macros_bench macros_bench.cpp)
target_link_libraries(macros_bench PRIVATE morvane_ui platform_core pskengine_fakes platform_fakes benchmark::benchmark)
