// Folding the settings store's journal into its file on a thread of its own, so that the syncs a
// checkpoint ends with never hold up a frame.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace rs::sqlite_store {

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

// Runs passive checkpoints on a thread of its own. It shares the store's (serialized)
// connection: while it works, the connection's mutex is taken and the store queues its writes
// rather than wait.
class Checkpointer {
public:
    explicit Checkpointer(sqlite3* db) : db_(db), thread_([this] { run(); }) {}
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    void request();
    // Asked for or running: the store's writes wait in its queue, so the checkpoint gets the
    // connection at once however fast they come.
    bool busy() const { return busy_.load(std::memory_order_acquire); }
    // Asked after every frame: with nothing to hand over, no lock is taken.
    std::optional<std::string> takeError();
    void waitUntilIdle();

private:
    void run();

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

}  // namespace rs::sqlite_store
