// The builders of the game's scenes.
#pragma once

namespace rs {

class Engine;
class Scene;

void buildMenuScene(Engine& engine, Scene& scene);
void buildGameScene(Engine& engine, Scene& scene);

}  // namespace rs
