// The settings store's writes: the cache, the queue that waits for a checkpoint, player actions
// committed as one transaction, retries of what could not be written, and checkpoints.
#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include "platform/log.h"
#include "platform/sqlite_store.h"
#include "platform/threads.h"

namespace rs::sqlite_store {

namespace {

// Past this many pages in the WAL (about 4 MB) a passive checkpoint runs between frames.
constexpr int kCheckpointPages = 1000;

// An empty string_view may have a null data(), which SQLite would bind as NULL.
const char* bytesOf(std::string_view text) {
    return text.data() != nullptr ? text.data() : "";
}

}  // namespace

SqliteStore::~SqliteStore() {
    if (!open_) return;
    checkpointer_.reset();
    // An action still open here never reached its end: what it wrote is all the game has.
    if (actionDepth_ > 0) {
        actionDepth_ = 0;
        if (!queue_.empty()) queue_.back().endsCommit = true;
    }
    drainQueue();
    retryUnsaved();
    // On a full disk the journal's own room is what the retries lack: fold it into the file and
    // cut it back, then try once more, and fold again what that wrote.
    checkpointHere(SQLITE_CHECKPOINT_TRUNCATE);
    if (unsaved_ > 0 && retryUnsaved()) checkpointHere(SQLITE_CHECKPOINT_TRUNCATE);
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
        return;  // already on disk, or on its way there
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
    save({true, std::string(key), value, {}, actionDepth_ == 0});
}

void SqliteStore::setString(std::string_view key, std::string_view value) {
    auto it = strings_.find(key);
    if (it != strings_.end() && it->second.saved && it->second.value == value)
        return;  // already on disk, or on its way there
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
    save({false, std::string(key), 0, std::string(value), actionDepth_ == 0});
}

void SqliteStore::endAction() {
    if (actionDepth_ == 0) return;  // an end without a beginning changes nothing
    if (--actionDepth_ > 0) return;
    // The action's writes wait at the back of the queue: the last one closes their commit.
    if (!queue_.empty() && !queue_.back().endsCommit) {
        queue_.back().endsCommit = true;
        drainQueue();
    }
}

// Writes at once, or, while a checkpoint holds the connection or a player action is still going
// on, after the writes queued before. Either way the cache already holds the value, marked saved
// unless its commit fails.
void SqliteStore::save(QueuedWrite write) {
    bool endsCommit = write.endsCommit;
    queue_.push_back(std::move(write));
    if (endsCommit) drainQueue();
}

// Commits the queued writes, one commit after the other, while the connection is free: a kill at
// any moment leaves a state the game meant, in the order it wrote it. Values that failed before
// go first, in the same order: nothing newer lands ahead of them.
void SqliteStore::drainQueue() {
    if (queue_.empty() || actionDepth_ > 0) return;
    if (checkpointer_ && checkpointer_->busy()) return;  // written once the checkpoint is done
    FreeConnection free(db_.get());
    if (!free) return;
    bool failing = unsaved_ > 0 && !retryUnsaved();
    while (!queue_.empty()) {
        auto end = std::find_if(queue_.begin(), queue_.end(),
                                [](const QueuedWrite& write) { return write.endsCommit; });
        if (end == queue_.end()) return;  // an action still under way
        auto count = static_cast<std::size_t>(end - queue_.begin()) + 1;
        if (failing || !commitGroup(count)) {
            failing = true;
            markQueuedUnsaved(count);
        }
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    }
}

// The first `count` queued writes as one commit: a single write autocommits, several share a
// transaction.
bool SqliteStore::commitGroup(std::size_t count) {
    std::string error;
    bool several = count > 1;
    if (several && !beginTransaction(error)) {
        writeFailed(queue_.front().key, error);
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (bindAndStep(queue_[i], error)) continue;
        if (several) exec("ROLLBACK");
        writeFailed(queue_[i].key, error);
        return false;
    }
    if (several && !commitTransaction(error)) {
        writeFailed(queue_.front().key, error);
        return false;
    }
    writesWork();
    return true;
}

// The cache still holds the values of writes whose commit failed: they are written again later.
void SqliteStore::markQueuedUnsaved(std::size_t count) {
    auto flip = [this](auto& values, const auto& value, const std::string& key) {
        auto it = values.find(key);
        // A later write of the key, still queued, carries the newer value.
        if (it == values.end() || !it->second.saved || !(it->second.value == value)) return;
        it->second.saved = false;
        ++unsaved_;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const QueuedWrite& write = queue_[i];
        if (write.isInt)
            flip(ints_, write.value, write.key);
        else
            flip(strings_, write.text, write.key);
    }
}

void SqliteStore::startCheckpointer() {
    // Without a serialized connection, or threads at all, the checkpoints stay on the caller's
    // thread.
    if (kHaveThreads && sqlite3_threadsafe() != 0 && sqlite3_db_mutex(db_.get()) != nullptr)
        checkpointer_ = std::make_unique<Checkpointer>(db_.get());
}

bool SqliteStore::bindAndStep(const QueuedWrite& write, std::string& error) {
    return write.isInt ? saveInt(write.key, write.value, error)
                       : saveString(write.key, write.text, error);
}

bool SqliteStore::saveInt(std::string_view key, int value, std::string& error) {
    sqlite3_stmt* statement = setInt_.get();
    int code =
        sqlite3_bind_text64(statement, 1, bytesOf(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (code == SQLITE_OK) code = sqlite3_bind_int(statement, 2, value);
    return step(statement, code, error);
}

bool SqliteStore::saveString(std::string_view key, std::string_view value, std::string& error) {
    sqlite3_stmt* statement = setString_.get();
    int code =
        sqlite3_bind_text64(statement, 1, bytesOf(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (code == SQLITE_OK)
        code = sqlite3_bind_text64(statement, 2, bytesOf(value), value.size(), SQLITE_STATIC,
                                   SQLITE_UTF8);
    return step(statement, code, error);
}

// Runs a bound write statement: outside a transaction it is one autocommitted transaction, in the
// WAL when this returns true.
bool SqliteStore::step(sqlite3_stmt* statement, int bindCode, std::string& error) {
    int code = bindCode == SQLITE_OK ? sqlite3_step(statement) : bindCode;
    if (code != SQLITE_DONE)
        error = bindCode == SQLITE_OK ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(bindCode);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);  // the bindings point at the caller's memory
    if (code == SQLITE_DONE) return true;
    // A failed statement inside an autocommit leaves no transaction; a failed commit may.
    if (sqlite3_get_autocommit(db_.get()) == 0) exec("ROLLBACK");
    return false;
}

bool SqliteStore::beginTransaction(std::string& error) {
    if (exec("BEGIN IMMEDIATE") == SQLITE_OK) return true;
    error = sqlite3_errmsg(db_.get());
    return false;
}

bool SqliteStore::commitTransaction(std::string& error) {
    if (exec("COMMIT") == SQLITE_OK) return true;
    error = sqlite3_errmsg(db_.get());
    if (sqlite3_get_autocommit(db_.get()) == 0) exec("ROLLBACK");
    return false;
}

// Said once in the log and once to the player, however many writes fail after it; writesWork()
// says when saving works again.
void SqliteStore::writeFailed(std::string_view key, const std::string& error) {
    if (writesFailing_) return;
    writesFailing_ = true;
    log_.error("Could not save setting '" + std::string(key) + "' in " + path_ + " (" + error +
               "); the values are kept in memory and saving them is tried again");
    if (!toldUnsaved_) {
        toldUnsaved_ = true;
        tellPlayer("Your progress is not being saved right now (" + error +
                   "). The game keeps it and tries again.");
    }
}

void SqliteStore::writesWork() {
    if (commitListener_) commitListener_();
    if (!writesFailing_ || unsaved_ > 0) return;
    writesFailing_ = false;
    toldUnsaved_ = false;
    log_.info("Settings store " + path_ +
              ": saving works again; the values kept in memory are saved");
    tellPlayer("Your progress is being saved again.");
}

// Writes again, in one commit, every value whose write failed. True when nothing is left unsaved.
bool SqliteStore::retryUnsaved() {
    if (unsaved_ == 0) return true;
    if (actionDepth_ > 0 || (checkpointer_ && checkpointer_->busy())) return false;
    FreeConnection free(db_.get());
    if (!free) return false;
    std::string error;
    std::string_view firstKey;
    if (!beginTransaction(error)) {
        writeFailed("(all)", error);
        return false;
    }
    auto writeAll = [&](auto& values, auto write) {
        for (auto& [key, entry] : values) {
            if (entry.saved) continue;
            if (firstKey.empty()) firstKey = key;
            if (!(this->*write)(key, entry.value, error)) {
                firstKey = key;
                return false;
            }
        }
        return true;
    };
    bool written = writeAll(ints_, &SqliteStore::saveInt) &&
                   writeAll(strings_, &SqliteStore::saveString) && commitTransaction(error);
    if (!written) {
        if (sqlite3_get_autocommit(db_.get()) == 0) exec("ROLLBACK");
        writeFailed(firstKey, error);
        return false;
    }
    for (auto& [key, entry] : ints_) entry.saved = true;
    for (auto& [key, entry] : strings_) entry.saved = true;
    unsaved_ = 0;
    writesWork();
    return true;
}

int SqliteStore::walGrew(void* self, sqlite3*, const char*, int pages) {
    static_cast<SqliteStore*>(self)->walPages_ = pages;
    return SQLITE_OK;
}

// Folds the journal into the file on this thread: PASSIVE as the checkpoint thread does, or, at
// exit, TRUNCATE: everything in and the journal cut to nothing, which gives its room back to a
// full disk.
void SqliteStore::checkpointHere(int mode) {
    walPages_ = 0;
    int walFrames = 0, checkpointed = 0;
    int code = sqlite3_wal_checkpoint_v2(db_.get(), "main", mode, &walFrames, &checkpointed);
    if (code != SQLITE_OK)
        log_.warning("Settings store " + path_ + ": checkpoint failed (" +
                     sqlite3_errmsg(db_.get()) + "); the values stay safe in " + path_ + "-wal");
}

void SqliteStore::checkpoint() {
    if (!open_ || actionDepth_ > 0) return;
    drainQueue();
    if (unsaved_ > 0) retryUnsaved();
    requestCheckpoint();
}

void SqliteStore::requestCheckpoint() {
    walPages_ = 0;
    if (checkpointer_)
        checkpointer_->request();
    else
        checkpointHere(SQLITE_CHECKPOINT_PASSIVE);
}

void SqliteStore::betweenFrames(double frameSeconds) {
    sinceRetry_ += frameSeconds;
    sinceLookedForFile_ += frameSeconds;
    bool due = sinceRetry_ >= retryDelay_;
    if (actionDepth_ > 0) return;  // an action is never cut in two
    if (retrying_) {
        if (!due) return;
        sinceRetry_ = 0;
        retryDelay_ = std::min(retryDelay_ * 2, kLongestRetrySeconds);
        retryOpening();
        return;
    }
    if (!open_) return;
    // Once a second: is the save still where the game writes it?
    if (sinceLookedForFile_ >= kFirstRetrySeconds) {
        sinceLookedForFile_ = 0;
        if (fileWasRemoved()) {
            startOverAfterRemoval();
            return;
        }
    }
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

}  // namespace rs::sqlite_store
