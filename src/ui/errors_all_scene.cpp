// Floating error text.
#include "ui/errors_all_scene.h"

#include <algorithm>
#include <optional>

#include "platform/engine.h"
#include "platform/ui.h"

namespace rs {

Vec3 interfacePosition(const Object& object) {
    auto* rect = object.getComponent<RectTransform>();
    if (!rect) return object.transform().position();
    UiRect r = rect->canvasRect();
    Vec2 size = r.size();
    return {r.min.x + size.x * rect->pivot.x, r.min.y + size.y * rect->pivot.y, 0};
}

void setInterfacePosition(Object& object, Vec3 position) {
    auto* rect = object.getComponent<RectTransform>();
    if (!rect) return object.transform().setPosition(position);
    Vec3 now = interfacePosition(object);
    rect->setAnchoredPosition(rect->anchoredPosition() +
                              Vec2{position.x - now.x, position.y - now.y});
}

namespace {

// Where a scene puts its error texts. The depot and the shop centre them across the screen at
// the height of what was refused; the menu puts them on the refused thing itself; anywhere else
// (the run) they stay where the template stands.
struct ScenePlace {
    const char* scene;
    enum class Rule { AsGiven, CentredAcross, Template } rule;
};
constexpr ScenePlace kScenePlaces[] = {
    {"Menu", ScenePlace::Rule::AsGiven},
    {"Shop", ScenePlace::Rule::CentredAcross},
    {"Create Train", ScenePlace::Rule::CentredAcross},
};

ScenePlace::Rule ruleFor(std::string_view scene) {
    for (const ScenePlace& place : kScenePlaces)
        if (scene == place.scene) return place.rule;
    return ScenePlace::Rule::Template;
}

std::optional<float> canvasCentreX(const Object& canvas) {
    auto* rect = canvas.getComponent<RectTransform>();
    if (!rect) return std::nullopt;
    return rect->canvasRect().center().x;
}

}  // namespace

Object* ErrorsAllScene::ShowErrorText(Vec3 spawnplace, std::string errortext) {
    if (!ErrorTextPrefab || !CanvasMenu) {
        engine().log().warning("Error text has no template or canvas: " + errortext);
        return nullptr;
    }
    Object& copy = engine().instantiate(*ErrorTextPrefab, CanvasMenu.get());
    switch (ruleFor(engine().scene().name())) {
        case ScenePlace::Rule::AsGiven:
            setInterfacePosition(copy, spawnplace);
            break;
        case ScenePlace::Rule::CentredAcross:
            setInterfacePosition(copy, {canvasCentreX(*CanvasMenu).value_or(spawnplace.x),
                                        spawnplace.y, spawnplace.z});
            break;
        case ScenePlace::Rule::Template:
            break;
    }
    if (auto* label = copy.getComponent<Text>()) label->text = std::move(errortext);
    return &copy;
}

namespace {

// The screen in the canvas's own units.
UiRect screenInCanvas(const Engine& engine, const Canvas* canvas) {
    float scale = canvas ? canvas->scaleFactor(engine.screenWidth(), engine.screenHeight()) : 1;
    return {{0, 0},
            {static_cast<float>(engine.screenWidth()) / scale,
             static_cast<float>(engine.screenHeight()) / scale}};
}

// Moves the text by as little as it takes to stand wholly on the screen.
void keepOnScreen(RectTransform& rect, const UiRect& screen) {
    UiRect shown = rect.canvasRect();
    auto shift = [](float low, float high, float screenLow, float screenHigh) {
        if (high - low > screenHigh - screenLow) return (screenLow + screenHigh - low - high) / 2;
        if (low < screenLow) return screenLow - low;
        if (high > screenHigh) return screenHigh - high;
        return 0.0f;
    };
    Vec2 by{shift(shown.min.x, shown.max.x, screen.min.x, screen.max.x),
            shift(shown.min.y, shown.max.y, screen.min.y, screen.max.y)};
    rect.setAnchoredPosition(rect.anchoredPosition() + by);
}

}  // namespace

void AnimationTextError::start() {
    auto* rect = object().getComponent<RectTransform>();
    Canvas* canvas = rect ? rect->canvas() : nullptr;
    UiRect screen = screenInCanvas(engine(), canvas);
    height = screen.max.y;
    text = object().getComponent<Text>();
    if (text) endcolor = {text->color.r, text->color.g, text->color.b, 0};
    if (!rect) {
        endcoordinate = object().transform().localPosition().y + height;
        return;
    }
    // It rises towards one screen above where it starts, but no further than the top of the
    // screen: a refusal is read on the screen for the whole of its life, wherever it was raised.
    keepOnScreen(*rect, screen);
    float room = std::max(0.0f, screen.max.y - rect->canvasRect().max.y);
    endcoordinate = rect->anchoredPosition().y + std::min(height, room);
}

void AnimationTextError::update() {
    float dt = static_cast<float>(engine().time().deltaTime);
    Text* label = text.get();
    if (label) {
        float k = std::min(dt * 1.2f, 1.0f);
        Color& c = label->color;
        c = {c.r + (endcolor.r - c.r) * k, c.g + (endcolor.g - c.g) * k,
             c.b + (endcolor.b - c.b) * k, c.a + (endcolor.a - c.a) * k};
    }
    float k = std::min(dt * speed, 1.0f);
    if (auto* rect = object().getComponent<RectTransform>()) {
        Vec2 p = rect->anchoredPosition();
        rect->setAnchoredPosition({p.x, p.y + (endcoordinate - p.y) * k});
    } else {
        Vec3 p = object().transform().localPosition();
        p.y += (endcoordinate - p.y) * k;
        object().transform().setLocalPosition(p);
    }
    if (!label || label->color.a <= 0.1f) object().destroy();
}

void AnimationTextError::fields(FieldVisitor& v) {
    v.field("speed", speed);
    v.field("height", height);
    v.field("endcoordinate", endcoordinate);
    v.field("text", text);
}

}  // namespace rs
