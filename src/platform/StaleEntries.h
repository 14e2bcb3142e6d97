#pragma once

// What a program of this user that died without closing (SIGKILL, a crash)
// leaves behind: endpoint sockets and title links in the endpoint folder, and
// shared-memory blocks. A start removes them, and only them: an entry is
// removed when its owner is provably gone, never on age or guesswork, so a
// live peer's entries (another program, another runtime folder, a test beside
// it) always stay.

#include <QString>

namespace platform {

// Endpoint sockets of this user that refuse a connection (nobody has them
// bound), then title links (and their half-made ".new" links) whose endpoint
// is gone. The number of files removed.
int removeStaleEndpoints(const QString &folder);

// Blocks "quorrel.<uid>.*" of this user in the folder that no process has
// open or mapped; with a prefix, only blocks whose name starts with it. The
// number of blocks removed.
int removeStaleBlocks(const QString &folder = QStringLiteral("/dev/shm"),
                      const QString &prefix = QString());

// Both, for this process's endpoint folder and the system's shared memory.
void removeStaleEntries();

} // namespace platform
