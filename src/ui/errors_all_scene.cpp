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

float refusalWidth(std::string_view words, float fontSize) {
    // The game's bold capitals and digits run to about 0.72 of the size, a space to 0.35.
    constexpr float kLetterEms = 0.72f, kSpaceEms = 0.35f, kMarginEms = 0.3f;
    float ems = 2 * kMarginEms;
    for (char c : words) ems += c == ' ' ? kSpaceEms : kLetterEms;
    return ems * fontSize;
}

namespace {

// Where a scene puts its error texts. The menu and the shop stand them on the refused thing
// itself, on a plate as wide as the words, where they stay while they fade: rising, they would
// cross the names and descriptions above. The depot centres them across the screen at the height
// of what was refused; anywhere else (the run) they stay where the template stands.
struct ScenePlace {
    const char* scene;
    enum class Rule { OnTheRefused, CentredAcross, Template } rule;
};
constexpr ScenePlace kScenePlaces[] = {
    {"Menu", ScenePlace::Rule::OnTheRefused},
    {"Shop", ScenePlace::Rule::OnTheRefused},
    {"Create Train", ScenePlace::Rule::CentredAcross},
};

ScenePlace::Rule ruleFor(std::string_view scene) {
    for (const ScenePlace& place : kScenePlaces)
        if (scene == place.scene) return place.rule;
    return ScenePlace::Rule::Template;
}

// Narrows the text's rectangle, and so its plate, to its words and a margin each side.
void fitToWords(Object& copy, const Text& label) {
    auto* rect = copy.getComponent<RectTransform>();
    if (!rect) return;
    Vec2 size = rect->sizeDelta();
    rect->setSizeDelta({std::min(size.x, refusalWidth(label.text, label.fontSize)), size.y});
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
    auto* label = copy.getComponent<Text>();
    if (label) label->text = std::move(errortext);
    switch (ruleFor(engine().scene().name())) {
        case ScenePlace::Rule::OnTheRefused:
            if (label) fitToWords(copy, *label);
            setInterfacePosition(copy, spawnplace);
            if (auto* plate = copy.getComponent<Image>()) plate->setEnabled(true);
            if (auto* rise = copy.getComponent<AnimationTextError>()) rise->rises = false;
            break;
        case ScenePlace::Rule::CentredAcross:
            setInterfacePosition(copy, {canvasCentreX(*CanvasMenu).value_or(spawnplace.x),
                                        spawnplace.y, spawnplace.z});
            break;
        case ScenePlace::Rule::Template:
            break;
    }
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
    if (auto* plate = object().getComponent<Image>()) plateAlpha = plate->color.a;
    if (!rect) {
        endcoordinate = object().transform().localPosition().y + height;
        return;
    }
    // It rises towards one screen above where it starts, but no further than the top of the
    // screen: a refusal is read on the screen for the whole of its life, wherever it was raised.
    keepOnScreen(*rect, screen);
    float room = std::max(0.0f, screen.max.y - rect->canvasRect().max.y);
    endcoordinate = rect->anchoredPosition().y + (rises ? std::min(height, room) : 0.0f);
}

void AnimationTextError::update() {
    float dt = static_cast<float>(engine().time().deltaTime);
    Text* label = text.get();
    if (label) {
        float k = std::min(dt * 1.2f, 1.0f);
        Color& c = label->color;
        c = {c.r + (endcolor.r - c.r) * k, c.g + (endcolor.g - c.g) * k,
             c.b + (endcolor.b - c.b) * k, c.a + (endcolor.a - c.a) * k};
        // The plate hides what it stands on until the words are half gone, then fades out
        // before them.
        if (auto* plate = object().getComponent<Image>())
            plate->color.a = std::min(plateAlpha, 2 * plateAlpha * label->color.a);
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
    v.field("rises", rises);
    v.field("height", height);
    v.field("endcoordinate", endcoordinate);
    v.field("text", text);
}

}  // namespace rs
