# The main window's start-up and shutdown times.
add_executable(startup_bench startup_bench.cpp)
target_link_libraries(startup_bench PRIVATE morvane_ui platform_core pskengine_fakes platform_fakes)
