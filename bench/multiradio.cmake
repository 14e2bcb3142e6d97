# The Multiple Radios window's load and a switch between radios.
add_executable(multiradio_bench multiradio_bench.cpp)
target_link_libraries(multiradio_bench PRIVATE morvane_ui platform_core pskengine_fakes
    platform_fakes)
