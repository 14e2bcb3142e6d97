# The RTTY engine link against the engine program.
add_executable(rtty_engine_link rtty_engine_link.cpp)
target_link_libraries(rtty_engine_link PRIVATE rttyengine pskengine_fakes platform_core)
morvane_program_path(rtty_engine_link MORVANE_RTTY_ENGINE morvane-rtty-engine)

# The engine's receiver: its level against S/N, its decode quality against
# noise, and its cost.
add_executable(rtty_engine_level rtty_engine_level.cpp)
target_link_libraries(rtty_engine_level PRIVATE rttyengine decoder_signal)
add_executable(rtty_engine_cpu rtty_engine_cpu.cpp)
target_link_libraries(rtty_engine_cpu PRIVATE rttyengine decoder_signal)
add_executable(rtty_engine_cer rtty_engine_cer.cpp)
target_link_libraries(rtty_engine_cer PRIVATE rttyengine decoder_signal hf_channel)

# The engine's life as the main window drives it, against the real program.
add_executable(rtty_lifecycle rtty_lifecycle.cpp)
target_link_libraries(rtty_lifecycle PRIVATE morvane_ui platform_core pskengine_fakes platform_fakes
                      benchmark::benchmark)
morvane_program_path(rtty_lifecycle MORVANE_RTTY_ENGINE morvane-rtty-engine)

# RTTY text through the engine link: pane 0's latency and burst, the first
# parameter load, and the decoder's start ahead of the engine.
add_executable(rtty_text rtty_text.cpp)
target_link_libraries(rtty_text PRIVATE morvane_ui platform_core platform_fakes pskengine_fakes
                      rttyengine_fakes)

# The RTTY channels on the main window: selection with layout, a typed
# character to the modem port, the transceiver-mode command.
add_executable(rtty_channels rtty_channels.cpp)
target_link_libraries(rtty_channels PRIVATE morvane_ui platform_core pskengine_fakes platform_fakes
                      benchmark::benchmark)

# The external modem on a pseudo-terminal: input to pane 1, the last echo to
# the return to receive, the program's end with the port stalled.
add_executable(rtty_modem rtty_modem.cpp)
target_link_libraries(rtty_modem PRIVATE morvane_ui platform_core pskengine_fakes platform_fakes
                      platform_pty_testing)
