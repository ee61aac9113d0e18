// The web page copies the save to the browser's storage after each commit: the watch must raise
// its flag after every commit and never in the middle of a player action.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/commit_watch.h"

namespace rs {
namespace {

// A store that tells of its commits only when asked to (as a store that writes in the
// background would, once its write reaches the file).
class TellingStore final : public SettingsStore {
public:
    int getInt(std::string_view) override { return 0; }
    void setInt(std::string_view, int) override {}
    std::string getString(std::string_view) override { return {}; }
    void setString(std::string_view, std::string_view) override {}
    void setCommitListener(std::function<void()> listener) override {
        listener_ = std::move(listener);
    }
    void tell() {
        if (listener_) listener_();
    }

private:
    std::function<void()> listener_;
};

struct Watched {
    bool due = false;
    TellingStore* inner;
    std::unique_ptr<CommitWatch> watch;
    Watched() {
        auto store = std::make_unique<TellingStore>();
        inner = store.get();
        watch = std::make_unique<CommitWatch>(std::move(store), due);
    }
};

TEST(CommitWatchTest, AWriteOutsideAnActionIsACommit) {
    Watched w;
    w.watch->setInt("money_all", 5);
    EXPECT_TRUE(w.due);
    w.due = false;
    w.watch->setString("train", "A");
    EXPECT_TRUE(w.due);
}

TEST(CommitWatchTest, AnActionCommitsOnceAtItsOutermostEnd) {
    Watched w;
    {
        StoreAction outer(*w.watch);
        w.watch->setInt("money_all", 5);
        {
            StoreAction inner(*w.watch);
            w.watch->setInt("level", 2);
        }
        EXPECT_FALSE(w.due) << "raised inside the action";
        w.watch->setString("train", "A");
        EXPECT_FALSE(w.due);
    }
    EXPECT_TRUE(w.due);
}

TEST(CommitWatchTest, TheStoresOwnWordCountsAndReachesTheFrontEndsListener) {
    Watched w;
    int heard = 0;
    w.watch->setCommitListener([&heard] { ++heard; });
    w.inner->tell();
    EXPECT_TRUE(w.due);
    EXPECT_EQ(heard, 1);
}

TEST(CommitWatchTest, ReadsCommitNothing) {
    Watched w;
    w.watch->getInt("money_all");
    w.watch->getString("train");
    w.watch->betweenFrames(1.0 / 60);
    EXPECT_FALSE(w.due);
}

}  // namespace
}  // namespace rs
