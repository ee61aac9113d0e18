// Preloaded into the game by the crash test: counts the system calls made on the store's files
// and kills the process with SIGKILL right before the N-th call of a chosen kind.
//
//   RAILSTOP_KILL_PATH    the store's path; calls on it and on PATH-wal, PATH-journal ... count
//   RAILSTOP_KILL_CALL    open, read, write, sync, truncate, lock, close, unlink or rename; or
//                         change: every call that can change the files, whatever its kind (a
//                         write of any form, a sync, a truncation or allocation, an unlink, a
//                         rename, an open that may create or truncate)
//   RAILSTOP_KILL_AT      N: killed before the N-th such call (none: only counted)
//   RAILSTOP_KILL_COUNTS  a file that gets "kind count" lines when the process exits normally
//   RAILSTOP_FAIL_CALL    a kind whose calls fail with EIO instead (a disk that errs for a while):
//   RAILSTOP_FAIL_FROM    the first failing call (1 by default) and
//   RAILSTOP_FAIL_COUNT   how many fail (1 by default)
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A call counts as its own kind and, when it can change the files, as a change too.
enum Kind {
    kOpen,
    kRead,
    kWrite,
    kSync,
    kTruncate,
    kLock,
    kClose,
    kUnlink,
    kRename,
    kChange,
    kKinds
};
constexpr const char* kNames[kKinds] = {"open", "read",  "write",  "sync",   "truncate",
                                        "lock", "close", "unlink", "rename", "change"};

constexpr int kMaxFd = 65536;
std::atomic<bool> storeFd[kMaxFd];
std::atomic<long> counts[kKinds];

const char* storePath() {
    static const char* path = std::getenv("RAILSTOP_KILL_PATH");
    return path;
}

// The kind of call a variable names, or -1.
int kindFrom(const char* variable) {
    const char* name = std::getenv(variable);
    for (int k = 0; name && k < kKinds; ++k)
        if (std::strcmp(name, kNames[k]) == 0) return k;
    return -1;
}

long numberFrom(const char* variable, long fallback) {
    const char* n = std::getenv(variable);
    return n ? std::atol(n) : fallback;
}

int killKind() {
    static const int kind = kindFrom("RAILSTOP_KILL_CALL");
    return kind;
}

long killAt() {
    static const long at = numberFrom("RAILSTOP_KILL_AT", 0);
    return at;
}

int failKind() {
    static const int kind = kindFrom("RAILSTOP_FAIL_CALL");
    return kind;
}

bool isStorePath(const char* path) {
    const char* store = storePath();
    return store && path && std::strncmp(path, store, std::strlen(store)) == 0;
}

bool isStoreFd(int fd) {
    return fd >= 0 && fd < kMaxFd && storeFd[fd].load();
}

bool changesFiles(Kind kind) {
    return kind == kWrite || kind == kSync || kind == kTruncate || kind == kUnlink ||
           kind == kRename;
}

// Counts a call of `kind` on the store; dies first when it is the chosen one. False when the
// call is to fail with EIO instead of being made.
bool before(Kind kind, bool changes) {
    long n = ++counts[kind];
    long change = changes ? ++counts[kChange] : 0;
    if ((kind == killKind() && n == killAt()) || (killKind() == kChange && change == killAt()))
        kill(getpid(), SIGKILL);
    static const long failFrom = numberFrom("RAILSTOP_FAIL_FROM", 1);
    static const long failCount = numberFrom("RAILSTOP_FAIL_COUNT", 1);
    long failing = failKind() == kChange ? change : kind == failKind() ? n : 0;
    if (failing >= failFrom && failing < failFrom + failCount) {
        errno = EIO;
        return false;
    }
    return true;
}

bool before(Kind kind) {
    return before(kind, changesFiles(kind));
}

void remember(int fd, const char* path) {
    if (fd >= 0 && fd < kMaxFd) storeFd[fd] = isStorePath(path);
}

template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

struct CountsAtExit {
    ~CountsAtExit() {
        const char* file = std::getenv("RAILSTOP_KILL_COUNTS");
        if (!file) return;
        if (FILE* out = std::fopen(file, "w")) {
            for (int k = 0; k < kKinds; ++k)
                std::fprintf(out, "%s %ld\n", kNames[k], counts[k].load());
            std::fclose(out);
        }
    }
} countsAtExit;

