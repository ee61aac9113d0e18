// The persistent key-value store: SQLite in WAL mode behind an in-memory cache.
//
// The file holds two tables, `ints` and `strings`, each (key TEXT PRIMARY KEY, value). An int and
// a string may share a key: the two kinds are separate namespaces. Every value is loaded at open;
// reads only ever look at the cache, and each write is one autocommitted statement, so it is in
// the WAL (and survives the process being killed) when setInt/setString returns.
#include "platform/settings_store.h"

#include <sqlite3.h>

#include <strings.h>

#include <climits>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

#include "platform/log.h"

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

// The files SQLite may keep beside a database: they travel with it when it is moved aside.
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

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

// What went wrong at open. Broken: the file itself is at fault (not a database, corrupt, from a
// newer game, not ours); it is moved aside. Unavailable: the file may well be fine (locked by
// another process, out of memory or disk, nothing there to move); it is left alone.
enum class Problem { None, Broken, Unavailable };

struct OpenResult {
    Problem problem = Problem::None;
    std::string why;
};

Problem classify(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
            return Problem::Unavailable;
        default:
            break;
    }
    switch (code) {
        case SQLITE_IOERR_NOMEM:
        case SQLITE_IOERR_SHMOPEN:
        case SQLITE_IOERR_SHMSIZE:
        case SQLITE_IOERR_SHMMAP:
        case SQLITE_IOERR_SHMLOCK:
            return Problem::Unavailable;
        default:
            return Problem::Broken;
    }
}

// True unless `path` surely does not exist (an error counts as existing: never overwrite).
bool mayExist(const std::string& path) {
    std::error_code error;
    fs::file_status status = fs::symlink_status(path, error);
    return status.type() != fs::file_type::not_found;
}

bool anyFileOfStoreExists(const std::string& path) {
    if (mayExist(path)) return true;
    for (const char* suffix : kSideSuffixes)
        if (mayExist(path + suffix)) return true;
    return false;
}

// Renames the store at `path` and the files beside it to PATH.broken-YYYYMMDD-HHMMSS (with -N
// added when that is taken), a name none of whose files exist.
bool moveAside(const std::string& path, std::string& newPath, std::string& error) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".broken-" + stamp;
    newPath.clear();
    for (int n = 1; n <= 1000 && newPath.empty(); ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        if (!anyFileOfStoreExists(candidate)) newPath = candidate;
    }
    if (newPath.empty()) {
        error = "no free name like " + base;
        return false;
    }
    // The database first: if a side file then fails to move, the next open finds it orphaned and
    // moves it aside too rather than let SQLite apply (or delete) it.
    std::string suffixes[] = {"", kSideSuffixes[0], kSideSuffixes[1], kSideSuffixes[2]};
    for (const std::string& suffix : suffixes) {
        std::string from = path + suffix;
        if (!mayExist(from)) continue;
        std::error_code renameError;
        fs::rename(from, newPath + suffix, renameError);
        if (renameError) {
            error = "renaming " + from + " to " + newPath + suffix + ": " + renameError.message();
            return false;
        }
    }
    return true;
}

class SqliteStore final : public SettingsStore {
public:
    SqliteStore(std::string path, Log& log) : path_(std::move(path)), log_(log) {}
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // Opens, checks, migrates and loads the file. On failure the store is unusable and must be
    // destroyed (which closes the file) before the file is moved.
    OpenResult open();

    int getInt(std::string_view key) override;
    void setInt(std::string_view key, int value) override;
    std::string getString(std::string_view key) override;
    void setString(std::string_view key, std::string_view value) override;
    void checkpoint() override;

private:
    OpenResult sqliteProblem(int code, std::string_view doing) const;
    int exec(const char* sql);
    int prepare(const char* sql, Statement& out, bool persistent);
    int queryInt(const char* sql, long long& out);
    std::string shapeProblem(const char* table, const char* valueType, int& code);
    int migrate(int fromVersion);
    int load();

    bool saveInt(std::string_view key, int value);
    bool saveString(std::string_view key, std::string_view value);
    bool finishWrite(sqlite3_stmt* statement, int bindCode, std::string_view key);
    void retryUnsaved();
    void passiveCheckpoint();

    std::string path_;
    Log& log_;
    bool existed_ = false;  // some file of the store was there before we opened it
    bool open_ = false;
    // Declared before the statements so that they are finalized before it closes.
    Database db_;
    Statement setInt_;
    Statement setString_;
    KeyMap<Cached<int>> ints_;
    KeyMap<Cached<std::string>> strings_;
    size_t unsaved_ = 0;
};

