# Key strings: parsing a 10,000-character string well within 10 ms.
add_executable(sendinput_bench sendinput_bench.cpp)
target_link_libraries(sendinput_bench PRIVATE morvane_ui platform_core benchmark::benchmark)
