// Scene-building helpers.
#include "scenes/scene_kit.h"

#include "core/game_manager.h"
#include "menu/transition_between_scenes.h"
#include "platform/engine.h"
#include "scenes/progression_data.h"
#include "scenes/sound_templates.h"

namespace rs::kit {

// Takes entry 0 of the table, so the table must not be empty. The field is set once the component
// exists; its constructor cannot see this value yet.
void addGameManager(ObjectList& list) {
    list.create("Game Manager").addComponent<GameManager>().firstLevelPoints =
        progression::experienceGetLevel().front();
}

// The angles are in degrees, and the position and rotation are local, which for this parentless
// object means the scene's own axes.
Object& camera(ObjectList& list, Vec3 position, Vec3 eulerDegrees, float fieldOfView) {
    Object& o = list.create("Main Camera");
    o.tag = "MainCamera";
    o.transform().setLocalPosition(position);
    o.transform().setLocalRotation(Quat::euler(eulerDegrees.x, eulerDegrees.y, eulerDegrees.z));
    auto& cam = o.addComponent<Camera>();
    cam.fieldOfView = fieldOfView;
    cam.background = palette::kSky;
    return o;
}

// The size goes to the mesh and not to the transform's scale, so objects parented to a box are not
// stretched with it. The position is relative to `parent`.
Object& box(ObjectList& list, std::string name, Object* parent, Vec3 position, Vec3 size,
            Color color) {
    Object& o = list.create(std::move(name), parent);
    o.transform().setLocalPosition(position);
    auto& mesh = o.addComponent<BoxMesh>();
    mesh.setSize(size);
    mesh.setColor(color);
    return o;
}

Object& canvas(ObjectList& list, std::string name, int sortingOrder) {
    Object& o = list.create(std::move(name));
    o.addComponent<RectTransform>().stretch();
    o.addComponent<Canvas>().sortingOrder = sortingOrder;
    return o;
}

// Only a rectangle, with nothing drawn; image() and text() build on it, so all three place their
// objects by the centre.
Object& panel(Object& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size) {
    Object& o = parent.createChild(std::move(name));
    o.addComponent<RectTransform>().place(anchor, position, size);
    return o;
}

Object& image(Object& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size, Color color,
              std::string sprite) {
    Object& o = panel(parent, std::move(name), anchor, position, size);
    auto& img = o.addComponent<Image>();
    img.color = color;
    img.sprite = std::move(sprite);
    return o;
}

// Only an Image on `o` itself is changed, not those of its children. An object without one, such
// as text() returns, comes back as it was.
Object& noTaps(Object& o) {
    if (auto* im = o.getComponent<Image>()) im->raycastTarget = false;
    return o;
}

Object& text(Object& parent, std::string name, std::string content, Vec2 anchor, Vec2 position,
             Vec2 size, float fontSize, Color color, TextAlign align) {
    Object& o = panel(parent, std::move(name), anchor, position, size);
    auto& t = o.addComponent<Text>();
    t.text = std::move(content);
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = align;
    return o;
}

// Returns the image, not the caption. Code that needs the caption finds it as the child named
// "Text".
Object& button(Object& parent, std::string name, std::string caption, Vec2 anchor, Vec2 position,
               Vec2 size, Color color, float fontSize, Color captionColor) {
    Object& o = image(parent, std::move(name), anchor, position, size, color, "round");
    Object& label = o.createChild("Text");
    label.addComponent<RectTransform>().stretch();
    auto& t = label.addComponent<Text>();
    t.text = std::move(caption);
    t.fontSize = fontSize;
    t.color = captionColor;
    return o;
}

float balanceWidth(float fontSize) {
    // Ten digits of 0.7 em make 7 em, and a fifth more makes 8.4, which leaves 0.2 em to spare. At
    // font size 52 the width is 447.2 units.
    constexpr float kWidestEms = 8.6f;
    return fontSize * kWidestEms;
}

// Works leftwards from `right`, which is negative for a place inside the screen. With right = -30
// and font size 52, the text starts at -487.2, the coin at -577.2 and the shade at -592.2. `y` is
// given downwards, hence the minus signs below.
Object& coinBalance(Object& ui, float right, float y, const BalanceLook& look) {
    constexpr float kGap = 10, kCoin = 80, kMargin = 15, kHeight = 120;
    const Vec2 topRight{1, 1};
    float width = balanceWidth(look.fontSize);
    float textLeft = right - kGap - width;
    float coinLeft = textLeft - kGap - kCoin;
    // A shade with zero alpha, the default, creates no panel object at all.
    if (look.shade.a > 0) {
        float left = coinLeft - kMargin;
        noTaps(image(ui, "Coins Panel", topRight, {(left + right) / 2, -y}, {right - left, kHeight},
                     look.shade));
    }
    noTaps(image(ui, "Coin Icon", topRight, {coinLeft + kCoin / 2, -y}, {kCoin, kCoin},
                 palette::kGold, look.coinSprite));
    // Aligned left so that the number stays beside the coin however many digits it has. It starts
    // empty; the caller fills it through the returned object's Text.
    return text(ui, "Text Money", "", topRight, {textLeft + width / 2, -y}, {width, kHeight - 10},
                look.fontSize, look.color, TextAlign::MiddleLeft);
}

void addFade(Object& camera) {
    camera.addComponent<TransitionBetweenScenes>();
}

Ref<Object> pressSound(Engine& engine) {
    return oneShotSoundTemplate(engine, ClipId::Click);
}

}  // namespace rs::kit