int openWith(const char* name, int dirfd, const char* path, int flags, mode_t mode, bool at) {
    if (isStorePath(path) && !before(kOpen, (flags & (O_CREAT | O_TRUNC)) != 0)) return -1;
    int fd;
    if (at)
        fd = real<int (*)(int, const char*, int, ...)>(name)(dirfd, path, flags, mode);
    else
        fd = real<int (*)(const char*, int, ...)>(name)(path, flags, mode);
    remember(fd, path);
    return fd;
}

mode_t modeOf(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

// fcntl and fcntl64 take one argument after the command, if any; a lock on the store counts.
int lockingFcntl(const char* name, int fd, int command, void* argument) {
    if (isStoreFd(fd) && (command == F_SETLK || command == F_SETLKW || command == F_OFD_SETLK) &&
        !before(kLock))
        return -1;
    return real<int (*)(int, int, ...)>(name)(fd, command, argument);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeOf(flags, args);
    va_end(args);
    return openWith("open", 0, path, flags, mode, false);
}
int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeOf(flags, args);
    va_end(args);
    return openWith("open64", 0, path, flags, mode, false);
}
int openat(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeOf(flags, args);
    va_end(args);
    return openWith("openat", dirfd, path, flags, mode, true);
}
int openat64(int dirfd, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    mode_t mode = modeOf(flags, args);
    va_end(args);
    return openWith("openat64", dirfd, path, flags, mode, true);
}

int close(int fd) {
    if (isStoreFd(fd)) {
        storeFd[fd] = false;
        before(kClose);  // a close is never failed: the descriptor goes either way
    }
    return real<int (*)(int)>("close")(fd);
}

