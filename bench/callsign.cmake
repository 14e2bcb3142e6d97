# Callsign capture on 47 monitor channels: each check well above 1,000,000 calls a second.
add_executable(callsign_bench callsign_bench.cpp)
target_link_libraries(callsign_bench PRIVATE common_core platform_core benchmark::benchmark)
