// The persistent key-value store: SQLite in WAL mode behind an in-memory cache.
//
// The file holds two tables, `ints` and `strings`, each (key TEXT PRIMARY KEY, value). An int and
// a string may share a key: the two kinds are separate namespaces. Every value is loaded at open;
// reads only ever look at the cache, and each write is one autocommitted statement, so it is in
// the WAL (and survives the process being killed) when setInt/setString returns. Checkpoints run
// on a thread of the store's own; while one holds the connection, writes queue up in order and go
// in as soon as it lets go, so no frame waits for the disk.
#include "platform/settings_store.h"

#include <sqlite3.h>

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/log.h"
#include "platform/store_files.h"

namespace rs {

// ---- MemoryStore -------------------------------------------------------------------------------

int MemoryStore::getInt(std::string_view key) {
    auto it = ints_.find(std::string(key));
    return it == ints_.end() ? 0 : it->second;
}

void MemoryStore::setInt(std::string_view key, int value) {
    ints_[std::string(key)] = value;
}

std::string MemoryStore::getString(std::string_view key) {
    auto it = strings_.find(std::string(key));
    return it == strings_.end() ? std::string() : it->second;
}

void MemoryStore::setString(std::string_view key, std::string_view value) {
    strings_[std::string(key)] = std::string(value);
}

// ---- SQLite store ------------------------------------------------------------------------------

namespace {

namespace fs = std::filesystem;

// The schema version this build writes, kept in PRAGMA user_version. See SqliteStore::migrate.
constexpr int kSchemaVersion = 1;

// A second process opening the same file waits this long for the lock, then gives up.
constexpr int kBusyTimeoutMs = 1000;

// The WAL is cut back to this size when it restarts after a checkpoint.
constexpr const char* kJournalSizeLimit = "PRAGMA journal_size_limit = 4194304";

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

// An empty string_view may have a null data(), which SQLite would bind as NULL.
const char* bytesOf(std::string_view text) {
    return text.data() != nullptr ? text.data() : "";
}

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
enum class Problem { None, Broken, Unavailable, HeldElsewhere };

struct OpenResult {
    Problem problem = Problem::None;
    std::string why;
};

Problem classify(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Problem::Broken;
        default:
            return Problem::Unavailable;
    }
}

// First retry a second after a failure, then less and less often.
constexpr double kFirstRetrySeconds = 1;
constexpr double kLongestRetrySeconds = 30;

// Past this many pages in the WAL (about 4 MB) a passive checkpoint runs between frames.
constexpr int kCheckpointPages = 1000;

template <typename Value>
using Values = KeyMap<Cached<Value>>;

// The connection's mutex when it is free at once (no checkpoint is running on it), else nothing.
// A connection without a mutex (a library built for one thread) is always free.
class FreeConnection {
public:
    explicit FreeConnection(sqlite3* db) : mutex_(sqlite3_db_mutex(db)) {
        held_ = mutex_ == nullptr || sqlite3_mutex_try(mutex_) == SQLITE_OK;
    }
    ~FreeConnection() {
        if (held_ && mutex_) sqlite3_mutex_leave(mutex_);
    }
    FreeConnection(const FreeConnection&) = delete;
    FreeConnection& operator=(const FreeConnection&) = delete;
    explicit operator bool() const { return held_; }

private:
    sqlite3_mutex* mutex_;
    bool held_ = false;
};

// Runs passive checkpoints on a thread of its own, so that the syncs they end with never hold up
// a frame. It shares the store's (serialized) connection: while it works, the connection's mutex
// is taken and the store queues its writes rather than wait.
class Checkpointer {
public:
    explicit Checkpointer(sqlite3* db) : db_(db), thread_([this] { run(); }) {}
    ~Checkpointer() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    void request() {
        {
            std::lock_guard lock(mutex_);
            due_ = true;
            busy_ = true;
        }
        wake_.notify_one();
    }
    // Asked for or running: the store's writes wait in its queue, so the checkpoint gets the
    // connection at once however fast they come.
    bool busy() const { return busy_.load(std::memory_order_acquire); }
    // Asked after every frame: with nothing to hand over, no lock is taken.
    std::optional<std::string> takeError() {
        if (!failed_.load(std::memory_order_acquire)) return std::nullopt;
        std::lock_guard lock(mutex_);
        failed_.store(false, std::memory_order_relaxed);
        return std::exchange(error_, std::nullopt);
    }
    void waitUntilIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !due_ && !running_; });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return due_ || stop_; });
            if (stop_) return;
            due_ = false;
            running_ = true;
            lock.unlock();
            int walFrames = 0, checkpointed = 0;
            int code = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &walFrames,
                                                 &checkpointed);
            lock.lock();
            running_ = false;
            if (!due_) busy_.store(false, std::memory_order_release);
            if (code != SQLITE_OK) {
                error_ = sqlite3_errstr(code);
                failed_.store(true, std::memory_order_release);
            }
            idle_.notify_all();
        }
    }

    sqlite3* db_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool due_ = false;
    bool running_ = false;
    bool stop_ = false;
    std::atomic<bool> busy_{false};
    std::optional<std::string> error_;
    std::atomic<bool> failed_{false};  // error_ holds something
    std::thread thread_;               // last: starts once everything it uses exists
};

