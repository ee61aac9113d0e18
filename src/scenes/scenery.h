// The scenery of the menu and the run: the day and night sky, clouds, lanterns, the goods trains
// behind the menu, and the panels that slide into place.
#pragma once

#include <string_view>

namespace rs {

class Engine;
class Object;
class ObjectList;
class Scene;
struct Vec3;

// Sky dome with the cycle, sun, clouds and lanterns, the far line and its goods trains.
void addMenuScenery(Engine& engine, Scene& scene);
// Sky dome with the cycle, sun and clouds; the lanterns of the map follow the cycle.
void addRunScenery(Engine& engine, Scene& scene);

// A lantern standing on `base`: its post, and the lamp on top, named "Lantern", which carries the
// light and is returned. `onMap` lanterns come and go with the map and shine as the scene's
// lanterns do.
Object& addLantern(ObjectList& list, Object* parent, Vec3 base, bool onMap);
// The lanterns of the map block of that name, standing on the ground beside the track.
void addBlockLanterns(Object& block, std::string_view blockName, float trackX, float groundTop);

// Makes a panel start `below` canvas units under its place and slide up into it by `step` a
// frame; a panel of the run waits until the lost run is being left.
void slideIntoPlace(Object& panel, float below, float step, bool panelGame = false);
// The run's closing card: it slides up over the fading screen as a lost run is left.
Object& addRunOverPanel(Object& canvas);

}  // namespace rs
