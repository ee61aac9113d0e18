// The settings store on SQLite: the pieces its connection, its writes and its front door share.
// Only the store's own sources include this.
//
// The file holds two tables, `ints` and `strings`, each (key TEXT PRIMARY KEY, value). An int and
// a string may share a key: the two kinds are separate namespaces. Every value is loaded at open;
// reads only ever look at the cache. Each write outside a player action is one autocommitted
// statement, and each action's writes are one transaction, so they are in the WAL (and survive the
// process being killed) when the write or the action returns. Checkpoints run on a thread of the
// store's own; while one holds the connection, writes queue up in order and go in as soon as it
// lets go, so no frame waits for the disk.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/settings_store.h"
#include "platform/store_checkpointer.h"
#include "platform/store_files.h"

namespace rs {
class Log;
}

namespace rs::sqlite_store {

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept {
        return std::hash<std::string_view>{}(key);
    }
};
// Looks up with a string_view without building a std::string.
template <typename Value>
using KeyMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

template <typename Value>
struct Cached {
    Value value;
    bool saved;  // false after a failed write: checkpoint() and the destructor try again
};

template <typename Value>
using Values = KeyMap<Cached<Value>>;

// After a failure, the first retry comes a second later, then less and less often.
inline constexpr double kFirstRetrySeconds = 1;
inline constexpr double kLongestRetrySeconds = 30;

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct DatabaseDeleter {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseDeleter>;

// What went wrong at open. Broken: SQLite read the file and found it is no store of ours (not a
// database, corrupt, from a newer game, other tables); it is moved aside. Unavailable: the file
// may well be fine (busy, read-only, out of memory, descriptors or disk, a read error); it is left
// where it is and opening it is tried again later.
// HeldElsewhere: another copy of the game plays on it; InUse: another program has it locked.
enum class Problem { None, Broken, Unavailable, HeldElsewhere, InUse };

struct OpenResult {
    Problem problem = Problem::None;
    std::string why;
};

// A write waiting for its commit: for a checkpoint to let go of the connection, or for the end of
// the player action it belongs to.
struct QueuedWrite {
    bool isInt = true;
    std::string key;
    int value = 0;
    std::string text;
    bool endsCommit = true;  // the last write of its commit
};

class SqliteStore final : public SettingsStore {
public:
    SqliteStore(std::string path, Log& log) : path_(std::move(path)), log_(log) {}
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // Locks, opens, checks, migrates and loads the file. Unless it returns None the connection is
    // closed again (the lock stays).
    OpenResult open();
    // Plays on from memory after `why`, retrying between frames.
    void startRetrying(const std::string& why);
    void tellPlayer(std::string notice);

    int getInt(std::string_view key) override;
    void setInt(std::string_view key, int value) override;
    std::string getString(std::string_view key) override;
    void setString(std::string_view key, std::string_view value) override;
    void beginAction() override { ++actionDepth_; }
    void endAction() override;
    void setCommitListener(std::function<void()> listener) override {
        commitListener_ = std::move(listener);
    }
    void checkpoint() override;
    void waitForCheckpoint() override {
        if (checkpointer_) checkpointer_->waitUntilIdle();
    }
    void betweenFrames(double frameSeconds) override;
    std::string takePlayerNotice() override;

private:
    // Connection and recovery (sqlite_store_open.cpp).
    OpenResult connect(Values<int>& ints, Values<std::string>& strings);
    bool placeRefusesWrites() const;
    void readCopy(Values<int>& ints, Values<std::string>& strings);
    OpenResult sqliteProblem(int code, std::string_view doing) const;
    int exec(const char* sql);
    int prepare(const char* sql, Statement& out, bool persistent);
    int queryInt(const char* sql, long long& out);
    std::string shapeProblem(const char* table, const char* valueType, int& code);
    int migrate(int fromVersion);
    int load(Values<int>& ints, Values<std::string>& strings);
    void close();
    void removeSideFilesOfReadOnlyOpen();
    void retryOpening();
    void adopt(Values<int> fileInts, Values<std::string> fileStrings);
    void countUnsaved();
    bool fileWasRemoved();
    void startOverAfterRemoval();

    // Writes, commits and checkpoints (sqlite_store_writes.cpp).
    void save(QueuedWrite write);
    void drainQueue();
    bool commitGroup(std::size_t count);
    void markQueuedUnsaved(std::size_t count);
    bool bindAndStep(const QueuedWrite& write, std::string& error);
    bool saveInt(std::string_view key, int value, std::string& error);
    bool saveString(std::string_view key, std::string_view value, std::string& error);
    bool step(sqlite3_stmt* statement, int bindCode, std::string& error);
    bool beginTransaction(std::string& error);
    bool commitTransaction(std::string& error);
    void writeFailed(std::string_view key, const std::string& error);
    void writesWork();
    void startCheckpointer();
    bool retryUnsaved();
    void checkpointHere(int mode);
    void requestCheckpoint();
    static int walGrew(void* self, sqlite3*, const char*, int pages);

    std::string path_;
    Log& log_;
    bool open_ = false;
    // Retrying: the values are in memory only until the file opens.
    bool retrying_ = false;
    // While retrying, the cache holds what the file held (a read-only save) rather than nothing.
    bool seeded_ = false;
    bool readOnly_ = false;        // the last open found the file read-only
    bool readOnlyLoaded_ = false;  // ... and read its values
    struct {
        bool wal = false, shm = false;
    } sideFilesBefore_;
    double sinceRetry_ = 0;
    double retryDelay_ = kFirstRetrySeconds;
    double sinceLookedForFile_ = 0;
    int walPages_ = 0;
    int actionDepth_ = 0;
    std::string notice_;
    bool toldUnsaved_ = false;
    bool writesFailing_ = false;  // said once in the log; said again when they work
    std::function<void()> commitListener_;
    // Closed last: SQLite's own locks on the file go when any descriptor of it is closed.
    StoreLock lock_;
    // Declared before the statements so that they are finalized before it closes.
    Database db_;
    Statement setInt_;
    Statement setString_;
    // Destroyed (joined) before the connection closes.
    std::unique_ptr<Checkpointer> checkpointer_;
    std::deque<QueuedWrite> queue_;  // in the order the game wrote them
    Values<int> ints_;
    Values<std::string> strings_;
    size_t unsaved_ = 0;
};

}  // namespace rs::sqlite_store
