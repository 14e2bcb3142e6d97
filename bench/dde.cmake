# The suite links on a real session bus; run it under dbus-run-session.
add_executable(dde_bench dde_bench.cpp)
target_link_libraries(dde_bench PRIVATE morvane_ui platform_core platform_fakes common_core)
add_dependencies(dde_bench fake_partner)
target_compile_definitions(dde_bench PRIVATE
    MORVANE_FAKE_PARTNER="$<TARGET_FILE:fake_partner>")
