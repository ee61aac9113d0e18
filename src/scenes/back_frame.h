// The frame shared by the scenes entered from the menu: camera and fade, a title banner, the
// way back, and the floating error text.
#pragma once

#include "platform/math.h"

namespace rs {

class Engine;
class Object;
class Scene;

// The title banner's height across the top of those scenes, in canvas units.
inline constexpr float kBannerHeight = 220;

// Returns the interface canvas; `saves`: leaving saves the depot's train.
Object& backSceneFrame(Engine& engine, Scene& scene, const char* title, Vec3 cameraAt, bool saves);

}  // namespace rs
