// Adds the floating error text to a scene: its canvas and the shared text template.
#pragma once

namespace rs {

class Engine;
class ErrorsAllScene;
class Object;
class Scene;

// Above the game's interface, below the scene fade.
inline constexpr int kErrorTextSortingOrder = 850;

// The template of one error text, built on first use: "Text Error".
Object& errorTextTemplate(Engine& engine);
// A full-screen canvas "Canvas Errors" carrying the scene's ErrorsAllScene.
ErrorsAllScene& addErrorText(Engine& engine, Scene& scene);

}  // namespace rs
