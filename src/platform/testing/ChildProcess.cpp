#include "platform/testing/ChildProcess.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace platform::childprocess {

namespace {

struct FileCall
{
    long number;
    const char *name;
};

constexpr FileCall kFileCalls[] = {
    {SYS_openat, "openat"},       {SYS_write, "write"},         {SYS_writev, "writev"},
    {SYS_pwrite64, "pwrite64"},   {SYS_pwritev, "pwritev"},     {SYS_fsync, "fsync"},
    {SYS_fdatasync, "fdatasync"}, {SYS_truncate, "truncate"},   {SYS_ftruncate, "ftruncate"},
    {SYS_renameat, "renameat"},   {SYS_renameat2, "renameat2"}, {SYS_linkat, "linkat"},
    {SYS_unlinkat, "unlinkat"},   {SYS_mkdirat, "mkdirat"},
#ifdef SYS_open
    {SYS_open, "open"},           {SYS_creat, "creat"},         {SYS_rename, "rename"},
    {SYS_link, "link"},           {SYS_unlink, "unlink"},       {SYS_mkdir, "mkdir"},
#endif
};

// A seccomp filter hands those calls to the tracer and lets the rest run
// untraced, so the child is stopped only where a file can change. The test
// program and its child share one architecture, so the numbers need no check
// of it.
bool traceFileCalls()
{
    std::vector<sock_filter> filter;
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    const unsigned count = std::size(kFileCalls);
    for (unsigned i = 0; i < count; ++i) // a match jumps past the rest and the ALLOW
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(kFileCalls[i].number),
                                  std::uint8_t(count - i), 0));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
           && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// The file call a child is stopped at, by name.
std::string callAt(pid_t pid)
{
    __ptrace_syscall_info info{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0
        || info.op != PTRACE_SYSCALL_INFO_SECCOMP)
        return "an unknown call";
    for (const FileCall &call : kFileCalls)
        if (std::uint64_t(call.number) == info.seccomp.nr)
            return call.name;
    return "call " + std::to_string(info.seccomp.nr);
}

// The threads of this process but the caller, with their names.
std::string otherThreads()
{
    const std::string self = std::to_string(::gettid());
    std::string others;
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const std::string id = task.path().filename().string();
        if (id == self)
            continue;
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        others += (others.empty() ? "" : ", ") + id + " (" + name + ")";
    }
    return others;
}

// A fork copies only the calling thread: a lock another thread held then
// stays held in the child for good, as one of the sanitizers' (their
// allocator and stack depot take no care of a fork) or of the C library. So
// the children are forked while no other thread runs. Qt's pool keeps idle
// threads for a while after painting; they are joined, and the ones ending
// are waited for.
bool aloneForFork()
{
    QThreadPool::globalInstance()->waitForDone();
    using Clock = std::chrono::steady_clock;
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(60);
    std::string others = otherThreads();
    while (!others.empty() && Clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        others = otherThreads();
    }
    if (others.empty())
        return true;
    ADD_FAILURE() << "other threads run beside the test, so a forked child can hang on a lock "
                     "one of them held; stop them first: "
                  << others;
    return false;
}

int waitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// While the children run, their stops wake the tracer as SIGCHLD, taken by
// sigtimedwait; the handler Qt may have set (with no word of stops) waits
// aside until the end.
class ChildSignals
{
public:
    ChildSignals()
    {
        struct sigaction wake = {};
        wake.sa_handler = [](int) {};
        sigemptyset(&wake.sa_mask);
        ::sigaction(SIGCHLD, &wake, &m_action);
        const sigset_t child = childOnly();
        ::pthread_sigmask(SIG_BLOCK, &child, &m_mask);
    }
    ~ChildSignals() { restore(); }
    ChildSignals(const ChildSignals &) = delete;
    ChildSignals &operator=(const ChildSignals &) = delete;

    // The test's own signals again: at the end, and in each child.
    void restore() const
    {
        ::sigaction(SIGCHLD, &m_action, nullptr);
        ::pthread_sigmask(SIG_SETMASK, &m_mask, nullptr);
    }
    // Until a child's news or the time given.
    static void waitForNews(std::chrono::milliseconds limit)
    {
        const sigset_t child = childOnly();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
        const timespec wait{std::time_t(seconds.count()),
                            long(std::chrono::nanoseconds(limit - seconds).count())};
        ::sigtimedwait(&child, nullptr, &wait);
    }

private:
    static sigset_t childOnly()
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGCHLD);
        return set;
    }

    struct sigaction m_action = {};
    sigset_t m_mask = {};
};

} // namespace