ssize_t read(int fd, void* buffer, size_t size) {
    if (isStoreFd(fd) && !before(kRead)) return -1;
    return real<ssize_t (*)(int, void*, size_t)>("read")(fd, buffer, size);
}
ssize_t pread(int fd, void* buffer, size_t size, off_t at) {
    if (isStoreFd(fd) && !before(kRead)) return -1;
    return real<ssize_t (*)(int, void*, size_t, off_t)>("pread")(fd, buffer, size, at);
}
ssize_t pread64(int fd, void* buffer, size_t size, off_t at) {
    if (isStoreFd(fd) && !before(kRead)) return -1;
    return real<ssize_t (*)(int, void*, size_t, off_t)>("pread64")(fd, buffer, size, at);
}
ssize_t write(int fd, const void* buffer, size_t size) {
    if (isStoreFd(fd) && !before(kWrite)) return -1;
    return real<ssize_t (*)(int, const void*, size_t)>("write")(fd, buffer, size);
}
ssize_t pwrite(int fd, const void* buffer, size_t size, off_t at) {
    if (isStoreFd(fd) && !before(kWrite)) return -1;
    return real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, buffer, size, at);
}
ssize_t pwrite64(int fd, const void* buffer, size_t size, off_t at) {
    if (isStoreFd(fd) && !before(kWrite)) return -1;
    return real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64")(fd, buffer, size, at);
}
ssize_t writev(int fd, const iovec* parts, int count) {
    if (isStoreFd(fd) && !before(kWrite)) return -1;
    return real<ssize_t (*)(int, const iovec*, int)>("writev")(fd, parts, count);
}
ssize_t pwritev(int fd, const iovec* parts, int count, off_t at) {
    if (isStoreFd(fd) && !before(kWrite)) return -1;
    return real<ssize_t (*)(int, const iovec*, int, off_t)>("pwritev")(fd, parts, count, at);
}
ssize_t pwritev64(int fd, const iovec* parts, int count, off_t at) {
    if (isStoreFd(fd) && !before(kWrite)) return -1;
    return real<ssize_t (*)(int, const iovec*, int, off_t)>("pwritev64")(fd, parts, count, at);
}
ssize_t pwritev2(int fd, const iovec* parts, int count, off_t at, int flags) {
    if (isStoreFd(fd) && !before(kWrite)) return -1;
    return real<ssize_t (*)(int, const iovec*, int, off_t, int)>("pwritev2")(fd, parts, count, at,
                                                                             flags);
}
int fsync(int fd) {
    if (isStoreFd(fd) && !before(kSync)) return -1;
    return real<int (*)(int)>("fsync")(fd);
}
int fdatasync(int fd) {
    if (isStoreFd(fd) && !before(kSync)) return -1;
    return real<int (*)(int)>("fdatasync")(fd);
}
int sync_file_range(int fd, off_t at, off_t size, unsigned int flags) {
    if (isStoreFd(fd) && !before(kSync)) return -1;
    return real<int (*)(int, off_t, off_t, unsigned int)>("sync_file_range")(fd, at, size, flags);
}
int ftruncate(int fd, off_t size) {
    if (isStoreFd(fd) && !before(kTruncate)) return -1;
    return real<int (*)(int, off_t)>("ftruncate")(fd, size);
}
int ftruncate64(int fd, off_t size) {
    if (isStoreFd(fd) && !before(kTruncate)) return -1;
    return real<int (*)(int, off_t)>("ftruncate64")(fd, size);
}
int truncate(const char* path, off_t size) {
    if (isStorePath(path) && !before(kTruncate)) return -1;
    return real<int (*)(const char*, off_t)>("truncate")(path, size);
}
int truncate64(const char* path, off_t size) {
    if (isStorePath(path) && !before(kTruncate)) return -1;
    return real<int (*)(const char*, off_t)>("truncate64")(path, size);
}
// An allocation grows the file: a truncation in the other direction.
int fallocate(int fd, int mode, off_t at, off_t size) {
    if (isStoreFd(fd) && !before(kTruncate)) return -1;
    return real<int (*)(int, int, off_t, off_t)>("fallocate")(fd, mode, at, size);
}
int fallocate64(int fd, int mode, off_t at, off_t size) {
    if (isStoreFd(fd) && !before(kTruncate)) return -1;
    return real<int (*)(int, int, off_t, off_t)>("fallocate64")(fd, mode, at, size);
}
int posix_fallocate(int fd, off_t at, off_t size) {
    if (isStoreFd(fd) && !before(kTruncate)) return EIO;
    return real<int (*)(int, off_t, off_t)>("posix_fallocate")(fd, at, size);
}
int posix_fallocate64(int fd, off_t at, off_t size) {
    if (isStoreFd(fd) && !before(kTruncate)) return EIO;
    return real<int (*)(int, off_t, off_t)>("posix_fallocate64")(fd, at, size);
}
int fcntl(int fd, int command, ...) {
    va_list args;
    va_start(args, command);
    void* argument = va_arg(args, void*);
    va_end(args);
    return lockingFcntl("fcntl", fd, command, argument);
}
int fcntl64(int fd, int command, ...) {
    va_list args;
    va_start(args, command);
    void* argument = va_arg(args, void*);
    va_end(args);
    return lockingFcntl("fcntl64", fd, command, argument);
}
int flock(int fd, int operation) {
    if (isStoreFd(fd) && !before(kLock)) return -1;
    return real<int (*)(int, int)>("flock")(fd, operation);
}
int unlink(const char* path) {
    if (isStorePath(path) && !before(kUnlink)) return -1;
    return real<int (*)(const char*)>("unlink")(path);
}
int unlinkat(int dirfd, const char* path, int flags) {
    if (isStorePath(path) && !before(kUnlink)) return -1;
    return real<int (*)(int, const char*, int)>("unlinkat")(dirfd, path, flags);
}
// The C library's remove() unlinks through a call of its own that a preload does not see.
int remove(const char* path) {
    if (isStorePath(path) && !before(kUnlink)) return -1;
    return real<int (*)(const char*)>("remove")(path);
}
int rename(const char* from, const char* to) {
    if ((isStorePath(from) || isStorePath(to)) && !before(kRename)) return -1;
    return real<int (*)(const char*, const char*)>("rename")(from, to);
}
int renameat(int fromDir, const char* from, int toDir, const char* to) {
    if ((isStorePath(from) || isStorePath(to)) && !before(kRename)) return -1;
    return real<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    if ((isStorePath(from) || isStorePath(to)) && !before(kRename)) return -1;
    return real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(
        fromDir, from, toDir, to, flags);
}

}  // extern "C"
