// The settings store's connection and its recovery: opening, checking, migrating and loading the
// file, playing on from memory while it cannot be opened, and starting again when it comes back.
#include <sqlite3.h>

#include <stdlib.h>
#include <strings.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/log.h"
#include "platform/sqlite_store.h"
#include "platform/user_files.h"

namespace rs::sqlite_store {

namespace {

namespace fs = std::filesystem;

// The schema version this build writes, kept in PRAGMA user_version. See SqliteStore::migrate.
constexpr int kSchemaVersion = 1;

// A second process opening the same file waits this long for the lock, then gives up.
constexpr int kBusyTimeoutMs = 1000;

// The WAL is cut back to this size when it restarts after a checkpoint.
constexpr const char* kJournalSizeLimit = "PRAGMA journal_size_limit = 4194304";

Problem classify(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Problem::Broken;
        default:
            return Problem::Unavailable;
    }
}

}  // namespace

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
    close();
    if (readOnly_) removeSideFilesOfReadOnlyOpen();
    // A save that can be read but not written here (a read-only file, directory or mount; a
    // journal that is a link) is still the player's: play on its values while retrying to write
    // it. What SQLite could not read in place it reads from a private copy.
    if (result.problem == Problem::Unavailable && !seeded_) {
        if (!readOnlyLoaded_ && placeRefusesWrites()) readCopy(ints, strings);
        if (readOnlyLoaded_) {
            adopt(std::move(ints), std::move(strings));
            seeded_ = true;
        }
    }
    return result;
}

// A save whose file, directory or mount is read-only, or whose journal is a link SQLite will
// not write through. (A save that is merely busy is not read behind its writer's back.)
bool SqliteStore::placeRefusesWrites() const {
    std::error_code error;
    fs::path parent = fs::path(path_).parent_path();
    if (access((parent.empty() ? fs::path(".") : parent).c_str(), W_OK) != 0) return true;
    if (access(path_.c_str(), W_OK) != 0) return true;
    for (const char* suffix : {"-wal", "-journal", "-shm"})
        if (fs::is_symlink(path_ + suffix, error)) return true;
    return false;
}

// Copies the save and its journal into a directory of the game's own and reads the copy, which
// SQLite can open however the original's place refuses writes. Sets readOnlyLoaded_ on success.
void SqliteStore::readCopy(Values<int>& ints, Values<std::string>& strings) {
    if (isMissingOrEmpty(path_)) return;
    std::error_code error;
    fs::path temporary = fs::temp_directory_path(error);
    if (error) return;
    std::string pattern = (temporary / "railstop-save-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    const fs::path directory = pattern;
    const std::string copy = (directory / "save").string();
    bool copied = fs::copy_file(path_, copy, error) && !error;
    if (copied && fs::is_regular_file(path_ + "-wal", error))
        copied = fs::copy_file(path_ + "-wal", copy + "-wal", error) && !error;
    if (copied) {
        SqliteStore reader(copy, log_);
        Values<int> copyInts;
        Values<std::string> copyStrings;
        if (reader.connect(copyInts, copyStrings).problem == Problem::None) {
            ints = std::move(copyInts);
            strings = std::move(copyStrings);
            readOnlyLoaded_ = true;
        }
    }
    fs::remove_all(directory, error);
}

// Everything up to a usable connection, with the file's values in `ints` and `strings` (also
// when the file turns out to be read-only).
OpenResult SqliteStore::connect(Values<int>& ints, Values<std::string>& strings) {
    readOnly_ = false;
    readOnlyLoaded_ = false;
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty()) {
        // The player's own: 0700, whatever the umask (the XDG base-directory rules).
        std::error_code error = makeUserDirectories(parent.string());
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
            case StoreLock::Result::HeldByGame:
                return {Problem::HeldElsewhere, why};
            case StoreLock::Result::HeldByOther:
                return {Problem::InUse, why};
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

bool SqliteStore::fileWasRemoved() {
    return !lock_.stillNamedBy(path_);
}

// The save (or its directory) went away under the game: the file it writes is one nobody will
// open again. The game holds every value, so it plays on from memory and writes all of them to
// the save's place as soon as that can be made again.
void SqliteStore::startOverAfterRemoval() {
    log_.error("Settings store " + path_ +
               " was removed while the game ran; the game keeps all of its progress in memory and "
               "writes it back there as soon as it can");
    tellPlayer(
        "Your save was removed while you played. The game keeps your progress and saves "
        "it again to " +
        path_ + ".");
    close();
    lock_.release();
    for (auto& [key, entry] : ints_) entry.saved = false;
    for (auto& [key, entry] : strings_) entry.saved = false;
    countUnsaved();
    seeded_ = true;
    retrying_ = true;
    sinceRetry_ = retryDelay_ = kFirstRetrySeconds;  // the first try comes at once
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
        case Problem::InUse:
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

}  // namespace rs::sqlite_store
