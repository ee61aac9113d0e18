// The error text's canvas and template.
#include "scenes/error_text.h"

#include "platform/engine.h"
#include "platform/ui.h"
#include "scenes/scene_kit.h"
#include "ui/errors_all_scene.h"

namespace rs {

namespace {
constexpr Color kErrorRed{0.92f, 0.18f, 0.14f, 1};
// A near-black rim, so that the red reads over the blue cells, the yellow headers and the sky.
constexpr Color kErrorRim{0.08f, 0.02f, 0.02f, 1};
constexpr float kErrorRimWidth = 5;
// Under the words where they stand on a button: hides its caption so that only the refusal reads.
constexpr Color kErrorPlate{0.1f, 0.11f, 0.16f, 0.94f};
// Small enough for the longest refusal, "NEED 3 LEVEL PLATFORMS", to keep to one line.
constexpr float kErrorFontSize = 62;
}  // namespace

Object& errorTextTemplate(Engine& engine) {
    const std::string name = "Text Error";
    if (Object* existing = engine.templates().get(name)) return *existing;
    Object& root = engine.templates().add(name);
    // Where the run shows its refusals: across the middle of the screen, a little above it.
    root.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 260}, {1000, 104});
    // Before the text, so drawn under it; shown only where a scene stands the text on a button.
    auto& plate = root.addComponent<Image>();
    plate.color = kErrorPlate;
    plate.sprite = "round";
    plate.raycastTarget = false;
    plate.setEnabled(false);
    auto& label = root.addComponent<Text>();
    label.fontSize = kErrorFontSize;
    label.color = kErrorRed;
    auto& rim = root.addComponent<Outline>();
    rim.color = kErrorRim;
    rim.width = kErrorRimWidth;
    root.addComponent<AnimationTextError>().speed = 1.5f;
    return root;
}

ErrorsAllScene& addErrorText(Engine& engine, Scene& scene) {
    Object& canvas = kit::canvas(scene, "Canvas Errors", kErrorTextSortingOrder);
    auto& errors = canvas.addComponent<ErrorsAllScene>();
    errors.ErrorTextPrefab = errorTextTemplate(engine);
    errors.CanvasMenu = canvas;
    return errors;
}

}  // namespace rs
