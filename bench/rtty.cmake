# The RTTY engine link against the engine program.
add_executable(rtty_engine_link rtty_engine_link.cpp)
target_link_libraries(rtty_engine_link PRIVATE rttyengine pskengine_fakes platform_core)
morvane_program_path(rtty_engine_link MORVANE_RTTY_ENGINE morvane-rtty-engine)
