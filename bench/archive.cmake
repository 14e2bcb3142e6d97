# A received character into its pane's archive file: median at most 1 ms.
add_executable(archive_bench archive_bench.cpp)
target_link_libraries(archive_bench PRIVATE morvane_ui platform_core pskengine_fakes platform_fakes benchmark::benchmark)
