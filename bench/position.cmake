# The station position: ParseLatLon, GetGridSquare and ComputeVector at least
# 200,000 calls a second each; 1 MB of receiver output in arrivals of 1 to 64
# bytes through the sentence reader in under 0.5 s, the assembler holding at
# most 1,024 characters after it.
add_executable(position_bench position_bench.cpp)
target_link_libraries(position_bench PRIVATE position_core benchmark::benchmark)
