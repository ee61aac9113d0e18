// The persistent key-value store that holds all of the player's progress.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rs {

class Log;

// The four operations the game uses. Absent keys read 0 or the empty string; every write is
// durable when it returns (it survives the process being killed), but for the few milliseconds a
// background checkpoint holds the file: writes then wait in order and go in right after it.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual int getInt(std::string_view key) = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual std::string getString(std::string_view key) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    // A good moment to fold the journal into the main file (a scene change): never on a frame.
    virtual void checkpoint() {}
    // Waits for a checkpoint running in the background to finish (tests; shutdown).
    virtual void waitForCheckpoint() {}
    // Called after every frame with its duration: light housekeeping only (retrying a save that
    // could not be opened or written, folding a journal that has grown long into the file).
    virtual void betweenFrames(double /*frameSeconds*/) {}
    // What the player should be told about the save, in plain words; each notice is handed out
    // once, then "" until something new happens.
    virtual std::string takePlayerNotice() { return {}; }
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

// Why a store was not opened at all.
enum class StoreRefusal {
    None,
    NotAFile,        // something other than a regular file lies at the path
    AlreadyRunning,  // another copy of the game holds the save
};

struct OpenedStore {
    std::unique_ptr<SettingsStore> store;  // null when refused
    StoreRefusal refusal = StoreRefusal::None;
    std::string why;  // the refusal in one line
};

// Opens the SQLite store at `path`, creating it and its directory when missing.
// - A file SQLite reads and finds is no store of ours (not a database, corrupt, from a newer
//   game, other tables) is moved aside with its journals (the log says where) and a fresh store
//   starts in its place.
// - A file that cannot be opened now (busy, read-only, out of memory or descriptors, a read
//   error, a full disk) is left where it is; the game plays on from memory (a read-only save's
//   values included), retries between frames, and writes back what changed once it opens.
// - Anything but a regular file or a missing path, and a save another copy of the game holds,
//   are refused.
OpenedStore openPlayerStore(const std::string& path, Log& log);

// openPlayerStore for callers that cannot refuse: a refusal is logged as an error and the game
// gets a store in memory.
std::unique_ptr<SettingsStore> openSettingsStore(const std::string& path, Log& log);

}  // namespace rs
