// Small helpers that read like a description of a scene: cameras, boxes, canvases and widgets.
#pragma once

#include <string>

#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/mesh.h"
#include "platform/object_list.h"
#include "platform/ui.h"

namespace rs {
class Engine;
}

namespace rs::kit {

// Colours of the game's look.
namespace palette {
inline constexpr Color kSky{0.55f, 0.78f, 0.95f, 1};
inline constexpr Color kGrass{0.42f, 0.68f, 0.32f, 1};
inline constexpr Color kGravel{0.55f, 0.52f, 0.48f, 1};
inline constexpr Color kSleeper{0.42f, 0.30f, 0.22f, 1};
inline constexpr Color kRail{0.75f, 0.75f, 0.78f, 1};
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kInk{0.12f, 0.12f, 0.16f, 1};
inline constexpr Color kGold{1.0f, 0.84f, 0.2f, 1};
// The screens entered from the menu: their backdrop and their title banner.
inline constexpr Color kBackdrop{0.13f, 0.17f, 0.27f, 1};
inline constexpr Color kBanner{0.1f, 0.13f, 0.22f, 1};
}  // namespace palette

Object& camera(ObjectList& list, Vec3 position, Vec3 eulerDegrees, float fieldOfView = 60);
// An object drawn as a box of `size` centred on it.
Object& box(ObjectList& list, std::string name, Object* parent, Vec3 position, Vec3 size,
            Color color);

// A canvas filling the screen, scaled from the phone's reference resolution.
Object& canvas(ObjectList& list, std::string name, int sortingOrder = 0);
// A rectangle of `size` whose centre sits `position` from the anchor (canvas units).
Object& panel(Object& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size);
Object& image(Object& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size, Color color,
              std::string sprite = "round");
// Lets the taps through `o`'s image to what lies under it; returns `o`.
Object& noTaps(Object& o);
Object& text(Object& parent, std::string name, std::string content, Vec2 anchor, Vec2 position,
             Vec2 size, float fontSize, Color color = palette::kInk,
             TextAlign align = TextAlign::MiddleCenter);

// A button: a rounded image that takes taps, with its caption as a child stretched over it (so
// the press feedback's offsets move the caption). Add the button's component yourself.
Object& button(Object& parent, std::string name, std::string caption, Vec2 anchor, Vec2 position,
               Vec2 size, Color color, float fontSize = 56, Color captionColor = palette::kWhite);

// The smallest text of the game's screens, in canvas units: about 8.8 pt on a phone whose 1080
// units span 67 mm. Its x-height then subtends 0.2 degrees at 50 cm, the size from which reading
// speed no longer grows, so it reads with the phone held at arm's length.
inline constexpr float kSmallestText = 50;

// The coin balance at the top right: a coin (on a shade when `shade` is seen) and the balance
// beside it, wide enough for the wallet's largest value on one line at any window size. Its
// right edge stands `right` from the screen's, its middle `y` below the top. Returns the text.
struct BalanceLook {
    float fontSize = 56;
    Color color = palette::kWhite;
    std::string coinSprite = "circle";
    Color shade{0, 0, 0, 0};
};
Object& coinBalance(Object& ui, float right, float y, const BalanceLook& look);
// How wide the balance's text is at `fontSize`: the wallet's largest value, 2147483647, has ten
// digits of 0.7 em, and small windows round the font up and hint its digits wider by as much as
// a fifth.
float balanceWidth(float fontSize);

// A full-screen fade on the scene's camera, and the one-shot press sound every button uses.
void addFade(Object& camera);
// First in every scene: the frame pacing and a new player's starting state.
void addGameManager(ObjectList& list);
Ref<Object> pressSound(Engine& engine);

}  // namespace rs::kit