// A write waiting for a checkpoint to let go of the connection.
struct QueuedWrite {
    bool isInt = true;
    std::string key;
    int value = 0;
    std::string text;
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
    void checkpoint() override;
    void waitForCheckpoint() override {
        if (checkpointer_) checkpointer_->waitUntilIdle();
    }
    void betweenFrames(double frameSeconds) override;
    std::string takePlayerNotice() override;

private:
    OpenResult connect(Values<int>& ints, Values<std::string>& strings);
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

    bool saveInt(std::string_view key, int value);
    bool saveString(std::string_view key, std::string_view value);
    void save(QueuedWrite write);
    void drainQueue();
    void markUnsaved(const QueuedWrite& write);
    void startCheckpointer();
    bool finishWrite(sqlite3_stmt* statement, int bindCode, std::string_view key);
    void retryUnsaved();
    void passiveCheckpoint();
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
    int walPages_ = 0;
    std::string notice_;
    bool toldUnsaved_ = false;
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

OpenResult SqliteStore::sqliteProblem(int code, std::string_view doing) const {
    std::string message = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code);
    return {classify(code), std::string(doing) + ": " + message};
}

int SqliteStore::exec(const char* sql) {
    return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
}

int SqliteStore::prepare(const char* sql, Statement& out, bool persistent) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v3(db_.get(), sql, -1, persistent ? SQLITE_PREPARE_PERSISTENT : 0,
                                  &raw, nullptr);
    out.reset(raw);
    return code;
}

int SqliteStore::queryInt(const char* sql, long long& out) {
    Statement statement;
    int code = prepare(sql, statement, false);
    if (code != SQLITE_OK) return code;
    code = sqlite3_step(statement.get());
    if (code == SQLITE_ROW) {
        out = sqlite3_column_int64(statement.get(), 0);
        return SQLITE_OK;
    }
    return code == SQLITE_DONE ? SQLITE_ERROR : code;
}

// "" when `table` is a table of exactly (key TEXT PRIMARY KEY, value `valueType`); otherwise what
// is wrong with it. `code` is set when SQLite itself failed.
std::string SqliteStore::shapeProblem(const char* table, const char* valueType, int& code) {
    code = SQLITE_OK;
    Statement kind;
    if ((code = prepare("SELECT type FROM sqlite_master WHERE name = ?1", kind, false)) !=
        SQLITE_OK)
        return "?";
    sqlite3_bind_text(kind.get(), 1, table, -1, SQLITE_STATIC);
    code = sqlite3_step(kind.get());
    if (code == SQLITE_DONE) {
        code = SQLITE_OK;
        return std::string("table ") + table + " is missing";
    }
    if (code != SQLITE_ROW) return "?";
    code = SQLITE_OK;
    const char* type = reinterpret_cast<const char*>(sqlite3_column_text(kind.get(), 0));
    if (type == nullptr || std::string_view(type) != "table")
        return std::string(table) + " is a " + (type ? type : "null") + ", not a table";

    Statement columns;
    if ((code = prepare("SELECT name, type, pk FROM pragma_table_info(?1) ORDER BY cid", columns,
                        false)) != SQLITE_OK)
        return "?";
    sqlite3_bind_text(columns.get(), 1, table, -1, SQLITE_STATIC);
    struct Expected {
        const char* name;
        const char* type;
        int pk;
    };
    const Expected expected[] = {{"key", "TEXT", 1}, {"value", valueType, 0}};
    size_t count = 0;
    bool matches = true;
    while ((code = sqlite3_step(columns.get())) == SQLITE_ROW) {
        if (count >= 2) {
            matches = false;
            break;
        }
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
        const auto* declared = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1));
        int pk = sqlite3_column_int(columns.get(), 2);
        const Expected& want = expected[count++];
        if (name == nullptr || declared == nullptr || strcasecmp(name, want.name) != 0 ||
            strcasecmp(declared, want.type) != 0 || pk != want.pk)
            matches = false;
    }
    if (code != SQLITE_DONE && code != SQLITE_ROW) return "?";
    code = SQLITE_OK;
    if (matches && count == 2) return {};
    return std::string("table ") + table + " has the wrong shape";
}

