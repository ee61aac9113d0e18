// The persistent key-value store that holds all of the player's progress.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rs {

class Log;

// The four operations the game uses. Absent keys read 0 or the empty string; every write is
// durable when it returns (it survives the process being killed), or, inside a StoreAction, when
// the action ends; but for the few milliseconds a background checkpoint holds the file: writes
// then wait in order and go in right after it.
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

    // A player action's writes reach the file together or not at all: between beginAction() and
    // its endAction() they are held back, then committed in one transaction, in the order the game
    // wrote them. Actions nest; the outermost one commits. Reads see the action's writes at once.
    // Use StoreAction rather than calling these directly.
    virtual void beginAction() {}
    virtual void endAction() {}
    // Called after each commit has reached the file (a front end that must copy the file
    // somewhere safe, such as a browser's storage, does it then). One listener; empty clears it.
    virtual void setCommitListener(std::function<void()> /*listener*/) {}
};

// Groups the writes of one player action (a purchase, a reward, a level-up) into one commit: a
// game killed half-way through an action leaves the save as it was before it, never half done.
class StoreAction {
public:
    explicit StoreAction(SettingsStore& store) : store_(store) { store_.beginAction(); }
    ~StoreAction() { store_.endAction(); }
    StoreAction(const StoreAction&) = delete;
    StoreAction& operator=(const StoreAction&) = delete;

private:
    SettingsStore& store_;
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
    InUse,           // another program holds the save locked
    NotAStore,       // the player named a file that was never a database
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
// - Anything but a regular file or a missing path, and a save another copy of the game or
//   another program holds, are refused.
// - `namedByPlayer`: the path came from the player (the command line). A file there that was
//   never a database at all (a text file, say) is refused untouched rather than moved aside: it
//   is the player's, not a save the game damaged.
OpenedStore openPlayerStore(const std::string& path, Log& log, bool namedByPlayer = false);

// openPlayerStore for callers that cannot refuse: a refusal is logged as an error and the game
// gets a store in memory.
std::unique_ptr<SettingsStore> openSettingsStore(const std::string& path, Log& log);

}  // namespace rs
