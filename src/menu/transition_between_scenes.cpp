// The scene fade and the delayed scene change.
#include "menu/transition_between_scenes.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace rs {

namespace {

// A scene change waits this long even in a scene without a fade.
constexpr double kSceneChangeSeconds = 1.0;

}  // namespace

float TransitionBetweenScenes::BeginFade(int direction) {
    fadeDir = direction;
    return static_cast<float>(direction);
}

Image* TransitionBetweenScenes::cover() const {
    return cover_.get();
}

void TransitionBetweenScenes::awake() {
    // A copy of a live camera brings its own cover along.
    if (!cover_) createCover();
}

void TransitionBetweenScenes::createCover() {
    Object& holder = object().createChild("Fade Cover");
    holder.addComponent<RectTransform>().stretch();
    holder.addComponent<Canvas>().sortingOrder = kCoverSortingOrder;
    auto& image = holder.addComponent<Image>();
    image.sprite = "";
    // Taps go through the cover: nothing is blocked while a scene fades.
    image.raycastTarget = false;
    image.color = fadeOutTexture;
    image.color.a = fadeOutTexture.a * alpha;
    cover_ = image;
}

void TransitionBetweenScenes::gui() {
    float step =
        static_cast<float>(fadeDir) * fadeSpeed * static_cast<float>(engine().time().deltaTime);
    alpha = std::clamp(alpha + step, 0.0f, 1.0f);
    if (Image* image = cover_.get()) {
        image->color = fadeOutTexture;
        image->color.a = fadeOutTexture.a * alpha;
    }
}

void TransitionBetweenScenes::sceneLoaded() {
    fadeDir = -1;
}

void TransitionBetweenScenes::fields(FieldVisitor& v) {
    v.field("fadeSpeed", fadeSpeed);
    v.field("drawDepth", drawDepth);
    v.field("alpha", alpha);
    v.field("fadeDir", fadeDir);
    v.field("cover", cover_);
}

TransitionBetweenScenes* findSceneTransition(Engine& engine) {
    if (Object* camera = engine.scene().findWithTag("MainCamera"))
        if (auto* transition = camera->getComponent<TransitionBetweenScenes>()) return transition;
    return engine.scene().findComponent<TransitionBetweenScenes>();
}

namespace {

// Held by a delayed change for as long as it runs: let go when it ends, however it ends. A change
// that ends without loading (an unknown scene, or its owner gone during the wait) clears the cover
// again: the player would be left in the dark on a scene that runs on.
class SceneChangeHold {
public:
    explicit SceneChangeHold(Engine& engine) : engine_(engine) {}
    SceneChangeHold(const SceneChangeHold&) = delete;
    SceneChangeHold& operator=(const SceneChangeHold&) = delete;
    ~SceneChangeHold() {
        engine_.releaseSceneChange();
        if (!loaded)
            if (TransitionBetweenScenes* transition = fade.get()) transition->BeginFade(-1);
    }

    Ref<TransitionBetweenScenes> fade;
    bool loaded = false;

private:
    Engine& engine_;
};

}  // namespace

Sequence delayedSceneChange(Component& owner, std::string scene) {
    Engine& engine = owner.engine();
    // A change is under way already: the player is leaving, and one change is enough.
    if (!engine.holdSceneChange()) co_return;
    SceneChangeHold hold(engine);
    double seconds = kSceneChangeSeconds;
    if (TransitionBetweenScenes* transition = findSceneTransition(engine)) {
        hold.fade = *transition;
        seconds = transition->BeginFade(1);
    }
    co_await waitSeconds(seconds);
    engine.loadScene(scene);  // an unknown name is logged and refused
    hold.loaded = engine.hasScene(scene);
}

}  // namespace rs
