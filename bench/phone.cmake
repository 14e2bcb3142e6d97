# Phone: voice messages' start, gap and end, the labels, Start to RTS.
add_executable(phone_bench phone_bench.cpp)
target_link_libraries(phone_bench PRIVATE morvane_ui platform_core pskengine_fakes platform_fakes)
