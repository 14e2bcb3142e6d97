#pragma once

// Every program here answers --help with its usage on standard output and
// exit status 0, before it sets anything up.

#include <cstdio>
#include <cstring>

inline bool askedForHelp(int argc, char **argv, const char *usage)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return true;
        }
    }
    return false;
}
