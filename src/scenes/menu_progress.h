// The menu's progress between runs: the level display and its flying experience icons, the
// reward panels and their queue, and the upgrade buttons.
#pragma once

namespace rs {

class Engine;
class Object;
class Scene;

struct MenuParts {
    Object& ui;        // the menu's canvas
    Object& play;      // "Button Play"
    Object& settings;  // "Panel Settings"
    Object& upgrades;  // "Panel Upgrades", with its "Upgrade Buttons" place
};

// Add after the wallet and the menu's buttons.
void addMenuProgress(Engine& engine, Scene& scene, const MenuParts& parts);

}  // namespace rs
