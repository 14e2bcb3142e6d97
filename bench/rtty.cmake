# The RTTY engine link against the engine program.
add_executable(rtty_engine_link rtty_engine_link.cpp)
target_link_libraries(rtty_engine_link PRIVATE rttyengine pskengine_fakes platform_core)
add_dependencies(rtty_engine_link morvane-rtty-engine)
target_compile_definitions(rtty_engine_link PRIVATE
    MORVANE_RTTY_ENGINE="$<TARGET_FILE:morvane-rtty-engine>")
