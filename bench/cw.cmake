# Local CW keying on the real element timer: the error of each key edge at
# 20, 40 and 60 WPM with and without a busy GUI thread (targets at 60 WPM
# under load: p99 <= 0.5 ms, max <= 1.0 ms), the start with a 100 ms lead
# (<= 101 ms to the first key-down) and the process CPU (<= 5 %); then the
# same at 60 WPM through the transceiver's key in keying modes 0, 2 and 7.
add_executable(cw_keying_bench cw_keying_bench.cpp)
target_link_libraries(cw_keying_bench PRIVATE morvane_ui cw_core platform_core platform_fakes
                      pskengine_fakes Qt6::Core)

# CW's received text and keying switch: 10,000 "displaycw" characters into a
# full pane within 2 s, a keying switch within 20 ms, the enable within 100 ms.
add_executable(cw_display_bench cw_display_bench.cpp)
target_link_libraries(cw_display_bench PRIVATE morvane_ui platform_core platform_fakes
                      pskengine_fakes)

# The keyer chip over a pseudo-terminal, the fake chip answering after 5 ms on
# its own thread: the enable to a running chip (<= 50 ms), a reply to the next
# piece at the chip (median <= 3 ms, p99 <= 10 ms), the reconnection test of a
# silent chip (5.0-5.6 s after its last reply), 500 characters without a lost echo.
add_executable(winkey_bench winkey_bench.cpp)
target_link_libraries(winkey_bench PRIVATE morvane_ui cw_fakes platform_core platform_fakes
                      pskengine_fakes)