OpenResult SqliteStore::sqliteProblem(int code, std::string_view doing) const {
    std::string message = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(code);
    OpenResult result;
    // With no file there before, there is nothing to move aside: whatever failed is not the file.
    result.problem = existed_ ? classify(code) : Problem::Unavailable;
    result.why = std::string(doing) + ": " + message;
    return result;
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

int SqliteStore::load() {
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
        ints_.insert_or_assign(std::string(key, static_cast<size_t>(keyBytes)),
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
        strings_.insert_or_assign(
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
    existed_ = anyFileOfStoreExists(path_);
    {
        // A journal beside no database or an empty one (say a move aside that half failed):
        // SQLite would delete it, or apply it to a new file. Move it aside instead.
        std::error_code error;
        bool noDatabase = !mayExist(path_) ||
                          (fs::is_regular_file(path_, error) && fs::file_size(path_, error) == 0);
        for (const char* suffix : {"-wal", "-journal"}) {
            std::string journal = path_ + suffix;
            if (noDatabase && mayExist(journal) &&
                !(fs::is_regular_file(journal, error) && fs::file_size(journal, error) == 0))
                return {Problem::Broken, "found " + journal + " beside no database"};
        }
    }

    sqlite3* raw = nullptr;
    int code =
        sqlite3_open_v2(path_.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    db_.reset(raw);
    if (code != SQLITE_OK) return sqliteProblem(code, "opening it");
    sqlite3_extended_result_codes(db_.get(), 1);
    sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
    // Until the file passes the checks, closing must not fold its -wal into it (and delete the
    // -wal): a file we move aside keeps its bytes, journal included.
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(db_.get(), "main") == 1)
        return {Problem::Broken, "it can only be opened read-only"};

    // One process owns the file while the game runs: the cache assumes nobody else writes it, and
    // in WAL mode this also spares the shared-memory index (no -shm file, fewer system calls).
    // Set before the first read, which takes the lock.
    if ((code = exec("PRAGMA locking_mode = EXCLUSIVE")) != SQLITE_OK)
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

    // The file is ours and sound: from here on, closing folds the journal into it as usual.
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    // WAL: a commit is one append to the -wal file, and a crash at any moment leaves the file
    // whole. synchronous=NORMAL: commits are not fsynced (they survive the process dying, not the
    // machine losing power); checkpoints are. No automatic checkpoints: no write ever waits on
    // one; the game calls checkpoint() at scene changes.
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
    if ((code = load()) != SQLITE_OK) return sqliteProblem(code, "loading it");
    open_ = true;
    return {};
}

SqliteStore::~SqliteStore() {
    if (!open_) return;
    retryUnsaved();
    passiveCheckpoint();
    // The statements are finalized, then the connection closed, by the members' destructors.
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
    bool saved = saveInt(key, value);
    if (it == ints_.end()) {
        ints_.emplace(std::string(key), Cached<int>{value, saved});
    } else {
        if (!it->second.saved) --unsaved_;
        it->second = {value, saved};
    }
    if (!saved) ++unsaved_;
}

void SqliteStore::setString(std::string_view key, std::string_view value) {
    auto it = strings_.find(key);
    if (it != strings_.end() && it->second.saved && it->second.value == value)
        return;  // already on disk
    bool saved = saveString(key, value);
    if (it == strings_.end()) {
        strings_.emplace(std::string(key), Cached<std::string>{std::string(value), saved});
    } else {
        if (!it->second.saved) --unsaved_;
        it->second.value.assign(value);
        it->second.saved = saved;
    }
    if (!saved) ++unsaved_;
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
               "); keeping the value for this session only");
    return false;
}

// Writes again the values whose write failed; stops at the first that fails again.
void SqliteStore::retryUnsaved() {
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

void SqliteStore::passiveCheckpoint() {
    int walFrames = 0, checkpointed = 0;
    int code = sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_PASSIVE, &walFrames,
                                         &checkpointed);
    if (code != SQLITE_OK)
        log_.warning("Settings store " + path_ + ": checkpoint failed (" +
                     sqlite3_errmsg(db_.get()) + "); the values stay safe in " + path_ + "-wal");
}

void SqliteStore::checkpoint() {
    if (unsaved_ > 0) retryUnsaved();
    passiveCheckpoint();
}

}  // namespace

std::unique_ptr<SettingsStore> openSettingsStore(const std::string& path, Log& log) {
    const std::string noSaving = "; progress will not be saved this session";
    if (path.empty()) {
        log.error("The settings store has no path (no home directory was found)" + noSaving);
        return std::make_unique<MemoryStore>();
    }
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code error;
        fs::create_directories(parent, error);
        if (error) {
            log.error("Could not create the directory " + parent.string() +
                      " for the settings store (" + error.message() + ")" + noSaving);
            return std::make_unique<MemoryStore>();
        }
    }

    auto store = std::make_unique<SqliteStore>(path, log);
    OpenResult result = store->open();
    if (result.problem == Problem::None) return store;
    store.reset();  // closes the file before anything moves it
    if (result.problem == Problem::Unavailable) {
        log.error("Settings store " + path + " could not be opened (" + result.why + ")" +
                  noSaving);
        return std::make_unique<MemoryStore>();
    }

    std::string newPath, moveError;
    if (!moveAside(path, newPath, moveError)) {
        log.error("Settings store " + path + " could not be read (" + result.why +
                  ") and could not be moved aside (" + moveError + ")" + noSaving);
        return std::make_unique<MemoryStore>();
    }
    log.warning("Settings store " + path + " could not be read (" + result.why + "); moved it to " +
                newPath + " and started afresh");

    store = std::make_unique<SqliteStore>(path, log);
    result = store->open();
    if (result.problem == Problem::None) return store;
    store.reset();
    log.error("Could not start a fresh settings store at " + path + " (" + result.why + ")" +
              noSaving);
    return std::make_unique<MemoryStore>();
}

}  // namespace rs
