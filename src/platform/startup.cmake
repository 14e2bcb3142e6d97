# The program's end, the system's requests for it, its single-instance lock
# and the prompt file of a program that a test starts in another process.
target_sources(platform PRIVATE
    EndProgram.cpp EndProgram.h
    PromptFile.cpp PromptFile.h
    SingleInstance.cpp SingleInstance.h
    SystemClose.cpp SystemClose.h)

morvane_gtest(startup_platform_tests
    SOURCES Startup_test.cpp SystemClose_test.cpp
    LIBS platform)
