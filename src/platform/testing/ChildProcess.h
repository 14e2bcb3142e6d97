#pragma once

#include <chrono>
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
//
// The children are forked while the test runs no other thread: Qt's pool is
// drained first, and any thread still running fails the test, since a child
// forked beside it can hang on a lock it held. A child that neither stops nor
// ends for stallAfter is killed; reset(i) then puts back the files child i
// had before it ran and it runs once more, and a second stall fails the test
// naming the child and its last call.
std::vector<ChildRun> runChildrenKilledAt(const std::function<void(int)> &work,
                                          const std::vector<int> &moments,
                                          const std::function<void(int)> &reset,
                                          std::chrono::milliseconds stallAfter =
                                              std::chrono::seconds(60));

// count kill moments below calls, drawn from a fixed seed: the same on every run.
std::vector<int> seededMoments(int calls, int count = 50);

// Runs work in a forked child and returns its exit status, -1 when it did not
// exit: for limits (setrlimit) that must not touch the test process.
int runInChild(const std::function<int()> &work);

} // namespace platform::childprocess
