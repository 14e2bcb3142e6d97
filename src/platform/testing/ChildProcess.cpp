#include "platform/testing/ChildProcess.h"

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
#include <iterator>
#include <map>
#include <random>
#include <vector>

#include <unistd.h>

namespace platform::childprocess {

namespace {

constexpr long kFileCalls[] = {
    SYS_openat,    SYS_write,     SYS_writev,   SYS_pwrite64, SYS_pwritev,
    SYS_fsync,     SYS_fdatasync, SYS_truncate, SYS_ftruncate, SYS_renameat,
    SYS_renameat2, SYS_linkat,    SYS_unlinkat, SYS_mkdirat,
#ifdef SYS_open
    SYS_open,      SYS_creat,     SYS_rename,   SYS_link,     SYS_unlink,
    SYS_mkdir,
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
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, unsigned(kFileCalls[i]),
                                  std::uint8_t(count - i), 0));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
           && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

int waitFor(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

std::vector<ChildRun> runChildrenKilledAt(const std::function<void(int)> &work,
                                          const std::vector<int> &moments)
{
    // A fork of a sanitized program is slow (its page tables are copied) and
    // so is a forked child's start (page faults): the next fork overlaps the
    // children already started.
    constexpr std::size_t kTogether = 8;
    struct Child
    {
        std::size_t index;
        bool started = false; // past its first stop, traced with our options
    };
    std::vector<ChildRun> runs(moments.size());
    std::map<pid_t, Child> running;
    std::size_t next = 0;
    while (next < moments.size() || !running.empty()) {
        if (running.size() < kTogether && next < moments.size()) {
            const std::size_t index = next++;
            const pid_t pid = ::fork();
            if (pid == 0) {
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
        const pid_t pid = ::waitpid(-1, &status, __WALL);
        if (pid < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        const auto found = running.find(pid);
        if (found == running.end())
            continue;
        Child &child = found->second;
        ChildRun &run = runs[child.index];
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            running.erase(found); // exit 127: it could not be traced, calls stay -1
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
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0)
        ::_exit(work());
    const int status = waitFor(pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace platform::childprocess
