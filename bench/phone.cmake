# Phone: voice messages' start, gap and end, the labels, Start to RTS.
add_executable(phone_bench phone_bench.cpp)
target_link_libraries(phone_bench PRIVATE morvane_ui platform_core pskengine_fakes platform_fakes)

# QSO audio: the recorder's CPU, start and save times, the GUI thread's stalls.
add_executable(qso_audio_bench qso_audio_bench.cpp)
target_link_libraries(qso_audio_bench PRIVATE morvane_ui platform_core pskengine_fakes platform_fakes)
