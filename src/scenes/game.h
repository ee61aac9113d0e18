// The whole game on an engine: its scenes, templates and run-wide flags.
#pragma once

#include "platform/offline_services.h"

namespace rs {

class Engine;

// What the scenes take from the running program.
struct GameConfig {
    ServiceSettings services;  // the outside services' identifiers and the policy page's host
    bool headless = true;      // links are only logged, never opened
};

// Registers every scene and publishes the run-wide flags; load a scene by name afterwards.
void registerGame(Engine& engine, GameConfig config = {});
// Clears the run-wide flags, as a fresh process has them.
void resetRunFlags();
// Begins a run as the player does: the menu builds the saved train, Play sends it off and the
// run scene takes it over. False when a scene is missing.
bool startRunFromMenu(Engine& engine);

}  // namespace rs
