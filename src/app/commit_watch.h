// Watching a save's commits for a front end that keeps a copy of the file elsewhere: the web page
// copies SQLite's file, which lives in the page's memory, to the browser's storage after each.
#pragma once

#include <memory>

#include "platform/settings_store.h"

namespace rs {

// Passes everything on to the store it wraps and raises `due` whenever a commit has reached the
// file: told by the store itself, and, for a store that does not tell, after each write outside
// a player action and at the end of each outermost action.
class CommitWatch final : public SettingsStore {
public:
    CommitWatch(std::unique_ptr<SettingsStore> store, bool& due);

    int getInt(std::string_view key) override { return store_->getInt(key); }
    void setInt(std::string_view key, int value) override;
    std::string getString(std::string_view key) override { return store_->getString(key); }
    void setString(std::string_view key, std::string_view value) override;
    void checkpoint() override;
    void waitForCheckpoint() override { store_->waitForCheckpoint(); }
    void betweenFrames(double frameSeconds) override { store_->betweenFrames(frameSeconds); }
    std::string takePlayerNotice() override { return store_->takePlayerNotice(); }
    void beginAction() override;
    void endAction() override;
    void setCommitListener(std::function<void()> listener) override;

private:
    void committed() {
        if (depth_ == 0) due_ = true;
    }

    std::unique_ptr<SettingsStore> store_;
    bool& due_;
    int depth_ = 0;
    std::function<void()> listener_;
};

}  // namespace rs
