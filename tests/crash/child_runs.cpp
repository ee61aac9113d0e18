// Running the game as a child process, and code in a child of the crash test's own.
#include "child_runs.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>

// Each child is forked with a pipe, read until its stream ends, then waited for, and its wait
// status becomes the result. One path replaces the child with another program and reports its
// output and exit; the other keeps this process's code, runs a function there and passes its
// string back. The shim's count files are parsed here too.
extern char** environ;

namespace rs::crash {

namespace {

std::string readAll(int fd) {
    std::string bytes;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

Outcome runProgram(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, double killAfterSeconds) {
    // Everything the child needs is built before the fork: between fork and exec a child of a
    // threaded process may only make system calls.
    std::vector<std::string> argv = arguments;
    std::vector<std::string> envp;
    for (char** e = environ; *e; ++e) {
        std::string setting = *e;
        std::string name = setting.substr(0, setting.find('='));
        bool replaced = false;
        for (const std::string& added : environment)
            replaced = replaced || added.substr(0, added.find('=')) == name;
        // getenv takes the first match, so an inherited setting of the same name has to go or it
        // would hide the added one.
        if (!replaced) envp.push_back(setting);
    }
    envp.insert(envp.end(), environment.begin(), environment.end());
    std::vector<char*> argvp = pointers(argv), envpp = pointers(envp);

    Outcome outcome;
    int fds[2];
    // Close-on-exec keeps a program started by another thread from holding this write end open,
    // which would delay the end of the output. The dup2 copies lose the flag and stay.
    if (pipe2(fds, O_CLOEXEC) != 0) return outcome;
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        execve(argvp[0], argvp.data(), envpp.data());
        _exit(127);
    }
    ::close(fds[1]);
    if (killAfterSeconds > 0) {
        usleep(static_cast<useconds_t>(killAfterSeconds * 1e6));
        // An exited child keeps its pid until waitpid, so a late kill leaves its exit status as it
        // was.
        kill(child, SIGKILL);
    }
    // Reading comes before waiting: a child with more output than the pipe holds would block and
    // never exit.
    outcome.output = readAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // Death by another signal gives -1 with `killed` false.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

std::string inChild(const std::function<std::string()>& work) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        ::close(fds[0]);
        // _exit skips the destructors and exit handlers copied from the parent. A failed write
        // gives status 3, which the parent turns into an empty string.
        _exit(writeAll(fds[1], work()) ? 0 : 3);
    }
    ::close(fds[1]);
    std::string bytes = readAll(fds[0]);
    ::close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? bytes : std::string();
}

std::vector<std::pair<std::string, long>> readCounts(const std::string& path) {
    std::vector<std::pair<std::string, long>> counts;
    std::ifstream in(path);
    std::string kind;
    long count = 0;
    while (in >> kind >> count) counts.emplace_back(kind, count);
    return counts;
}

// A missing file or kind counts as 0.
long countOf(const std::string& path, const std::string& kind) {
    for (auto& [k, n] : readCounts(path))
        if (k == kind) return n;
    return 0;
}

}  // namespace rs::crash
