# The macro runner: expansion, a run in PSK31, a button's first character and
# the explanation popup, each within its limit.
add_executable(macro_run_bench macro_run_bench.cpp)
target_link_libraries(macro_run_bench PRIVATE morvane_ui platform_core pskengine_fakes platform_fakes benchmark::benchmark)
