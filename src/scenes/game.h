// The whole game on an engine: its scenes, templates and run-wide flags.
#pragma once

namespace rs {

class Engine;

// Registers every scene and publishes the run-wide flags; load a scene by name afterwards.
void registerGame(Engine& engine);
// Clears the run-wide flags, as a fresh process has them.
void resetRunFlags();
// Begins a run as the player does: the menu builds the saved train, Play sends it off and the
// run scene takes it over. False when a scene is missing.
bool startRunFromMenu(Engine& engine);

}  // namespace rs
