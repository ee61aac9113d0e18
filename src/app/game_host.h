// One running game: the store, the log, the audio and the engine with every scene registered.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "platform/engine.h"
#include "platform/offline_services.h"

namespace rs {

// Something that advances the game one frame at a time: the headless loop or the window.
class FrameHost {
public:
    virtual ~FrameHost() = default;
    // Runs one frame with this input; false once the game should end (the window was closed).
    virtual bool step(const FrameInput& input) = 0;
    virtual bool screenshot(const std::string& path) = 0;
};

class GameHost {
public:
    // Opens the store (default path unless --store), seeds the random source, sets the date.
    // When the store refuses (not a file, or another copy of the game holds it) nothing else is
    // built: see refused().
    // A given `store` is played on instead (a test's); the stand-ins' files still go beside
    // the store's path.
    GameHost(const Options& options, Log& log, std::unique_ptr<AudioBackend> audio = nullptr,
             std::unique_ptr<SettingsStore> store = nullptr);
    ~GameHost();

    // The game cannot start on this save; refusal() says why in one line for the player.
    bool refused() const { return !engine_; }
    const std::string& refusal() const { return refusal_; }
    // The exit status for a refusal: 2 for a path that is no save file, 1 for a game already
    // running.
    int refusalStatus() const { return refusalStatus_; }

    // Loads the first scene; false (after logging why) when it does not exist.
    bool start(const std::string& sceneName);
    Engine& engine() { return *engine_; }
    Log& log() { return log_; }
    const std::string& storePath() const { return storePath_; }
    OfflineServices& services() { return *services_; }

private:
    Log& log_;
    std::string storePath_;
    std::string refusal_;
    int refusalStatus_ = 0;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<OfflineServices> services_;
    std::unique_ptr<Engine> engine_;
};

// Headless frames of a fixed duration: 1 / fps seconds each.
class HeadlessHost : public FrameHost {
public:
    HeadlessHost(Engine& engine, int fps) : engine_(engine), frameDuration_(1.0 / fps) {}
    bool step(const FrameInput& input) override {
        engine_.frame(frameDuration_, input);
        return true;
    }
    bool screenshot(const std::string&) override { return false; }

private:
    Engine& engine_;
    double frameDuration_;
};

}  // namespace rs