// Brings a file at schema version `fromVersion` up to kSchemaVersion; called inside a
// transaction. Each step upgrades one version. To add version 2: raise kSchemaVersion, add
// `if (fromVersion < 2) { ...ALTER/CREATE/copy... }` after the version 1 step, and teach open()'s
// shape check the new shape. Files from a newer game (fromVersion > kSchemaVersion) never get here.
int SqliteStore::migrate(int fromVersion) {
    int code = SQLITE_OK;
    if (fromVersion < 1) {
        code = exec(
            "CREATE TABLE ints (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT "
            "ROWID;"
            "CREATE TABLE strings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT "
            "ROWID;");
        if (code != SQLITE_OK) return code;
    }
    // A later version migrates here: if (fromVersion < 2) { ... }
    static_assert(kSchemaVersion == 1, "add the migration step for the new version above");
    return exec("PRAGMA user_version = 1");
}

int SqliteStore::load(Values<int>& ints, Values<std::string>& strings) {
    size_t skipped = 0;
    std::string firstSkipped;
    auto skip = [&](const char* key) {
        if (skipped++ == 0) firstSkipped = key ? key : "";
    };
    Statement statement;
    int code = prepare("SELECT key, value FROM ints", statement, false);
    if (code != SQLITE_OK) return code;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        int keyBytes = sqlite3_column_bytes(statement.get(), 0);
        long long value = sqlite3_column_int64(statement.get(), 1);
        if (key == nullptr || sqlite3_column_type(statement.get(), 1) != SQLITE_INTEGER ||
            value < INT_MIN || value > INT_MAX) {
            skip(key);
            continue;
        }
        ints.insert_or_assign(std::string(key, static_cast<size_t>(keyBytes)),
                              Cached<int>{static_cast<int>(value), true});
    }
    if (code != SQLITE_DONE) return code;

    code = prepare("SELECT key, value FROM strings", statement, false);
    if (code != SQLITE_OK) return code;
    while ((code = sqlite3_step(statement.get())) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        int keyBytes = sqlite3_column_bytes(statement.get(), 0);
        int type = sqlite3_column_type(statement.get(), 1);
        if (key == nullptr || (type != SQLITE_TEXT && type != SQLITE_BLOB)) {
            skip(key);
            continue;
        }
        std::string keyString(key, static_cast<size_t>(keyBytes));
        const auto* value =
            type == SQLITE_TEXT
                ? reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 1))
                : static_cast<const char*>(sqlite3_column_blob(statement.get(), 1));
        int valueBytes = sqlite3_column_bytes(statement.get(), 1);
        strings.insert_or_assign(
            std::move(keyString),
            Cached<std::string>{
                value ? std::string(value, static_cast<size_t>(valueBytes)) : std::string(), true});
    }
    if (code != SQLITE_DONE) return code;
    if (skipped > 0)
        log_.warning("Settings store " + path_ + ": ignored " + std::to_string(skipped) +
                     " value(s) of the wrong type, the first with key '" + firstSkipped + "'");
    return SQLITE_OK;
}

OpenResult SqliteStore::open() {
    Values<int> ints;
    Values<std::string> strings;
    OpenResult result = connect(ints, strings);
    if (result.problem == Problem::None) {
        open_ = true;
        startCheckpointer();
        adopt(std::move(ints), std::move(strings));
        if (unsaved_ > 0) retryUnsaved();
        return result;
    }
    // A read-only save is still the player's: play on its values while retrying to write it.
    if (result.problem == Problem::Unavailable && readOnlyLoaded_ && !seeded_) {
        adopt(std::move(ints), std::move(strings));
        seeded_ = true;
    }
    close();
    if (readOnly_) removeSideFilesOfReadOnlyOpen();
    return result;
}

