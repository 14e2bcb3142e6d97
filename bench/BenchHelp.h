#pragma once

// Every program here answers --help with its usage on standard output and
// exit status 0, before it sets anything up.

#include <cstdio>
#include <cstdlib>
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

// CI runs every program once with MORVANE_BENCH_SHORT set: a few iterations,
// so that a hang or a crash fails the run. The figures are printed but the
// limits are not judged: a sanitizer build cannot meet them.
inline bool shortRun()
{
    const char *value = std::getenv("MORVANE_BENCH_SHORT");
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// full in a measuring run, few in a short one.
template <typename T>
T fullOrShort(T full, T few)
{
    return shortRun() ? few : full;
}

// The exit status of figures within their limits or not.
inline int judged(bool within)
{
    return within || shortRun() ? 0 : 1;
}
