# The suite links on a real session bus; run it under dbus-run-session.
add_executable(dde_bench dde_bench.cpp)
target_link_libraries(dde_bench PRIVATE morvane_ui platform_core platform_fakes common_core)
morvane_program_path(dde_bench MORVANE_FAKE_PARTNER fake_partner)
