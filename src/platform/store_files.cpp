// The settings store's files: kinds of path, the lock, moving aside.
#include "platform/store_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/user_files.h"

namespace rs {

namespace fs = std::filesystem;

// Sorts out what lies at the save's path, holds a file lock on it, and renames a database together
// with its side files when it has to make way. The checks lean on one another: mayExist answers
// for a single path, and the emptiness test, the search for a free name and the renames build on
// it. A move is several renames and can stop between any two, so moveStoreAside first looks for
// journals left by such a stop and sends them after their database. Failures come back as a result
// plus a line of text.
StorePathKind storePathKind(const std::string& path, std::string& why) {
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    // Tested before the error code, which can be set for a missing path too; the other order would
    // report a new player's path as Unknown.
    if (status.type() == fs::file_type::not_found) return StorePathKind::Missing;
    if (error) {
        why = error.message();
        return StorePathKind::Unknown;
    }
    if (status.type() == fs::file_type::regular) return StorePathKind::RegularFile;
    switch (status.type()) {
        case fs::file_type::directory:
            why = "it is a directory";
            break;
        case fs::file_type::block:
        case fs::file_type::character:
            why = "it is a device";
            break;
        case fs::file_type::fifo:
            why = "it is a pipe";
            break;
        case fs::file_type::socket:
            why = "it is a socket";
            break;
        default:
            why = "it is not a regular file";
            break;
    }
    return StorePathKind::SomethingElse;
}

// Does not follow links, so a dangling symlink counts as present. A path that cannot be examined,
// say for lack of permission, also gives true: only a definite "not found" gives false.
bool mayExist(const std::string& path) {
    std::error_code error;
    fs::file_status status = fs::symlink_status(path, error);
    return status.type() != fs::file_type::not_found;
}

// A directory, a dangling link or a file whose size cannot be read gives false, so only a definite
// absence or a zero-length regular file counts.
bool isMissingOrEmpty(const std::string& path) {
    std::error_code error;
    if (!mayExist(path)) return true;
    return fs::is_regular_file(path, error) && fs::file_size(path, error) == 0 && !error;
}

bool isNoDatabaseAtAll(const std::string& path) {
    static constexpr char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                        'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    std::error_code error;
    if (!fs::is_regular_file(path, error) || isMissingOrEmpty(path)) return false;
    std::ifstream in(path, std::ios::binary);
    char header[sizeof kMagic] = {};
    in.read(header, sizeof header);
    if (!in && in.gcount() == 0) return false;  // unreadable: cannot tell
    return in.gcount() < static_cast<std::streamsize>(sizeof header) ||
           std::memcmp(header, kMagic, sizeof kMagic) != 0;
}

bool isJournalOfAnEmptyDatabase(const std::string& journalPath) {
    // The header: 8 bytes of magic, the record count, the checksum seed, then the database's
    // size in pages before the transaction (big-endian), at offset 16.
    static constexpr unsigned char kMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    std::ifstream in(journalPath, std::ios::binary);
    unsigned char header[20] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (in.gcount() < static_cast<std::streamsize>(sizeof header)) return true;  // not hot
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0) return true;  // zeroed: not hot either
    // All four bytes zero means the database had no pages before the transaction; 00 00 00 05
    // would mean five pages and give false.
    return header[16] == 0 && header[17] == 0 && header[18] == 0 && header[19] == 0;
}

// ---- The lock ----------------------------------------------------------------------------------

namespace {

std::string firstLineOf(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

std::string ownProgramName() {
    return firstLineOf("/proc/self/comm");
}

// The name of the process that holds a whole-file lock on the file `info` describes, from the
// kernel's table of locks; "" when it cannot be told (no /proc, another kind of lock).
std::string lockHolderName(const struct stat& info) {
    std::ifstream locks("/proc/locks");
    std::string line;
    char inode[64];
    std::snprintf(inode, sizeof inode, ":%llu", static_cast<unsigned long long>(info.st_ino));
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"
        if (line.find("FLOCK") == std::string::npos) continue;
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, pid, device;
        if (!(fields >> number >> kind >> advisory >> mode >> pid >> device)) continue;
        if (device.size() < std::strlen(inode) ||
            device.compare(device.size() - std::strlen(inode), std::string::npos, inode) != 0)
            continue;
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        return firstLineOf("/proc/" + pid + "/comm");
    }
    return {};
}

}  // namespace

StoreLock::Result StoreLock::take(const std::string& path, std::string& why) {
    release();
    // A new save is the player's alone (SQLite gives its journals the same mode).
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, kUserFileMode);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);  // a read-only save
    if (fd < 0) {
        why = std::strerror(errno);
        return Result::Failed;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        why = "it is not a regular file";
        return Result::Failed;
    }
    fd_ = fd;
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return Result::Locked;
    if (errno == EWOULDBLOCK) {
        std::string holder = lockHolderName(info);
        release();
        // The game's programs (the game, its tests and tools) are all named railstop...
        if (holder.empty() || holder == ownProgramName() || holder.rfind("railstop", 0) == 0) {
            why = "another copy of the game has it open";
            return Result::HeldByGame;
        }
        why = "another program (" + holder + ") has it locked";
        return Result::HeldByOther;
    }
    // A file system without locks: play on, unguarded.
    return Result::Locked;
}

