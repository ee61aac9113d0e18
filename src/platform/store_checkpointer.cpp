// The settings store's checkpoint thread.
#include "platform/store_checkpointer.h"

#include <utility>

namespace rs::sqlite_store {

// A checkpoint under way is finished before the join returns; a request not yet begun is dropped,
// since run() looks at stop_ first.
Checkpointer::~Checkpointer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void Checkpointer::request() {
    {
        std::lock_guard lock(mutex_);
        due_ = true;
        busy_ = true;
    }
    wake_.notify_one();
}

std::optional<std::string> Checkpointer::takeError() {
    if (!failed_.load(std::memory_order_acquire)) return std::nullopt;
    std::lock_guard lock(mutex_);
    // Relaxed is enough: failed_ is written only under mutex_, held here.
    failed_.store(false, std::memory_order_relaxed);
    return std::exchange(error_, std::nullopt);
}

void Checkpointer::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !due_ && !running_; });
}

void Checkpointer::run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return due_ || stop_; });
        if (stop_) return;
        // Cleared before the checkpoint, not after: a request() that comes meanwhile sets it again
        // and gets another round, while several made before this point share one.
        due_ = false;
        running_ = true;
        lock.unlock();
        int walFrames = 0, checkpointed = 0;
        int code = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &walFrames,
                                             &checkpointed);
        lock.lock();
        running_ = false;
        // A request made during the checkpoint keeps busy_ set into the next round.
        if (!due_) busy_.store(false, std::memory_order_release);
        if (code != SQLITE_OK) {
            // A newer failure replaces one not yet taken.
            error_ = sqlite3_errstr(code);
            failed_.store(true, std::memory_order_release);
        }
        idle_.notify_all();
    }
}

}  // namespace rs::sqlite_store
