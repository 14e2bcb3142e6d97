#include "common/FormRegistry.h"

#include <map>

namespace common::FormRegistry {

namespace {

std::map<UnloadRank, void (*)()> &entries()
{
    static std::map<UnloadRank, void (*)()> map;
    return map;
}

} // namespace

void enter(UnloadRank rank, void (*unload)())
{
    entries()[rank] = unload;
}

void leave(UnloadRank rank)
{
    entries().erase(rank);
}

bool contains(UnloadRank rank)
{
    return entries().count(rank) != 0;
}

void unloadThrough(UnloadRank last)
{
    // An unload may load or unload other windows, so look the next one up
    // afresh each time instead of walking a snapshot.
    auto &map = entries();
    auto it = map.begin();
    while (it != map.end() && it->first <= last) {
        const UnloadRank rank = it->first;
        void (*unload)() = it->second;
        unload();
        it = map.upper_bound(rank);
    }
}

} // namespace common::FormRegistry
