// The persistent key-value store that holds all of the player's progress.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rs {

class Log;

// The four operations the game uses. Absent keys read 0 or the empty string; every write is
// durable when it returns (it survives the process being killed).
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual int getInt(std::string_view key) = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual std::string getString(std::string_view key) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    // A good moment to fold the journal into the main file (a scene change): never on a frame.
    virtual void checkpoint() {}
};

// Keeps values in memory only: for tests that do not care about the file.
class MemoryStore final : public SettingsStore {
public:
    int getInt(std::string_view key) override;
    void setInt(std::string_view key, int value) override;
    std::string getString(std::string_view key) override;
    void setString(std::string_view key, std::string_view value) override;

private:
    std::unordered_map<std::string, int> ints_;
    std::unordered_map<std::string, std::string> strings_;
};

// Opens the SQLite store at `path`, creating it and its directory when missing. A file that
// cannot be opened or is corrupt is moved aside (the log says where) and a fresh store is
// started in its place. Returns a MemoryStore, after logging an error, if even that fails.
std::unique_ptr<SettingsStore> openSettingsStore(const std::string& path, Log& log);

}  // namespace rs