std::vector<ChildRun> runChildrenKilledAt(const std::function<void(int)> &work,
                                          const std::vector<int> &moments,
                                          const std::function<void(int)> &reset,
                                          std::chrono::milliseconds stallAfter)
{
    std::vector<ChildRun> runs(moments.size());
    if (!aloneForFork())
        return runs;
    // A fork of a sanitized program is slow (its page tables are copied) and
    // so is a forked child's start (page faults): the next fork overlaps the
    // children already started.
    constexpr std::size_t kTogether = 8;
    using Clock = std::chrono::steady_clock;
    struct Child
    {
        std::size_t index;
        Clock::time_point seen = Clock::now(); // its fork or its last stop
        bool started = false; // past its first stop, traced with our options
        bool stalled = false; // killed for making no progress
        std::string lastCall = "none"; // the last it was let make
    };
    std::vector<bool> stalledBefore(moments.size(), false);
    std::deque<std::size_t> waiting;
    for (std::size_t i = 0; i < moments.size(); ++i)
        waiting.push_back(i);
    std::map<pid_t, Child> running;
    const ChildSignals childSignals;
    while (!waiting.empty() || !running.empty()) {
        if (running.size() < kTogether && !waiting.empty()) {
            const std::size_t index = waiting.front();
            waiting.pop_front();
            const pid_t pid = ::fork();
            if (pid == 0) {
                childSignals.restore();
                if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0 || !traceFileCalls())
                    ::_exit(127);
                ::raise(SIGSTOP); // the tracer sets its options here
                work(int(index));
                ::_exit(0);
            }
            if (pid > 0)
                running.emplace(pid, Child{index});
            continue;
        }
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, __WALL | WNOHANG);
        if (pid == 0) {
            // No news is waiting: a child silent for so long has stalled.
            const Clock::time_point now = Clock::now();
            for (auto &[stalledPid, child] : running) {
                if (!child.stalled && now - child.seen > stallAfter) {
                    child.stalled = true;
                    ::kill(stalledPid, SIGKILL);
                }
            }
            ChildSignals::waitForNews(
                std::min<std::chrono::milliseconds>(stallAfter, std::chrono::seconds(1)));
            continue;
        }
        if (pid < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        const auto found = running.find(pid);
        if (found == running.end())
            continue;
        Child &child = found->second;
        child.seen = Clock::now();
        ChildRun &run = runs[child.index];
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            if (child.stalled && !stalledBefore[child.index]) {
                // Its files as they were before it, so the run again starts
                // where the first did.
                stalledBefore[child.index] = true;
                reset(int(child.index));
                run = ChildRun{};
                waiting.push_front(child.index);
            } else if (child.stalled) {
                ADD_FAILURE() << "child " << child.index << " (to be killed at call "
                              << moments[child.index] << ") made no progress for "
                              << stallAfter.count() << " ms, twice; it had made " << run.calls
                              << " file calls, the last " << child.lastCall;
            }
            running.erase(found); // exit 127: it could not be traced, calls stay -1
        } else if (child.stalled) {
            // Killed for its stall: its end comes next.
        } else if (!child.started) {
            ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESECCOMP | PTRACE_O_EXITKILL);
            child.started = true;
            run.calls = 0;
            ::ptrace(PTRACE_CONT, pid, nullptr, 0);
        } else if (status >> 8 != (SIGTRAP | (PTRACE_EVENT_SECCOMP << 8))) {
            ::ptrace(PTRACE_CONT, pid, nullptr, WSTOPSIG(status)); // the child's own signal
        } else if (run.calls == moments[child.index]) {
            ::kill(pid, SIGKILL);
            run.killed = true;
        } else {
            child.lastCall = callAt(pid);
            ++run.calls;
            ::ptrace(PTRACE_CONT, pid, nullptr, 0);
        }
    }
    return runs;
}

std::vector<int> seededMoments(int calls, int count)
{
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> pick(0, calls > 0 ? calls - 1 : 0);
    std::vector<int> moments(std::size_t(count > 0 ? count : 0));
    for (int &moment : moments)
        moment = pick(random);
    return moments;
}

int runInChild(const std::function<int()> &work)
{
    if (!aloneForFork())
        return -1;
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0)
        ::_exit(work());
    const int status = waitFor(pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace platform::childprocess
