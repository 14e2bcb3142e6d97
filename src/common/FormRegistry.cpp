#include "common/FormRegistry.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>

namespace common::FormRegistry {

namespace {

struct Entry
{
    void (*unload)() = nullptr;
    QWidget *window = nullptr;
    unsigned long long created = 0; // creation order
};

std::map<UnloadRank, Entry> &entries()
{
    static std::map<UnloadRank, Entry> map;
    return map;
}

// The windows still loaded when the application object goes, whichever
// program or test ends without unloading them: a widget outliving it (the
// windows' slots are static) would be destroyed after Qt has gone.
void releaseWithTheApplication()
{
    unloadThrough(UnloadRank::MorvaneMain);
}

} // namespace

void enter(UnloadRank rank, void (*unload)(), QWidget *window)
{
    static unsigned long long created = 0;
    entries()[rank] = Entry{unload, window, ++created};
    // Qt runs these first thing in the application object's destructor and
    // then forgets them, so each window's entry (re)registers it, once.
    qRemovePostRoutine(releaseWithTheApplication);
    qAddPostRoutine(releaseWithTheApplication);
}

void leave(UnloadRank rank)
{
    entries().erase(rank);
}

bool contains(UnloadRank rank)
{
    return entries().count(rank) != 0;
}

std::vector<QWidget *> loadedWindows()
{
    std::vector<const Entry *> order;
    for (const auto &[rank, entry] : entries()) {
        if (entry.window)
            order.push_back(&entry);
    }
    std::sort(order.begin(), order.end(),
              [](const Entry *a, const Entry *b) { return a->created < b->created; });
    std::vector<QWidget *> windows;
    windows.reserve(order.size());
    for (const Entry *entry : order)
        windows.push_back(entry->window);
    return windows;
}

void unloadThrough(UnloadRank last)
{
    // An unload may load or unload other windows, so look the next one up
    // afresh each time instead of walking a snapshot.
    auto &map = entries();
    auto it = map.begin();
    while (it != map.end() && it->first <= last) {
        const UnloadRank rank = it->first;
        void (*unload)() = it->second.unload;
        unload();
        it = map.upper_bound(rank);
    }
}

} // namespace common::FormRegistry
