// The black cover that fades every scene in and out, and the one-second delayed scene change.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/draw_list.h"

namespace rs {

class Image;

// Lives on the main camera of every scene. A new scene starts covered and fades in; a scene
// change first fades it out.
class TransitionBetweenScenes : public ComponentOf<TransitionBetweenScenes> {
public:
    static constexpr std::string_view kTypeName = "TransitionBetweenScenes";
    // The cover sits above the game's interface and below the service screens (1000).
    static constexpr int kCoverSortingOrder = 900;

    Color fadeOutTexture{0, 0, 0, 1};
    float fadeSpeed = 0.8f;  // share of full cover per second
    float alpha = 1.0f;

    // 1 fades out, -1 fades in. Returns how many seconds a caller should wait: the direction
    // itself, whatever the speed, so a scene change always takes one second.
    float BeginFade(int direction);
    int direction() const { return fadeDir; }
    // The full-screen image the cover is drawn with.
    Image* cover() const;

    void awake() override;
    void gui() override;
    void sceneLoaded() override;
    void fields(FieldVisitor& v) override;

private:
    void createCover();

    int drawDepth = -1000;
    int fadeDir = -1;
    Ref<Image> cover_;
};

// The scene's transition: the one on the camera tagged "MainCamera", else any in the scene.
TransitionBetweenScenes* findSceneTransition(Engine& engine);

// Fades the screen out, waits one second and loads `scene`: start it on the component asking.
// Every change of scene in the game goes through this.
Sequence delayedSceneChange(Component& owner, std::string scene);

}  // namespace rs
