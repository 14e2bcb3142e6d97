# The operating-mode switch: PSK31 to PSK63 at most 50 ms.
add_executable(modes_bench modes_bench.cpp)
target_link_libraries(modes_bench PRIVATE morvane_ui platform_core pskengine_fakes platform_fakes benchmark::benchmark)
