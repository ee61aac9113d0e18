// The run's heads-up display: score, best score, coin balance and the floating coin change.
#pragma once

namespace rs {

class Engine;
class Scene;
class Object;
class DorVorn;

struct RunHud {
    Object* canvas = nullptr;
    Object* controllerMoney = nullptr;
    Object* controllerScore = nullptr;
};

RunHud addRunHud(Engine& engine, Scene& scene, DorVorn& tapArea);

}  // namespace rs
