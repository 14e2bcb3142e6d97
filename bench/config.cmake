# The configuration window's load and first show.
add_executable(config_load config_load.cpp)
target_link_libraries(config_load PRIVATE morvane_ui platform_core pskengine_fakes platform_fakes)

# The PSK tab's AFC-limit slider: a Scroll step and a drag.
add_executable(config_sliders config_sliders.cpp)
target_link_libraries(config_sliders PRIVATE morvane_ui platform_core pskengine_fakes platform_fakes)
