// The settings store's front door: the store in memory, and opening the player's save, moving a
// damaged one aside or refusing what must not be touched.
#include "platform/settings_store.h"

#include <string>
#include <utility>

#include "platform/log.h"
#include "platform/sqlite_store.h"
#include "platform/store_files.h"

namespace rs {

// ---- MemoryStore -------------------------------------------------------------------------------

int MemoryStore::getInt(std::string_view key) {
    // Looking up with find rather than operator[] keeps a read from inserting an entry for an
    // absent key. The maps are keyed by std::string with the default hash, so the view has to be
    // copied into a string first.
    auto it = ints_.find(std::string(key));
    return it == ints_.end() ? 0 : it->second;
}

void MemoryStore::setInt(std::string_view key, int value) {
    ints_[std::string(key)] = value;
}

std::string MemoryStore::getString(std::string_view key) {
    auto it = strings_.find(std::string(key));
    return it == strings_.end() ? std::string() : it->second;
}

void MemoryStore::setString(std::string_view key, std::string_view value) {
    strings_[std::string(key)] = std::string(value);
}

using sqlite_store::OpenResult;
using sqlite_store::Problem;
using sqlite_store::SqliteStore;

// Ends in one of two ways: opened.store is set and refusal stays None, or refusal and why are set
// and store stays null. Callers must test store before using it.
OpenedStore openPlayerStore(const std::string& path, Log& log, bool namedByPlayer) {
    OpenedStore opened;
    if (path.empty()) {
        log.error(
            "The settings store has no path (no home directory was found); progress will not be "
            "saved this session");
        opened.store = std::make_unique<MemoryStore>();
        return opened;
    }
    std::string why;
    // The path is checked before SqliteStore is given it, so a refused path is neither opened nor
    // moved.
    if (storePathKind(path, why) == StorePathKind::SomethingElse) {
        opened.refusal = StoreRefusal::NotAFile;
        opened.why = "the save " + path + " is not a regular file (" + why + ")";
        log.error("Refusing to use " + opened.why);
        return opened;
    }
    // Without namedByPlayer this test is skipped, and such a file is left to store->open() to
    // judge.
    if (namedByPlayer && isNoDatabaseAtAll(path)) {
        opened.refusal = StoreRefusal::NotAStore;
        opened.why = "the file " + path + " is not a save of the game (it is no database at all)";
        log.error("Refusing to use " + opened.why + "; it is left as it is");
        return opened;
    }

    auto store = std::make_unique<SqliteStore>(path, log);
    OpenResult result = store->open();
    // Captures by reference, so each call acts on whatever store holds at that moment: the first
    // store, or the fresh one made after a move aside.
    auto finish = [&](OpenResult outcome) {
        switch (outcome.problem) {
            case Problem::None:
                break;
            case Problem::HeldElsewhere:
                opened.refusal = StoreRefusal::AlreadyRunning;
                opened.why =
                    "the game is already running: its save " + path + " is in use by another copy";
                log.error(opened.why);
                // Returning here skips the hand-over below, so opened.store stays null and the
                // SqliteStore is destroyed when the function returns.
                return;
            case Problem::InUse:
                opened.refusal = StoreRefusal::InUse;
                opened.why = "the save " + path + " is in use: " + outcome.why;
                log.error(opened.why);
                return;
            case Problem::Unavailable:
            // Broken gets here only from the second open, as the first is dealt with outside
            // finish. A fresh store that also fails is therefore kept and retried, and nothing is
            // moved aside twice.
            case Problem::Broken:
                store->startRetrying(outcome.why);
                break;
        }
        opened.store = std::move(store);
    };
    if (result.problem != Problem::Broken) {
        finish(result);
        return opened;
    }

    store.reset();  // closes the file and drops the lock before anything moves it
    std::string newPath, moveError;
    if (!moveStoreAside(path, newPath, moveError)) {
        log.error("Settings store " + path + " could not be read (" + result.why +
                  ") and could not be moved aside (" + moveError +
                  "); progress will not be saved this session");
        opened.store = std::make_unique<MemoryStore>();
        return opened;
    }
    log.warning("Settings store " + path + " could not be read (" + result.why + "); moved it to " +
                newPath + " and started afresh");
    store = std::make_unique<SqliteStore>(path, log);
    // Must come before finish, which may move store into opened and leave it null.
    store->tellPlayer(
        "Your save could not be read, so a new game has started. The old save was kept as " +
        newPath + ".");
    finish(store->open());
    return opened;
}

std::unique_ptr<SettingsStore> openSettingsStore(const std::string& path, Log& log) {
    // namedByPlayer defaults to false here, so NotAStore can't be the refusal.
    OpenedStore opened = openPlayerStore(path, log);
    // The explicit move is needed because a member of a local isn't moved implicitly on return.
    if (opened.store) return std::move(opened.store);
    return std::make_unique<MemoryStore>();
}

}  // namespace rs
