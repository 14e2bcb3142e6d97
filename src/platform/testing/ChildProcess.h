#pragma once

#include <functional>
#include <vector>

namespace platform::childprocess {

struct ChildRun
{
    bool killed = false; // ended by SIGKILL at its moment
    int calls = -1;      // file-changing calls reached; -1 when it could not be traced
};

// Runs work(i) in a forked child for each moments[i]. Each child stops before
// every system call that can change a file (open, write, sync, truncate,
// rename, link, unlink, mkdir) and is killed with SIGKILL at the one numbered
// moments[i] (from 0), before that call runs; a negative moment lets it run to
// its end, counting the calls. Moments are system calls, not times, so a seed
// gives the same runs each time. Several children run at once, so work(i) must
// touch only files of its own. A child leaves by _exit, running no exit
// handler of the test; the test program must have no other child running.
std::vector<ChildRun> runChildrenKilledAt(const std::function<void(int)> &work,
                                          const std::vector<int> &moments);

// count kill moments below calls, drawn from a fixed seed: the same on every run.
std::vector<int> seededMoments(int calls, int count = 50);

// Runs work in a forked child and returns its exit status, -1 when it did not
// exit: for limits (setrlimit) that must not touch the test process.
int runInChild(const std::function<int()> &work);

} // namespace platform::childprocess
