// The run's two panels: the game-over panel with its continues, and the first-run tip.
#pragma once

namespace rs {

class Engine;
class Object;
class MoveMap;
class ControllerMoney;
class ErrorsAllScene;
class TransitionBetweenScenes;

// The game-over panel on `canvas`, with "Button coins", "Button video" and
// "Button turn off the lost panel".
Object& addGameOverPanel(Engine& engine, Object& canvas, MoveMap& map, ControllerMoney& money,
                         ErrorsAllScene& errors);
// The tip shown over a new player's first run, with its "Button Ok (Panel Tip)".
Object& addFirstRunTip(Engine& engine, Object& canvas, TransitionBetweenScenes& fade);

}  // namespace rs
