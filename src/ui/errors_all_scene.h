// Floating error text: a refused action says why ("NEED COINS") in text that rises and fades.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/draw_list.h"
#include "platform/math.h"

namespace rs {

class Text;

// Said when a rewarded video was asked for and none could be loaded: the player tapped and, with
// the sound off, would otherwise see nothing happen.
inline constexpr std::string_view kNoVideoText = "NO VIDEO NOW";

// How wide a refusal's words stand in the game's font at `fontSize`, with a margin each side.
float refusalWidth(std::string_view words, float fontSize);

// Interface objects have a "world position" too: the point of the canvas their pivot sits on,
// in canvas units (x right, y up, z 0). Refusing buttons pass theirs to ShowErrorText.
Vec3 interfacePosition(const Object& object);
void setInterfacePosition(Object& object, Vec3 position);

class ErrorsAllScene : public ComponentOf<ErrorsAllScene> {
public:
    static constexpr std::string_view kTypeName = "ErrorsAllScene";

    Ref<Object> ErrorTextPrefab;  // a text with an AnimationTextError
    Ref<Object> CanvasMenu;       // the canvas every floating text is created under

    // Shows `errortext` near `spawnplace`, placed by the scene's rule. Returns the copy.
    Object* ShowErrorText(Vec3 spawnplace, std::string errortext);

    void fields(FieldVisitor& v) override {
        v.field("ErrorTextPrefab", ErrorTextPrefab);
        v.field("CanvasMenu", CanvasMenu);
    }
};

// On the floating text: rises towards one screen above its start, stopping at the top of the
// screen, and fades with the plate under it, if it has one, then removes itself.
class AnimationTextError : public ComponentOf<AnimationTextError> {
public:
    static constexpr std::string_view kTypeName = "AnimationTextError";

    float speed = 1.5f;  // the factor of the per-frame approach to the end height
    bool rises = true;   // off where the text stands on the refused thing, clear of the rest

    void start() override;
    void update() override;
    void fields(FieldVisitor& v) override;

private:
    float height = 0;
    float endcoordinate = 0;
    Ref<Text> text;
    Color endcolor;
    float plateAlpha = 0;  // of the plate under the words, if the text has one
};

}  // namespace rs
