# The QSO info panel: pane changes, the head, the start-up lists, the callsign box.
add_executable(qsoinfo_bench qsoinfo_bench.cpp)
target_link_libraries(qsoinfo_bench PRIVATE morvane_ui qsoinfo_core platform_core platform_fakes pskengine_fakes
                      benchmark::benchmark)
