// The builders of the game's scenes.
#pragma once

namespace rs {

class Engine;
class Scene;
struct GameConfig;

void buildMenuScene(Engine& engine, Scene& scene, const GameConfig& config);
void buildGameScene(Engine& engine, Scene& scene, const GameConfig& config);
void buildDepotScene(Engine& engine, Scene& scene, const GameConfig& config);
void buildShopScene(Engine& engine, Scene& scene, const GameConfig& config);

}  // namespace rs