bool StoreLock::stillNamedBy(const std::string& path) const {
    if (fd_ < 0) return true;
    struct stat held {};
    struct stat named {};
    if (fstat(fd_, &held) != 0) return true;  // cannot tell: assume the best
    if (held.st_nlink == 0) return false;
    if (::stat(path.c_str(), &named) != 0) return errno != ENOENT && errno != ENOTDIR;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void StoreLock::release() {
    // Closing the descriptor gives up the lock; the -1 below makes a repeated release harmless.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// ---- Moving aside ------------------------------------------------------------------------------

namespace {

// A lone side file also makes a name taken; otherwise a database moved there would end up beside a
// stranger's journal.
bool anyFileOfStoreExists(const std::string& path) {
    if (mayExist(path)) return true;
    for (const char* suffix : kStoreSideSuffixes)
        if (mayExist(path + suffix)) return true;
    return false;
}

// "PATH.broken-20261224-101010" or with "-N": the stamp and N, for ordering.
struct BrokenName {
    std::string path;
    std::string stamp;
    long number = 1;
};

std::vector<BrokenName> movedAsideDatabases(const std::string& path) {
    std::vector<BrokenName> found;
    fs::path parent = fs::path(path).parent_path();
    std::string prefix = fs::path(path).filename().string() + ".broken-";
    std::error_code error;
    // If the directory cannot be opened the loop has no entries and the list stays empty. A path
    // without a directory part is searched in ".".
    for (const auto& entry : fs::directory_iterator(parent.empty() ? "." : parent, error)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::string rest = name.substr(prefix.size());
        // The stamp is 8 digits, a dash and 6 digits: 15 characters.
        if (rest.size() < 15) continue;
        BrokenName broken{(parent / name).string(), rest.substr(0, 15), 1};
        std::string tail = rest.substr(15);
        if (!tail.empty()) {
            if (tail[0] != '-' || tail.size() < 2 ||
                tail.find_first_not_of("0123456789", 1) != std::string::npos)
                continue;  // a side file ("-wal") or something else
            // At most nine digits are read, so the value fits a long and stol cannot throw: "-2"
            // gives 2, and a name without a tail keeps 1.
            broken.number = std::stol(tail.substr(1, 9));
        }
        found.push_back(std::move(broken));
    }
    return found;
}

// The newest database moved aside that has none of the journals lying at `path` now.
std::string partnerOfOrphans(const std::string& path) {
    // Points into the vector below, which must not change while this is in use.
    const BrokenName* newest = nullptr;
    std::vector<BrokenName> names = movedAsideDatabases(path);
    for (const BrokenName& name : names) {
        bool lacksAll = true;
        for (const char* suffix : kStoreSideSuffixes)
            if (mayExist(path + suffix) && mayExist(name.path + suffix)) lacksAll = false;
        if (!lacksAll) continue;
        // Stamps have a fixed width with the year first, so comparing them as text orders them by
        // time. The numbers are compared as numbers, so "-10" beats "-9" within the same second.
        if (!newest || name.stamp > newest->stamp ||
            (name.stamp == newest->stamp && name.number > newest->number))
            newest = &name;
    }
    return newest ? newest->path : std::string();
}

// Tries the bare stamp, then "-2" up to "-1000"; an empty result means all of them are taken.
std::string freeBrokenName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".broken-" + stamp;
    for (int n = 1; n <= 1000; ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        if (!anyFileOfStoreExists(candidate)) return candidate;
    }
    return {};
}

// A source that is not there counts as success, so callers can run through all the suffixes
// without knowing which files exist.
bool renameIfThere(const std::string& from, const std::string& to, std::string& error) {
    if (!mayExist(from)) return true;
    std::error_code renameError;
    fs::rename(from, to, renameError);
    if (!renameError) return true;
    error = "renaming " + from + " to " + to + ": " + renameError.message();
    return false;
}

}  // namespace

bool orphansHaveAPartner(const std::string& path) {
    return !partnerOfOrphans(path).empty();
}

bool moveStoreAside(const std::string& linkOrPath, std::string& newPath, std::string& error) {
    // A save that is a link: its target is the damaged file (SQLite keeps the journals beside
    // it); the link stays, so later saves still go where the player pointed it.
    std::string path = linkOrPath;
    std::error_code linkError;
    if (fs::is_symlink(linkOrPath, linkError)) {
        fs::path target = fs::canonical(linkOrPath, linkError);
        if (!linkError) path = target.string();
    }
    // Only journals (no database, or an empty one): they belong to a database moved aside by a
    // launch that was killed half-way through the move.
    if (isMissingOrEmpty(path)) {
        newPath = partnerOfOrphans(path);
        if (!newPath.empty()) {
            for (const char* suffix : kStoreSideSuffixes)
                if (!renameIfThere(path + suffix, newPath + suffix, error)) return false;
            return true;
        }
    }
    newPath = freeBrokenName(path);
    if (newPath.empty()) {
        error = "no free name like " + path + ".broken-...";
        return false;
    }
    // The database first: if a journal then fails to move, the next open finds it orphaned and
    // sends it after the database.
    if (!renameIfThere(path, newPath, error)) return false;
    for (const char* suffix : kStoreSideSuffixes)
        if (!renameIfThere(path + suffix, newPath + suffix, error)) return false;
    return true;
}

}  // namespace rs
