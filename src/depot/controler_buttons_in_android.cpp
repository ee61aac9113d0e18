// Leaving the depot and the shop.
#include "depot/controler_buttons_in_android.h"

#include "depot/controller_save_create_train.h"
#include "menu/sound_button.h"
#include "menu/transition_between_scenes.h"
#include "platform/engine.h"

namespace rs {

void Controler_Buttons_In_Android::start() {
    ControllerSaveCreateTrainScript = engine().scene().findComponent<ControllerSaveCreateTrain>();
}

void Controler_Buttons_In_Android::update() {
    // The press itself counts, so that a key that goes down and up within one frame (a phone's
    // back gesture sends both at once) still leaves. The key held down leaves again in every
    // frame: the first change wins the race.
    if (engine().backKeyDown() || engine().backKeyHeld()) GO_Selected_Scene();
}

void Controler_Buttons_In_Android::press() {
    playOneShot(engine(), Sound);
    if (!onScreen()) return;
    Transform& t = object().transform();
    t.setLocalScale({0.8f, 0.8f, t.localScale().z});
}

void Controler_Buttons_In_Android::release() {
    if (!onScreen()) return;
    Transform& t = object().transform();
    t.setLocalScale({1, 1, t.localScale().z});
}

void Controler_Buttons_In_Android::click() {
    if (onScreen()) GO_Selected_Scene();
}

void Controler_Buttons_In_Android::GO_Selected_Scene() {
    if (select_scene == scene_in::depo) return;
    // Leaving already: the held key asks again every frame, and the train is saved once.
    if (engine().sceneChangeUnderWay()) return;
    if (SaveButton)
        if (ControllerSaveCreateTrain* saver = ControllerSaveCreateTrainScript.get())
            saver->SaveTrain();
    startSequence(LoadScene("Menu"));
}

Sequence Controler_Buttons_In_Android::LoadScene(std::string numScene) {
    return delayedSceneChange(*this, std::move(numScene));
}

void Controler_Buttons_In_Android::fields(FieldVisitor& v) {
    v.field("Sound", Sound);
    v.field("button", button);
    v.field("select_scene", select_scene);
    v.field("SaveButton", SaveButton);
    v.field("ControllerSaveCreateTrainScript", ControllerSaveCreateTrainScript);
}

}  // namespace rs