// Everything up to a usable connection, with the file's values in `ints` and `strings` (also
// when the file turns out to be read-only).
OpenResult SqliteStore::connect(Values<int>& ints, Values<std::string>& strings) {
    readOnly_ = false;
    readOnlyLoaded_ = false;
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) {
        std::error_code error;
        fs::create_directories(parent, error);
        if (error)
            return {Problem::Unavailable,
                    "creating the directory " + parent.string() + ": " + error.message()};
    }
    // A journal beside no database or an empty one. A rollback journal of the database's very
    // first transaction holds nothing (a first launch cut short): SQLite drops it. Journals that
    // belong to a database moved aside by a launch killed during the move go after it. A lone
    // -wal beside no database at all is moved aside rather than let SQLite apply it to a new file.
    if (isMissingOrEmpty(path_)) {
        for (const char* suffix : {"-wal", "-journal"}) {
            std::string journal = path_ + suffix;
            if (isMissingOrEmpty(journal)) continue;
            if (std::string_view(suffix) == "-journal" && isJournalOfAnEmptyDatabase(journal))
                continue;
            if (!mayExist(path_) || orphansHaveAPartner(path_))
                return {Problem::Broken, "found " + journal + " beside no database"};
        }
    }
    if (!lock_.held()) {
        std::string why;
        switch (lock_.take(path_, why)) {
            case StoreLock::Result::Locked:
                break;
            case StoreLock::Result::HeldElsewhere:
                return {Problem::HeldElsewhere, why};
            case StoreLock::Result::Failed:
                return {Problem::Unavailable, "opening it: " + why};
        }
    }

    sideFilesBefore_ = {mayExist(path_ + "-wal"), mayExist(path_ + "-shm")};
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(path_.c_str(), &raw,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                               nullptr);
    db_.reset(raw);
    if (code != SQLITE_OK) return sqliteProblem(code, "opening it");
    sqlite3_extended_result_codes(db_.get(), 1);
    // A retry between frames never waits for another program's lock.
    sqlite3_busy_timeout(db_.get(), retrying_ ? 0 : kBusyTimeoutMs);
    // Until the file passes the checks, closing must not fold its -wal into it (and delete the
    // -wal): a file we move aside keeps its bytes, journal included.
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    readOnly_ = sqlite3_db_readonly(db_.get(), "main") == 1;

    // One process owns the file while the game runs: the cache assumes nobody else writes it, and
    // in WAL mode this also spares the shared-memory index (no -shm file, fewer system calls).
    // Set before the first read, which takes the lock.
    // A read-only file is only read: normal locking lets SQLite read its WAL through a shared
    // index instead of needing to write the file.
    if (!readOnly_ && (code = exec("PRAGMA locking_mode = EXCLUSIVE")) != SQLITE_OK)
        return sqliteProblem(code, "locking it");

    // Read-only checks first, so that a file we will not keep is moved aside unchanged.
    long long version = 0;
    if ((code = queryInt("PRAGMA user_version", version)) != SQLITE_OK)
        return sqliteProblem(code, "reading it");
    {
        Statement check;
        if ((code = prepare("PRAGMA quick_check", check, false)) != SQLITE_OK)
            return sqliteProblem(code, "checking it");
        code = sqlite3_step(check.get());
        if (code != SQLITE_ROW)
            return sqliteProblem(code == SQLITE_DONE ? SQLITE_ERROR : code, "checking it");
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (verdict == nullptr || std::string_view(verdict) != "ok")
            return {Problem::Broken,
                    std::string("quick_check: ") + (verdict ? verdict : "no verdict")};
    }
    if (version > kSchemaVersion)
        return {Problem::Broken, "schema version " + std::to_string(version) +
                                     " is newer than this game knows (" +
                                     std::to_string(kSchemaVersion) + ")"};
    if (version < 0) return {Problem::Broken, "unknown schema version " + std::to_string(version)};
    if (version == 0) {
        long long objects = 0;
        if ((code = queryInt("SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK)
            return sqliteProblem(code, "reading it");
        if (objects > 0)
            return {Problem::Broken, "it holds tables but no schema version: not a settings store"};
    }
    auto checkShape = [&]() -> OpenResult {
        for (auto [table, type] : {std::pair{"ints", "INTEGER"}, std::pair{"strings", "TEXT"}}) {
            std::string problem = shapeProblem(table, type, code);
            if (code != SQLITE_OK) return sqliteProblem(code, "reading its tables");
            if (!problem.empty()) return {Problem::Broken, problem};
        }
        return {};
    };
    if (version == kSchemaVersion) {
        if (OpenResult shape = checkShape(); shape.problem != Problem::None) return shape;
    }
    if (readOnly_) {
        if (version == kSchemaVersion && (code = load(ints, strings)) != SQLITE_OK)
            return sqliteProblem(code, "loading it");
        readOnlyLoaded_ = true;
        return {Problem::Unavailable, "it can only be opened read-only"};
    }

    // The file is ours and sound: from here on, closing folds the journal into it as usual.
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    // WAL: a commit is one append to the -wal file, and a crash at any moment leaves the file
    // whole. synchronous=NORMAL: commits are not fsynced (they survive the process dying, not the
    // machine losing power); checkpoints are. No automatic checkpoints: no write ever waits on
    // one; the game calls checkpoint() at scene changes, and betweenFrames() runs one when the
    // WAL has grown long.
    {
        Statement mode;
        if ((code = prepare("PRAGMA journal_mode = WAL", mode, false)) != SQLITE_OK)
            return sqliteProblem(code, "switching it to WAL");
        code = sqlite3_step(mode.get());
        if (code != SQLITE_ROW)
            return sqliteProblem(code == SQLITE_DONE ? SQLITE_ERROR : code, "switching it to WAL");
        const auto* journal = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
        if (journal == nullptr || strcasecmp(journal, "wal") != 0)
            log_.warning("Settings store " + path_ + " stays in journal mode " +
                         (journal ? journal : "?") + ": WAL is not available there");
    }
    if ((code = exec("PRAGMA synchronous = NORMAL")) != SQLITE_OK)
        return sqliteProblem(code, "setting it up");
    if ((code = exec("PRAGMA wal_autocheckpoint = 0")) != SQLITE_OK)
        return sqliteProblem(code, "setting it up");
    sqlite3_wal_hook(db_.get(), &SqliteStore::walGrew, this);
    if ((code = exec(kJournalSizeLimit)) != SQLITE_OK) return sqliteProblem(code, "setting it up");

    if (version < kSchemaVersion) {
        if ((code = exec("BEGIN IMMEDIATE")) != SQLITE_OK)
            return sqliteProblem(code, "starting the migration");
        code = migrate(static_cast<int>(version));
        if (code == SQLITE_OK) code = exec("COMMIT");
        if (code != SQLITE_OK) {
            OpenResult failed =
                sqliteProblem(code, "migrating it from version " + std::to_string(version));
            exec("ROLLBACK");
            return failed;
        }
        if (OpenResult shape = checkShape(); shape.problem != Problem::None) return shape;
    }

    if ((code = prepare("INSERT OR REPLACE INTO ints (key, value) VALUES (?1, ?2)", setInt_,
                        true)) != SQLITE_OK ||
        (code = prepare("INSERT OR REPLACE INTO strings (key, value) VALUES (?1, ?2)", setString_,
                        true)) != SQLITE_OK)
        return sqliteProblem(code, "preparing its statements");
    if ((code = load(ints, strings)) != SQLITE_OK) return sqliteProblem(code, "loading it");
    return {};
}

// A read-only connection may create the -shm index, and an empty -wal, with the file's own
// read-only permissions: left there, they would refuse every write once the file is writable.
void SqliteStore::removeSideFilesOfReadOnlyOpen() {
    std::error_code ignored;
    if (!sideFilesBefore_.wal && isMissingOrEmpty(path_ + "-wal"))
        fs::remove(path_ + "-wal", ignored);
    if (!sideFilesBefore_.shm) fs::remove(path_ + "-shm", ignored);
}

void SqliteStore::close() {
    checkpointer_.reset();
    queue_.clear();
    setInt_.reset();
    setString_.reset();
    db_.reset();
    open_ = false;
    walPages_ = 0;
}

// The file's values become the cache. After playing from memory, what the session changed goes
// back to the file when the session started from the file's own values (a read-only save) or the
// file holds none (a first launch). A session that started from nothing over a save that could
// not be read would write first-launch values over the player's progress: the save wins.
void SqliteStore::adopt(Values<int> fileInts, Values<std::string> fileStrings) {
    bool fileEmpty = fileInts.empty() && fileStrings.empty();
    if (retrying_ && !seeded_ && !fileEmpty) {
        countUnsaved();
        if (unsaved_ > 0)
            log_.warning("Settings store " + path_ +
                         " can be read again: its saved progress is back, and the " +
                         std::to_string(unsaved_) +
                         " value(s) this session changed from a blank start were not written over "
                         "it");
        tellPlayer("Your saved progress could be read again and is back.");
    } else if (retrying_) {
        for (auto& [key, entry] : ints_)
            if (!entry.saved) fileInts.insert_or_assign(key, entry);
        for (auto& [key, entry] : strings_)
            if (!entry.saved) fileStrings.insert_or_assign(key, entry);
    }
    ints_ = std::move(fileInts);
    strings_ = std::move(fileStrings);
    countUnsaved();
}

void SqliteStore::countUnsaved() {
    unsaved_ = 0;
    for (auto& [key, entry] : ints_) unsaved_ += entry.saved ? 0 : 1;
    for (auto& [key, entry] : strings_) unsaved_ += entry.saved ? 0 : 1;
}

void SqliteStore::tellPlayer(std::string notice) {
    notice_ = notice_.empty() ? std::move(notice) : notice_ + "\n" + notice;
}

std::string SqliteStore::takePlayerNotice() {
    return std::exchange(notice_, {});
}

void SqliteStore::startRetrying(const std::string& why) {
    retrying_ = true;
    sinceRetry_ = 0;
    retryDelay_ = kFirstRetrySeconds;
    log_.error("Settings store " + path_ + " could not be opened (" + why +
               "); the game plays on from memory" + (seeded_ ? ", with the values it holds," : "") +
               " and keeps trying to open it to save them");
    if (seeded_)
        tellPlayer("Your save cannot be written (" + why +
                   "): your progress shows, but what you do now is kept only until the game can "
                   "save it to " +
                   path_ + ".");
    else
        tellPlayer("Your save could not be opened (" + why +
                   "). The game keeps this session's progress in memory and saves it to " + path_ +
                   " once it opens.");
}

void SqliteStore::retryOpening() {
    OpenResult result = open();
    switch (result.problem) {
        case Problem::None:
            retrying_ = false;
            log_.info("Settings store " + path_ +
                      " is open again; the values kept in memory are saved");
            tellPlayer("Your progress is being saved again.");
            return;
        case Problem::Unavailable:
        case Problem::HeldElsewhere:
            return;
        case Problem::Broken:
            break;
    }
    // Readable at last, and no store of ours: moved aside like at launch, then a fresh store
    // takes what this session played.
    lock_.release();
    std::string newPath, moveError;
    if (!moveStoreAside(path_, newPath, moveError)) {
        log_.error("Settings store " + path_ + " could not be read (" + result.why +
                   ") and could not be moved aside (" + moveError + ")");
        return;
    }
    log_.warning("Settings store " + path_ + " could not be read (" + result.why +
                 "); moved it to " + newPath + " and started afresh");
    tellPlayer("Your save could not be read, so it was kept aside as " + newPath + ".");
    // The fresh file is empty: every value of this session goes into it.
    seeded_ = true;
    for (auto& [key, entry] : ints_) entry.saved = false;
    for (auto& [key, entry] : strings_) entry.saved = false;
    if (open().problem == Problem::None) retrying_ = false;
}

SqliteStore::~SqliteStore() {
    if (!open_) return;
    checkpointer_.reset();
    drainQueue();
    retryUnsaved();
    passiveCheckpoint();
    // The statements are finalized, then the connection closed, then the lock released, by the
    // members' destructors.
}

int SqliteStore::getInt(std::string_view key) {
    auto it = ints_.find(key);
    return it == ints_.end() ? 0 : it->second.value;
}

std::string SqliteStore::getString(std::string_view key) {
    auto it = strings_.find(key);
    return it == strings_.end() ? std::string() : it->second.value;
}

void SqliteStore::setInt(std::string_view key, int value) {
    auto it = ints_.find(key);
    if (it != ints_.end() && it->second.saved && it->second.value == value)
        return;  // already on disk
    if (it == ints_.end()) {
        ints_.emplace(std::string(key), Cached<int>{value, open_});
    } else {
        if (!it->second.saved) --unsaved_;
        it->second = {value, open_};
    }
    if (!open_) {
        ++unsaved_;
        return;
    }
    save({true, std::string(key), value, {}});
}

void SqliteStore::setString(std::string_view key, std::string_view value) {
    auto it = strings_.find(key);
    if (it != strings_.end() && it->second.saved && it->second.value == value)
        return;  // already on disk
    if (it == strings_.end()) {
        strings_.emplace(std::string(key), Cached<std::string>{std::string(value), open_});
    } else {
        if (!it->second.saved) --unsaved_;
        it->second.value.assign(value);
        it->second.saved = open_;
    }
    if (!open_) {
        ++unsaved_;
        return;
    }
    save({false, std::string(key), 0, std::string(value)});
}

// Writes at once, or, while a checkpoint holds the connection, after the writes queued before.
// Either way the cache already holds the value, marked saved unless its write fails.
void SqliteStore::save(QueuedWrite write) {
    queue_.push_back(std::move(write));
    drainQueue();
}

// Runs the queued writes in order while the connection is free: a kill at any moment leaves a
// state the game wrote, in the order it wrote them.
void SqliteStore::drainQueue() {
    if (queue_.empty()) return;
    if (checkpointer_ && checkpointer_->busy()) return;  // written once the checkpoint is done
    FreeConnection free(db_.get());
    if (!free) return;
    while (!queue_.empty()) {
        const QueuedWrite& write = queue_.front();
        bool saved =
            write.isInt ? saveInt(write.key, write.value) : saveString(write.key, write.text);
        if (!saved) markUnsaved(write);
        queue_.pop_front();
    }
}

void SqliteStore::markUnsaved(const QueuedWrite& write) {
    auto flip = [this](auto& values, const auto& value, const std::string& key) {
        auto it = values.find(key);
        // A later write of the key, still queued, carries the newer value.
        if (it == values.end() || !it->second.saved || !(it->second.value == value)) return;
        it->second.saved = false;
        ++unsaved_;
    };
    if (write.isInt)
        flip(ints_, write.value, write.key);
    else
        flip(strings_, write.text, write.key);
}

void SqliteStore::startCheckpointer() {
    // Without a serialized connection the checkpoints stay on the caller's thread.
    if (sqlite3_threadsafe() != 0 && sqlite3_db_mutex(db_.get()) != nullptr)
        checkpointer_ = std::make_unique<Checkpointer>(db_.get());
}

bool SqliteStore::saveInt(std::string_view key, int value) {
    sqlite3_stmt* statement = setInt_.get();
    int code =
        sqlite3_bind_text64(statement, 1, bytesOf(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (code == SQLITE_OK) code = sqlite3_bind_int(statement, 2, value);
    return finishWrite(statement, code, key);
}

bool SqliteStore::saveString(std::string_view key, std::string_view value) {
    sqlite3_stmt* statement = setString_.get();
    int code =
        sqlite3_bind_text64(statement, 1, bytesOf(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (code == SQLITE_OK)
        code = sqlite3_bind_text64(statement, 2, bytesOf(value), value.size(), SQLITE_STATIC,
                                   SQLITE_UTF8);
    return finishWrite(statement, code, key);
}

// Runs a bound write statement: one autocommitted transaction, in the WAL when this returns true.
bool SqliteStore::finishWrite(sqlite3_stmt* statement, int bindCode, std::string_view key) {
    int code = bindCode == SQLITE_OK ? sqlite3_step(statement) : bindCode;
    std::string message;
    if (code != SQLITE_DONE)
        message = bindCode == SQLITE_OK ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(bindCode);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);  // the bindings point at the caller's memory
    if (code == SQLITE_DONE) return true;
    if (sqlite3_get_autocommit(db_.get()) == 0) exec("ROLLBACK");
    log_.error("Could not save setting '" + std::string(key) + "' in " + path_ + " (" + message +
               "); the value is kept in memory and saving it is tried again");
    if (!toldUnsaved_) {
        toldUnsaved_ = true;
        tellPlayer("Your progress is not being saved right now (" + message +
                   "). The game keeps it and tries again.");
    }
    return false;
}

// Writes again the values whose write failed; stops at the first that fails again.
void SqliteStore::retryUnsaved() {
    if (unsaved_ == 0 || !queue_.empty() || (checkpointer_ && checkpointer_->busy())) return;
    FreeConnection free(db_.get());
    if (!free) return;
    for (auto& [key, entry] : ints_) {
        if (unsaved_ == 0) return;
        if (entry.saved) continue;
        if (!saveInt(key, entry.value)) return;
        entry.saved = true;
        --unsaved_;
    }
    for (auto& [key, entry] : strings_) {
        if (unsaved_ == 0) return;
        if (entry.saved) continue;
        if (!saveString(key, entry.value)) return;
        entry.saved = true;
        --unsaved_;
    }
}

int SqliteStore::walGrew(void* self, sqlite3*, const char*, int pages) {
    static_cast<SqliteStore*>(self)->walPages_ = pages;
    return SQLITE_OK;
}

void SqliteStore::passiveCheckpoint() {
    walPages_ = 0;
    int walFrames = 0, checkpointed = 0;
    int code = sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_PASSIVE, &walFrames,
                                         &checkpointed);
    if (code != SQLITE_OK)
        log_.warning("Settings store " + path_ + ": checkpoint failed (" +
                     sqlite3_errmsg(db_.get()) + "); the values stay safe in " + path_ + "-wal");
}

void SqliteStore::checkpoint() {
    if (!open_) return;
    drainQueue();
    if (unsaved_ > 0) retryUnsaved();
    requestCheckpoint();
}

void SqliteStore::requestCheckpoint() {
    walPages_ = 0;
    if (checkpointer_)
        checkpointer_->request();
    else
        passiveCheckpoint();
}

void SqliteStore::betweenFrames(double frameSeconds) {
    sinceRetry_ += frameSeconds;
    bool due = sinceRetry_ >= retryDelay_;
    if (retrying_) {
        if (!due) return;
        sinceRetry_ = 0;
        retryDelay_ = std::min(retryDelay_ * 2, kLongestRetrySeconds);
        retryOpening();
        return;
    }
    if (!open_) return;
    drainQueue();
    if (checkpointer_)
        if (auto error = checkpointer_->takeError())
            log_.warning("Settings store " + path_ + ": checkpoint failed (" + *error +
                         "); the values stay safe in " + path_ + "-wal");
    if (unsaved_ > 0 && due) {
        sinceRetry_ = 0;
        retryUnsaved();
        retryDelay_ =
            unsaved_ == 0 ? kFirstRetrySeconds : std::min(retryDelay_ * 2, kLongestRetrySeconds);
    }
    // A long run of stops without a scene change: fold the journal back before it grows big.
    if (walPages_ >= kCheckpointPages) requestCheckpoint();
}

}  // namespace

OpenedStore openPlayerStore(const std::string& path, Log& log) {
    OpenedStore opened;
    if (path.empty()) {
        log.error(
            "The settings store has no path (no home directory was found); progress will not be "
            "saved this session");
        opened.store = std::make_unique<MemoryStore>();
        return opened;
    }
    std::string why;
    if (storePathKind(path, why) == StorePathKind::SomethingElse) {
        opened.refusal = StoreRefusal::NotAFile;
        opened.why = "the save " + path + " is not a regular file (" + why + ")";
        log.error("Refusing to use " + opened.why);
        return opened;
    }

    auto store = std::make_unique<SqliteStore>(path, log);
    OpenResult result = store->open();
    auto finish = [&](OpenResult outcome) {
        switch (outcome.problem) {
            case Problem::None:
                break;
            case Problem::HeldElsewhere:
                opened.refusal = StoreRefusal::AlreadyRunning;
                opened.why =
                    "the game is already running: its save " + path + " is in use by another copy";
                log.error(opened.why);
                return;
            case Problem::Unavailable:
            case Problem::Broken:
                store->startRetrying(outcome.why);
                break;
        }
        opened.store = std::move(store);
    };
    if (result.problem != Problem::Broken) {
        finish(result);
        return opened;
    }

    store.reset();  // closes the file and drops the lock before anything moves it
    std::string newPath, moveError;
    if (!moveStoreAside(path, newPath, moveError)) {
        log.error("Settings store " + path + " could not be read (" + result.why +
                  ") and could not be moved aside (" + moveError +
                  "); progress will not be saved this session");
        opened.store = std::make_unique<MemoryStore>();
        return opened;
    }
    log.warning("Settings store " + path + " could not be read (" + result.why + "); moved it to " +
                newPath + " and started afresh");
    store = std::make_unique<SqliteStore>(path, log);
    store->tellPlayer(
        "Your save could not be read, so a new game has started. The old save was kept as " +
        newPath + ".");
    finish(store->open());
    return opened;
}

std::unique_ptr<SettingsStore> openSettingsStore(const std::string& path, Log& log) {
    OpenedStore opened = openPlayerStore(path, log);
    if (opened.store) return std::move(opened.store);
    return std::make_unique<MemoryStore>();
}

}  // namespace rs
