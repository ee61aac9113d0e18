// Watching the save's commits.
#include "app/commit_watch.h"

namespace rs {

// Forwards writes to the wrapped store, then raises the caller's flag unless an action is open;
// the store's own commit signal raises it at any depth.
CommitWatch::CommitWatch(std::unique_ptr<SettingsStore> store, bool& due)
    : store_(std::move(store)), due_(due) {
    store_->setCommitListener([this] {
        due_ = true;
        if (listener_) listener_();
    });
}

void CommitWatch::setInt(std::string_view key, int value) {
    store_->setInt(key, value);
    committed();
}

void CommitWatch::setString(std::string_view key, std::string_view value) {
    store_->setString(key, value);
    committed();
}

void CommitWatch::checkpoint() {
    store_->checkpoint();
    due_ = true;  // the file itself changed
}

void CommitWatch::beginAction() {
    ++depth_;
    store_->beginAction();
}

void CommitWatch::endAction() {
    store_->endAction();
    // Lowered before committed() looks at it: of two nested ends, the inner leaves 1 and stays
    // silent, the outer reaches 0.
    if (depth_ > 0) --depth_;
    committed();
}

void CommitWatch::setCommitListener(std::function<void()> listener) {
    listener_ = std::move(listener);
}

}  // namespace rs
