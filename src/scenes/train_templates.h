// Templates of every locomotive and wagon, of the player's train, and the menu's train maker.
#pragma once

#include <string_view>
#include <vector>

#include "platform/draw_list.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace rs {

class Engine;
class Object;
class Scene;

namespace train_layout {
// An element's origin is the top of the rail under its middle; the train's root rides this high
// above it (the run puts the root at y -2.3 over rails topped at -2.975).
inline constexpr float kRootAboveRail = 0.675f;
inline constexpr float kRunRailTop = -2.975f;  // every element's posYgame
inline constexpr float kMenuRailTop = -3.5f;   // every element template's own height
// The check points, in the train's own frame: both over the lead locomotive, 2 units apart.
inline constexpr Vec3 kCheck1{0, 0, -0.3f};
inline constexpr Vec3 kCheck2{0, 0, -2.3f};
// Their markers stand just over the highest roof (3.14 over the rail), stick out on both sides
// of the widest car and glow a blue that no car, zone or sky has.
inline constexpr float kMarkerAboveRoot = 3.3f - kRootAboveRail;
inline constexpr Vec3 kMarkerSize{2.9f, 0.12f, 0.3f};
inline constexpr Color kMarkerColor{0.3f, 0.9f, 1.0f, 1};
// The end markers start beyond the longest train and slide in.
inline constexpr Vec3 kFrontMarkerStart{0, 0.6f, 6};
inline constexpr Vec3 kBackMarkerStart{0, 0.6f, -30};
}  // namespace train_layout

// The menu train's line: built off-screen at `start`, waits at `wait` in front of the menu camera
// at (0, 4, -12) looking along +z, 15 degrees down; leaves towards `end` after Play.
struct MenuTrainPath {
    Vec3 start, wait, end;
    Vec3 forward;  // the train's heading in the menu, turned -95 degrees
};
MenuTrainPath menuTrainPath();

// The template of one identifier with colour ("LF0B"), built on first use and named by it; null
// when the catalogue has no such identifier.
Object* elementTemplate(Engine& engine, std::string_view idColor);
// Every element template, in catalogue order.
std::vector<Ref<Object>> elementTemplates(Engine& engine);
// The player's train, "Trains": MoveTrain, its sound, check points and end markers.
Object& trainTemplate(Engine& engine);

// Adds "Create Prefab Train" to a menu scene: it makes the player's train as the menu is created.
// Add it after the Game Manager, which writes a new player's train first.
Object& addTrainToMenu(Engine& engine, Scene& scene);
// Rails, sleepers and ballast under the menu train's line (optional scenery).
Object& addMenuTrack(Scene& scene);

}  // namespace rs
