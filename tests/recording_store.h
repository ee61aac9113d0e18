// A store in memory that notes every write in order and keeps what a save file would hold: a
// write outside a player action is committed at once, an action's writes at its end. Before each
// write it notes the committed state, which is what a game killed right then would leave.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"

namespace rs::testing {

class RecordingStore : public SettingsStore {
public:
    // Every committed value: "int KEY" or "str KEY", then the value as text.
    using State = std::map<std::string, std::string>;

    int getInt(std::string_view key) override { return values.getInt(key); }
    std::string getString(std::string_view key) override { return values.getString(key); }
    void setInt(std::string_view key, int value) override {
        writes.push_back(std::string(key) + "=" + std::to_string(value));
        values.setInt(key, value);
        commitOrHold("int " + std::string(key), std::to_string(value));
    }
    void setString(std::string_view key, std::string_view value) override {
        writes.push_back(std::string(key) + "=\"" + std::string(value) + "\"");
        values.setString(key, value);
        commitOrHold("str " + std::string(key), std::string(value));
    }
    void beginAction() override { ++depth_; }
    void endAction() override {
        if (depth_ == 0 || --depth_ > 0) return;
        for (auto& [key, value] : held_) committed[key] = value;
        held_.clear();
    }

    // Starts watching an action: forgets the kill states noted so far and keeps the committed
    // state as the one before it.
    void watchAction() {
        killStates.clear();
        before = committed;
    }
    // Whether every kill during the watched action left the state before it or the state after
    // it, and the action did change the save.
    ::testing::AssertionResult allOrNothing() const {
        if (before == committed) return ::testing::AssertionFailure() << "the action wrote nothing";
        for (std::size_t i = 0; i < killStates.size(); ++i)
            if (killStates[i] != before && killStates[i] != committed)
                return ::testing::AssertionFailure()
                       << "a kill before write " << i + 1 << " of " << killStates.size()
                       << " leaves a state the game never meant: " << differences(killStates[i]);
        return ::testing::AssertionSuccess();
    }

    MemoryStore values;
    std::vector<std::string> writes;
    State committed;
    State before;
    // The committed state before each write since the last clear.
    std::vector<State> killStates;

private:
    // The keys in which `state` is not yet the state after the action.
    std::string differences(const State& state) const {
        std::string out = "not yet done:";
        for (const auto& [key, value] : committed) {
            auto it = state.find(key);
            if (it == state.end() || it->second != value) out += " " + key + "=" + value;
        }
        return out;
    }

    void commitOrHold(const std::string& key, const std::string& value) {
        killStates.push_back(committed);
        if (depth_ > 0)
            held_[key] = value;
        else
            committed[key] = value;
    }

    int depth_ = 0;
    State held_;
};

}  // namespace rs::testing
