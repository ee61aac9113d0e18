// Assembling a game from the command line's choices.
#include "app/game_host.h"

#include <filesystem>

#include "platform/data_paths.h"
#include "run/move_train.h"
#include "scenes/game.h"
#include "scenes/save_repair.h"

namespace rs {

// Builds the game in order of need: the save store, the offline services, the engine that gets
// pointers to both, then the scenes. If the store cannot be opened, the constructor stops early
// with a refusal text and exit status and leaves the engine null, so start() must not be called
// then. Destruction lets the engine go before the last checkpoint.
GameHost::GameHost(const Options& options, Log& log, std::unique_ptr<AudioBackend> audio,
                   std::unique_ptr<SettingsStore> store)
    : log_(log), audio_(std::move(audio)) {
    storePath_ = options.store.empty() ? defaultStorePath() : options.store;
    OpenedStore opened = store ? OpenedStore{std::move(store), StoreRefusal::None, ""}
                               : openPlayerStore(storePath_, log_, !options.store.empty());
    if (!opened.store) {
        bool running = opened.refusal == StoreRefusal::AlreadyRunning;
        refusal_ = running ? "the game is already running (its save " + storePath_ + " is in use)"
                           : opened.why;
        // Busy (another copy, another program): try again later. Anything else: the wrong path.
        refusalStatus_ = running || opened.refusal == StoreRefusal::InUse ? 1 : 2;
        return;
    }
    store_ = std::move(opened.store);
    // Runs before the engine is given the store, so no scene reads the save ahead of the repair.
    repairInterruptedActions(*store_, log_);
    // The stand-ins keep their files (events, the player's profile) beside the save.
    std::string beside = std::filesystem::path(storePath_).parent_path().string();
    // A bare file name has an empty parent path; without the "." the log would land in the root
    // directory.
    services_ =
        std::make_unique<OfflineServices>((beside.empty() ? "." : beside) + "/analytics.log", log_);
    std::string faultError;
    // The command line has already refused a bad list, so the error text is not read here.
    parseServiceFaults(options.serviceFaults, services_->faults, faultError);
    engine_ = std::make_unique<Engine>(EngineServices{store_.get(), audio_.get(), &log_,
                                                      &services_->games, &services_->ads,
                                                      &services_->analytics});
    services_->attach(*engine_);
    engine_->random().setSeed(options.seed.value_or(20261222u));
    if (!options.date.empty()) {
        DateTime moment;
        if (parseDateTime(options.date, moment.year, moment.month, moment.day, moment.hour,
                          moment.minute))
            engine_->setLocalDate(moment);
    }
    engine_->setScreenSize(options.windowWidth, options.windowHeight);
    resetRunFlags();
    GameConfig config;
    config.services = ServiceSettings::load(ServiceSettings::defaultPath(), log_);
    config.headless = options.headless;
    services_->games.nameLeaderboard(config.services.leaderboardId,
                                     config.services.leaderboardTitle);
    registerGame(*engine_, std::move(config));
}

GameHost::~GameHost() {
    // The engine holds a raw pointer to the store, so it goes first, and the checkpoint follows
    // anything written as it closes. After a refusal store_ is null.
    engine_.reset();
    if (store_) store_->checkpoint();
}

bool GameHost::start(const std::string& sceneName) {
    // Every run, scripted or not, goes through the menu's hand-over of the train.
    if (sceneName == "Game") return startRunFromMenu(*engine_);
    return engine_->loadSceneNow(sceneName);
}

}  // namespace rs
