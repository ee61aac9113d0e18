// The files of the settings store on disk: what lies at its path, the lock that keeps a second
// copy of the game away, and moving a broken store aside with the journals beside it.
#pragma once

#include <string>

namespace rs {

// The files SQLite may keep beside a database: they travel with it when it is moved aside.
inline constexpr const char* kStoreSideSuffixes[] = {"-wal", "-shm", "-journal"};

enum class StorePathKind { Missing, RegularFile, SomethingElse, Unknown };

// What lies at `path`, following a symbolic link. Unknown: it could not be looked at.
StorePathKind storePathKind(const std::string& path, std::string& why);

// True unless `path` surely does not exist (an error counts as existing: never overwrite).
bool mayExist(const std::string& path);

// True for a file that is missing or holds no bytes.
bool isMissingOrEmpty(const std::string& path);

// True for a regular file with bytes in it that do not begin as every SQLite database does: a
// file that was never a save, as opposed to a save that was damaged.
bool isNoDatabaseAtAll(const std::string& path);

// A rollback journal left by the very first transaction of a new database (its header says the
// database had no pages before): it holds nothing that could be lost.
bool isJournalOfAnEmptyDatabase(const std::string& journalPath);

// An exclusive advisory lock on the store's file, held while the game runs so that a second copy
// of the game cannot open the same save. Creates the file (empty) when it is missing.
class StoreLock {
public:
    // HeldByGame: another copy of the game holds it; HeldByOther: some other program does.
    enum class Result { Locked, HeldByGame, HeldByOther, Failed };

    StoreLock() = default;
    ~StoreLock() { release(); }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    Result take(const std::string& path, std::string& why);
    bool held() const { return fd_ >= 0; }
    // False once `path` no longer names the locked file (it, or its directory, was removed or
    // replaced while the game ran): writes would go into a file nobody will find again.
    bool stillNamedBy(const std::string& path) const;
    // Only after SQLite has closed the file: closing any descriptor of a file drops the
    // process's record locks on it, SQLite's included.
    void release();

private:
    int fd_ = -1;
};

// True when the journals lying at `path` (with no database there) have a moved-aside database
// to join: moveStoreAside sends them there.
bool orphansHaveAPartner(const std::string& path);

// Renames the store at `path` (the file a link there points to, when it is one: the link stays)
// and the files beside it to PATH.broken-YYYYMMDD-HHMMSS (with -N
// added when that is taken). Journals found beside no database (a move that was cut short)
// join the newest moved-aside database that lacks them, so a pair never ends up split.
bool moveStoreAside(const std::string& path, std::string& newPath, std::string& error);

}  // namespace rs
