# Logging a QSO and spotting: LogQSO with the minilog on /dev/shm at most
# 10 ms, and on the build tree's disk (fsync included) measured; the record
# alone (field writers and record, no file) at least 50,000 records a second;
# ClearQSOInfo with every field filled at most 10 ms; UpdateOutgoingSpot with
# the window shown at most 2 ms.
add_executable(logging_bench logging_bench.cpp)
target_link_libraries(logging_bench PRIVATE morvane_ui logging_core platform_core pskengine_fakes
                      platform_fakes benchmark::benchmark)
